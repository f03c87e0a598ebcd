#pragma once
// One row of a table's columns that the comparison writes: the origin's
// values converted by fields of the destination's own classes, as the copy's
// destination row converts them. Holds one row; nothing is sent anywhere.
#include <cstdint>
#include <string>
#include <vector>

#include "dbx/TDataSet.h"

namespace proof {

class TRowBuffer : public dbx::TDataSet {
public:
    // Fields of the same classes, names and layout as `like`'s.
    explicit TRowBuffer(const dbx::TDataSet& like);

    // Every field null, as a new row of the copy starts.
    void ClearRow();

    void Open() override {}
    void Close() override {}
    void Next() override {}
    uint8_t* ActiveBuffer() override { return FData.data(); }
    void ReadBlob(const dbx::TField& f, std::string& out) override { out = FBlobs.at(f.Info().Index); }
    void WriteBlob(dbx::TField& f, const char* p, size_t n) override { FBlobs.at(f.Info().Index).assign(p, n); }
    void CheckEditable() const override {}

private:
    std::vector<uint8_t> FData;
    std::vector<std::string> FBlobs;
};

}  // namespace proof
