// The origin through the engine (see TEngineOrigin.h).
#include "dbx/TEngineOrigin.h"

#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"

namespace dbx {

TEngineOrigin::TEngineOrigin(TSQLConnection& connection, TSQLQuery& rows, TSQLQuery& counts)
    : FConnection(connection), FRows(rows), FCounts(counts) {}

void TEngineOrigin::Connect() { FConnection.Open(); }

void TEngineOrigin::Disconnect() { FConnection.Close(); }

bool TEngineOrigin::Connected() const { return FConnection.Connected(); }

// Closing first drops whatever the counting query held. The statement is wrapped as a CTE, so any
// query that works as a CTE can be counted whole.
int64_t TEngineOrigin::RecordCount(const std::string& sql) {
    FCounts.Close();
    FCounts.SetSQL("with qry as (" + sql + ") select count(*) qt from qry");
    FCounts.Open();
    try {
        const int64_t rc = FCounts.FieldByName("qt")->AsLargeInt();
        FCounts.Close();
        return rc;
    } catch (...) {
        FCounts.Close();
        throw;
    }
}

TDataSet& TEngineOrigin::OpenQuery(const std::string& sql) {
    FRows.Close();
    FRows.SetSQL(sql);
    // Set before every Open. The returned dataset is the rows query itself, reused by the next
    // OpenQuery.
    FRows.ReadAhead = true;
    FRows.Open();
    return FRows;
}

void TEngineOrigin::CloseQuery() { FRows.Close(); }

}  // namespace dbx
