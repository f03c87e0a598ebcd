/*
 * Builds, for each table of a copy plan, the list of earlier tables it must wait for, using three
 * catalog queries on the destination. A foreign key binds its two tables directly. A trigger is
 * followed through the dependency rows, across any chain of procedures, to every table it reaches,
 * and each reached table is bound to the trigger's own table. Each binding then becomes a pair of
 * plan indexes, where the later index waits for the earlier. Tables outside the plan are dropped,
 * and so are bindings of a table to itself.
 */
#include "run/TableOrder.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "base/Text.h"
#include <cctype>
#include "dbx/TField.h"
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"

namespace {
using TPairs = std::vector<std::pair<std::string, std::string>>;

// Catalog names, without the padding the catalog keeps and in upper case.
std::string Name(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // Upper-casing makes the trigger names used as keys of the dependency map agree with the
    // dependent names read from the other query.
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

TPairs Read(dbx::TSQLConnection& c, const std::string& sql) {
    dbx::TSQLQuery q;
    q.SQLConnection = &c;
    q.SetSQL(sql);
    q.Open();
    TPairs out;
    // Each query given here must return at least two columns, and only the first two are read,
    // trimmed and upper-cased.
    for (; !q.Eof(); q.Next()) out.emplace_back(Name(q.Fields(0)->AsString()), Name(q.Fields(1)->AsString()));
    q.Close();
    return out;
}
}  // namespace

std::vector<std::vector<size_t>> TablesToWaitFor(dbx::TSQLConnection& destination,
                                                 const std::vector<std::string>& plan) {
    // A table referring to another by a foreign key.
    TPairs bound = Read(destination,
                        "select trim(fk.rdb$relation_name), trim(pk.rdb$relation_name) "
                        "from rdb$relation_constraints fk "
                        "join rdb$ref_constraints r on r.rdb$constraint_name = fk.rdb$constraint_name "
                        "join rdb$relation_constraints pk on pk.rdb$constraint_name = r.rdb$const_name_uq "
                        "where fk.rdb$constraint_type = 'FOREIGN KEY'");
    // What the user's triggers and procedures depend on: tables, and procedures
    // that may read or write tables in their turn.
    // (A procedure's name is marked with a leading '*', which no unquoted
    // name of the catalog starts with.)
    const TPairs uses = Read(destination,
                             "select trim(d.rdb$dependent_name), "
                             "iif(d.rdb$depended_on_type = 5, '*' || trim(d.rdb$depended_on_name), trim(d.rdb$depended_on_name)) "
                             "from rdb$dependencies d "
                             "where d.rdb$dependent_type in (2, 5) and d.rdb$depended_on_type in (0, 5)");
    // Only user triggers tied to a table count; system triggers and triggers with no relation are
    // left out.
    const TPairs triggers = Read(destination,
                                 "select trim(rdb$trigger_name), trim(rdb$relation_name) from rdb$triggers "
                                 "where coalesce(rdb$system_flag, 0) = 0 and rdb$relation_name is not null");
    std::multimap<std::string, std::string> usesOf;
    for (const auto& [who, what] : uses) usesOf.emplace(who, what);
    for (const auto& [trigger, table] : triggers) {
        // The tables the trigger reaches, through any chain of procedures.
        std::set<std::string> seen;
        std::vector<std::string> todo = {trigger};
        while (!todo.empty()) {
            const std::string who = todo.back();
            todo.pop_back();
            // A procedure reached through a '*' entry is looked up by its bare name, because that
            // is how it appears as a dependent.
            auto [first, last] = usesOf.equal_range(who);
            for (auto it = first; it != last; ++it) {
                const std::string& what = it->second;
                // The seen set ends cycles of procedures calling one another, and it binds each
                // reached table once per trigger.
                if (!seen.insert(what).second) continue;
                if (!what.empty() && what[0] == '*')
                    todo.push_back(what.substr(1));
                else
                    bound.emplace_back(table, what);
            }
        }
    }
    std::vector<std::vector<size_t>> waits(plan.size());
    // The search is linear and ignores case; plan.size() stands for a name that is not in the
    // plan.
    const auto index = [&](const std::string& name) {
        for (size_t i = 0; i < plan.size(); ++i)
            if (base::SameText(plan[i], name)) return i;
        return plan.size();
    };
    for (const auto& [a, b] : bound) {
        const size_t i = index(a), j = index(b);
        // A trigger that touches only its own table binds nothing.
        if (i == plan.size() || j == plan.size() || i == j) continue;
        // Direction does not matter: the table later in the plan waits, whichever side refers to
        // the other. For the plan [A, B, C] with a key from C to A, waits[2] becomes {0}.
        const size_t later = std::max(i, j), earlier = std::min(i, j);
        // Several keys or triggers can bind the same pair, so a repeated index is skipped.
        if (std::find(waits[later].begin(), waits[later].end(), earlier) == waits[later].end())
            waits[later].push_back(earlier);
    }
    // Each list is sorted so its indexes appear in plan order.
    for (auto& w : waits) std::sort(w.begin(), w.end());
    return waits;
}
