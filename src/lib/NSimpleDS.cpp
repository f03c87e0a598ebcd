#include "lib/NSimpleDS.h"

TNSimpleDataSet::TNSimpleDataSet() {
    // The base constructor already ran its own step; this one finds the provider it made.
    AllocProvider();
}

void TNSimpleDataSet::AllocProvider() {
    dbx::TSimpleDataSet::AllocProvider();
    FProvider = nullptr;
    for (const auto& c : FComponents)
        if (c->Name == "InternalProvider") FProvider = c.get();
}
