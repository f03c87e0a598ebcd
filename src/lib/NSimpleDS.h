#pragma once
// The buffered dataset of the destination, publishing its inner provider and
// its inner SQL dataset so that their settings are reachable by name.
#include "dbx/TSimpleDataSet.h"

class TNSimpleDataSet : public dbx::TSimpleDataSet {
public:
    TNSimpleDataSet();
    // The inner provider named "InternalProvider"; owned by the base class.
    dbx::TDataSetProvider* DataSetProvider() const { return FProvider; }

protected:
    void AllocProvider() override;

private:
    dbx::TDataSetProvider* FProvider = nullptr;
};
