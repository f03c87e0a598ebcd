// The reference side of the comparisons: the engine reads the twin.
#include "EngineRows.h"

namespace odstest {

namespace {
// Wraps a name as a delimited identifier and doubles each double quote inside it, so case and odd
// characters survive; a"b becomes "a""b".
std::string Quoted(const std::string& name) {
    std::string r = "\"";
    for (char c : name) r += c == '"' ? std::string("\"\"") : std::string(1, c);
    return r + "\"";
}
}  // namespace

// Only sets the user and database parameters and ties the query to this connection; nothing is run
// here.
EngineRows::EngineRows(const std::string& file) {
    FConn.Params.SetValues("User_Name", "SYSDBA");
    FConn.Params.SetValues("Database", file);
    FQuery.SQLConnection = &FConn;
}

std::vector<std::string> EngineRows::Column(const std::string& sql) {
    // Closing first ends any read left open by Open or Next, so calling Tables or StoredColumns in
    // the middle of a row read ends that read.
    FQuery.Close();
    FQuery.SetSQL(sql);
    FQuery.Open();
    std::vector<std::string> r;
    for (; !FQuery.Eof(); FQuery.Next()) {
        std::string s = FQuery.Fields(0)->AsString();
        while (!s.empty() && s.back() == ' ') s.pop_back();
        r.push_back(s);
    }
    FQuery.Close();
    return r;
}

std::vector<std::string> EngineRows::Tables() {
    return Column("select rdb$relation_name from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                  "and rdb$view_blr is null order by 1");
}

std::vector<std::string> EngineRows::StoredColumns(const std::string& table) {
    std::string name;
    // Each single quote is doubled so the name stays one string literal; O'K becomes 'O''K'.
    for (char c : table) name += c == '\'' ? std::string("''") : std::string(1, c);
    return Column("select rf.rdb$field_name from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
                  "rf.rdb$field_source where rf.rdb$relation_name = '" + name + "' and f.rdb$computed_blr is null "
                  "and coalesce(f.rdb$dimensions, 0) = 0 order by rf.rdb$field_position");
}

void EngineRows::Open(const std::string& table, const std::vector<std::string>& columns) {
    std::string sql = "select ";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + Quoted(columns[i]);
    // With no columns, the constant 1 keeps the statement valid and still yields one row per
    // record, each with one value.
    if (columns.empty()) sql += "1";
    FQuery.Close();
    FQuery.SetSQL(sql + " from " + Quoted(table));
    FQuery.Open();
    FFirst = true;
}

bool EngineRows::Next(std::vector<dbx::Variant>& row) {
    // Open leaves the cursor on the first row, so the first call reads it without advancing and
    // later calls advance first.
    if (!FFirst) FQuery.Next();
    FFirst = false;
    if (FQuery.Eof()) return false;
    row.resize(size_t(FQuery.FieldCount()));
    for (int i = 0; i < FQuery.FieldCount(); ++i) FQuery.Fields(i)->GetValue(row[size_t(i)]);
    return true;
}

}  // namespace odstest
