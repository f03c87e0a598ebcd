// The origin read from a file's pages (see TPageOrigin.h).
#include "dbx/TPageOrigin.h"

#include <cctype>
#include <fstream>

#include "base/Misc.h"
#include "base/Text.h"
#include "dbx/DatabaseName.h"
#include "dbx/TDBXError.h"
#include "ods/Database.h"

namespace dbx {

namespace {
// The table name of `select * from NAME`, as the copier writes it; empty for
// any other text. A name unquoted is the engine's upper case; quoted, exact.
std::string TableOfSelect(const std::string& sql, size_t& nameAt) {
    static const std::string kPrefix = "select * from ";
    if (sql.size() <= kPrefix.size() || !base::SameText(sql.substr(0, kPrefix.size()), kPrefix)) return std::string();
    nameAt = kPrefix.size();
    std::string name = sql.substr(kPrefix.size());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        std::string exact;
        for (size_t i = 1; i + 1 < name.size(); ++i) {
            exact += name[i];
            if (name[i] == '"') ++i;  // a doubled quote is one
        }
        return exact;
    }
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return std::string();
    return base::UpperCase(name);
}
}  // namespace

TPageOrigin::TPageOrigin(std::string file) : FFile(std::move(file)) {}

TPageOrigin::~TPageOrigin() { Disconnect(); }

void TPageOrigin::Connect() {
    if (!FDb) FDb = ods::TDatabase::Open(FFile);
}

void TPageOrigin::Disconnect() {
    FRows.Close();
    FDb.reset();
}

std::string TPageOrigin::Structure() const {
    if (!FDb) return std::string();
    return std::to_string(FDb->OdsMajor()) + "." + std::to_string(FDb->OdsMinor());
}

const ods::TTable& TPageOrigin::TableOf(const std::string& sql, size_t wrapped) {
    Connect();
    size_t nameAt = 0;
    const std::string name = TableOfSelect(sql, nameAt);
    if (name.empty())
        throw EDatabaseError("A origem lida das páginas do arquivo só dá tabelas inteiras (select * from TABELA), não: " +
                             sql);
    if (const ods::TTable* t = FDb->FindTable(name)) return *t;
    // The engine's own words and code for a table it does not know, so that the
    // log, the warning count and the summary treat it alike; the column is the
    // name's in the text the engine would have run.
    throw TDBXError("Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-" + name + "\n-At line 1, column " +
                        std::to_string(wrapped + nameAt + 1),
                    -204);
}

int64_t TPageOrigin::RecordCount(const std::string& sql) {
    // A count starts a table: the damage of the table before is not this one's,
    // also when this one fails before it opens.
    FRows.ForgetDamage();
    // The engine counts a query as "with qry as (QUERY) select count(*) qt from qry".
    const ods::TTable& t = TableOf(sql, std::string("with qry as (").size());
    const auto known = FCounts.find(t.Name);
    if (known != FCounts.end()) return known->second;
    const int64_t n = static_cast<int64_t>(FDb->CountRows(t));
    FCounts[t.Name] = n;
    return n;
}

TDataSet& TPageOrigin::OpenQuery(const std::string& sql) {
    FRows.Close();
    FRows.ForgetDamage();
    FRows.OpenTable(*FDb, TableOf(sql));
    return FRows;
}

void TPageOrigin::CloseQuery() { FRows.Close(); }

TOriginDamage TPageOrigin::Damage() const {
    TOriginDamage d;
    const ods::TDamageReport& report = FRows.Damage();
    for (const ods::TDamage& item : report.Items) d.Pages.push_back(item.Text);
    d.RowsLost = static_cast<int64_t>(report.RowsLost());
    d.LossUnknown = report.LossUnknown();
    d.ValuesLost = static_cast<int64_t>(report.ValuesLost());
    return d;
}

bool ReadFromPages(const std::string& file) {
    // A database on a server is read by that server's engine, never from here.
    if (IsRemoteDatabase(file)) return false;
    std::ifstream in(file, std::ios::binary);
    unsigned char h[20] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[0] != 1) return false;
    const unsigned version = h[18] | (h[19] << 8);
    const unsigned major = version & 0x7FFF;
    // The engine's own structure too: read so, the customer's file is never
    // written (the engine would update its header and inventory pages), and
    // damage in it is read past as in an older one.
    return major == 10 || major == 11 || major == 12;
}

TOpenCheck CheckPagesOpen(const std::string& file) {
    TOpenCheck r;
    try {
        ods::TDatabase::Open(file);
    } catch (const ods::ERefused& E) {
        switch (E.Kind()) {
            case ods::TRefusal::Missing: r.Problem = TOpenProblem::Missing; break;
            case ods::TRefusal::NotADatabase: r.Problem = TOpenProblem::NotADatabase; break;
            case ods::TRefusal::InUse: r.Problem = TOpenProblem::InUse; break;
            default: r.Problem = TOpenProblem::Refused; break;
        }
        r.Reason = E.Message();
    } catch (const Exception& E) {
        r.Problem = TOpenProblem::Refused;
        r.Reason = E.Message();
    }
    return r;
}

}  // namespace dbx
