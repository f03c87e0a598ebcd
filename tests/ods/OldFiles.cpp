// Unpacking the old engines' files and restoring their twins.
#include "OldFiles.h"

#include <sys/stat.h>

#include <stdexcept>

#include "Shell.h"

namespace odstest {

namespace {
// Decompresses ODS_OLD_FILES/packed into `dir` under the name `as`. Standard error is folded into
// the log so that a nonzero status throws with gzip's own text.
std::string Gunzip(const testdb::TempDir& dir, const std::string& packed, const std::string& as) {
    const std::string out = dir.File(as);
    int status = -1;
    const std::string log = testdb::Run("gzip -dc " + testdb::ShellQuote(std::string(ODS_OLD_FILES) + "/" + packed) +
                                            " > " + testdb::ShellQuote(out) + " 2>&1",
                                        &status);
    if (status != 0) throw std::runtime_error("gzip failed on " + packed + ": " + log);
    return out;
}
}  // namespace

std::string Unpack(const testdb::TempDir& dir, const std::string& name, const std::string& as) {
    // An empty `as` keeps the packed name: name "x" reads x.fdb.gz and writes x.fdb.
    return Gunzip(dir, name + ".fdb.gz", as.empty() ? name + ".fdb" : as);
}

std::string RestoreTwin(const testdb::TempDir& dir, const std::string& name) {
    const std::string backup = Gunzip(dir, name + ".fbk.gz", name + ".fbk");
    const std::string twin = dir.File(name + "-12.fdb");
    int status = -1;
    const std::string log = testdb::Run(testdb::ShellQuote(GBAK) + " -c -user SYSDBA " + testdb::ShellQuote(backup) + " " +
                                            testdb::ShellQuote(twin) + " 2>&1",
                                        &status);
    if (status != 0) throw std::runtime_error("gbak -c failed on " + name + ": " + log);
    return twin;
}

// The file's bytes joined with its modification time to the nanosecond, so rewriting the same
// bytes still changes the result; if stat fails, the time stays zero.
std::string Fingerprint(const std::string& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return testdb::ReadBytes(file) + "|" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace odstest
