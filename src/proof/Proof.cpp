// One table of an origin against a destination file's pages (see Proof.h).
#include "proof/Proof.h"

#include "base/Misc.h"
#include "base/Text.h"
#include "dbx/TOrigin.h"
#include "dbx/TPageTable.h"
#include "ods/Database.h"

namespace proof {

TProofResult CompareWithOrigin(dbx::TOrigin& origin, const ods::TDatabase& destination, const TProofTable& table,
                               const TProgress& progress) {
    // The plan names its tables unquoted: the engine stores them in upper case.
    const ods::TTable* stored = destination.FindTable(base::UpperCase(table.table));
    if (!stored) throw Exception("o destino não tem a tabela " + table.table);
    dbx::TPageTable rows;
    rows.OpenTable(destination, *stored);
    TTableInput input;
    input.table = table.table;
    input.key = table.key;
    input.refused = &table.refused;
    input.originRows = table.originRows;
    input.destination = &rows;
    TProofResult result;
    try {
        input.origin = &origin.OpenQuery("select * from " + table.table);
        static_cast<TTableResult&>(result) = CompareTable(input, progress);
    } catch (...) {
        origin.CloseQuery();
        throw;
    }
    origin.CloseQuery();
    rows.Close();
    for (const ods::TDamage& d : rows.Damage().Items) result.destinationDamage.push_back(d.Text);
    return result;
}

}  // namespace proof
