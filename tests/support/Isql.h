#pragma once
// The one way tests reach a database from outside: the engine's own
// command-line tool, run as the administrator. Fixtures are made and results
// read with it, so that they do not depend on the code under test; a session
// of it keeps a database in use; its sibling gfix validates a file.
#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace testdb {

struct IsqlOutput {
    int status = -1;
    std::string output;  // standard output and error together
};

// The tool with these words after "-user SYSDBA" (quoted here).
IsqlOutput IsqlCommand(const std::vector<std::string>& args);
// A script file run with -q (and -bail unless told otherwise) on `database`,
// named on the command line ("" when the script connects or creates its own);
// `charset` is the connection character set, "" for the tool's default.
IsqlOutput IsqlFile(const std::string& database, const std::string& scriptFile, const std::string& charset = "UTF8",
                    bool bail = true);
// The same with the script's text, written to a file of its own and removed after.
IsqlOutput IsqlScript(const std::string& database, const std::string& script, const std::string& charset = "UTF8");

// Creates the database `file` (dialect 3, page size 8192, WIN1252) and runs `sql` (UTF-8) in it.
void CreateDatabase(const std::string& file, const std::string& sql);
// Runs SQL (UTF-8) in an existing database, then commits; returns the output.
// Throws with the output and the script when the tool fails.
std::string Isql(const std::string& file, const std::string& sql);
// One value: the first data line of a one-column select, trimmed.
std::string IsqlValue(const std::string& file, const std::string& selectSql);
// Rows and values as `SET LIST ON` prints them (blobs too), trailing blanks cut:
// the tool pads CHAR values to their width in bytes of its own character set.
std::string IsqlList(const std::string& file, const std::string& sql);

// The engine's validation (`gfix -v -full`) of a database: its exit status
// and output, empty for a clean database.
IsqlOutput Validate(const std::string& file);

// A session of the tool in a process of its own, holding a database open
// until destroyed: another program's engine sees the file in use.
class IsqlHolder {
public:
    explicit IsqlHolder(const std::string& file);
    ~IsqlHolder();
    IsqlHolder(const IsqlHolder&) = delete;
    IsqlHolder& operator=(const IsqlHolder&) = delete;
    bool Holding() const { return FHolding; }

private:
    std::unique_ptr<QProcess> FProcess;
    bool FHolding = false;
};

// The lines of a text, without their "\n".
std::vector<std::string> Lines(const std::string& text);

}  // namespace testdb
