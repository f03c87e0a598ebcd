#pragma once
// The buffered dataset of the destination, under the name the data module gives
// its class; everything it does is the data layer's (dbx/TSimpleDataSet.h).
#include "dbx/TSimpleDataSet.h"

class TNSimpleDataSet : public dbx::TSimpleDataSet {};
