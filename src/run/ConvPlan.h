#pragma once
// The conversion plan as one table: the seventeen tables in the order of the
// run, each with the caption of its task, whether its key generator is set
// after it, and the hook that fills in what the new structure requires and the
// old one may leave empty. The run, the progress and the accounting read it.
#include <array>

namespace dbx {
class TDataSet;
class TField;
}  // namespace dbx

// Fields a hook looks up once per table and fills in every row.
struct TPlanHookFields {
    dbx::TField* first = nullptr;
    dbx::TField* second = nullptr;
};

struct TPlanHook {
    // Before the first row, on the opened destination table.
    void (*find)(const dbx::TDataSet& destination, TPlanHookFields& fields);
    // Before each row is posted.
    void (*fill)(TPlanHookFields& fields);
};

struct TPlanStep {
    const char* table;
    const char* caption;    // the task's text in the window and the log (UTF-8)
    bool generator;         // its generator "Gen_<table>" follows its key "<table>_Id"
    const TPlanHook* hook;  // null for a plain copy
};

extern const std::array<TPlanStep, 17> kPlan;
