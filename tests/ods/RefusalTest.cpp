// Files the reader refuses as a whole, each with its own reason: copies of
// real files with header bytes changed, files that are no database at all,
// and a file an engine holds open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "Isql.h"
#include "OldFiles.h"
#include "Patch.h"
#include "Shell.h"
#include "TempDir.h"
#include "ods/Database.h"

namespace {

using odstest::Put16;
using ods::TRefusal;

// One ODS 11.2 and one ODS 12 file, made once for the suite.
class Refusal : public ::testing::Test {
protected:
    // Unpacks exemplo and restores its twin once; the bytes stay in memory so every case patches
    // its own fresh copy. The TempDir lives on the heap to outlast each test and is deleted in
    // TearDownTestSuite.
    static void SetUpTestSuite() {
        dir = new testdb::TempDir();
        ods11 = testdb::ReadBytes(odstest::Unpack(*dir, "exemplo"));
        ods12 = testdb::ReadBytes(odstest::RestoreTwin(*dir, "exemplo"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // Each call overwrites the same patched.fdb and returns the kind of the ERefused that Open
    // throws, whose message must not be empty. If Open succeeds, the failure is recorded and
    // Damaged is returned, a kind no case in the table expects, so the case's own comparison fails
    // too. Any other exception leaves the test.
    static TRefusal KindOf(const std::string& bytes) {
        const std::string file = dir->File("patched.fdb");
        testdb::WriteBytes(file, bytes);
        try {
            ods::TDatabase::Open(file);
        } catch (const ods::ERefused& e) {
            EXPECT_FALSE(e.Message().empty());
            return e.Kind();
        }
        ADD_FAILURE() << "the file was read";
        return TRefusal::Damaged;
    }
    static testdb::TempDir* dir;
    static std::string ods11, ods12;
};
testdb::TempDir* Refusal::dir = nullptr;
std::string Refusal::ods11, Refusal::ods12;

// One refusal case: its name for the message, whether it starts from the ODS 12 copy, the patch
// applied to the bytes and the kind expected.
struct TCase {
    const char* What;
    bool Ods12;
    std::function<void(std::string&)> Patch;
    TRefusal Kind;
};

TEST_F(Refusal, HeaderStatesTheReaderMustNotReadAreRefusedEachWithItsKind) {
    // Builds a patch that ORs the given bits into the 16-bit word at byte 42, keeping the bits
    // already set there.
    auto flags = [](uint16_t set) { return [set](std::string& b) { Put16(b, 42, odstest::Get16(b, 42) | set); }; };
    const TCase cases[] = {
        {"ODS 13", false, [](std::string& b) { Put16(b, 18, 0x800D); }, TRefusal::Unsupported},
        {"ODS 9", false, [](std::string& b) { Put16(b, 18, 9); }, TRefusal::Unsupported},
        {"ODS 10.0", false, [](std::string& b) { Put16(b, 18, 10); Put16(b, 60, 19); Put16(b, 62, 0); Put16(b, 64, 0); }, TRefusal::Unsupported},
        {"ODS 11.3", false, [](std::string& b) { Put16(b, 62, 3); Put16(b, 64, 3); }, TRefusal::Unsupported},
        {"ODS 11 without the Firebird flag", false, [](std::string& b) { Put16(b, 18, 11); }, TRefusal::Unsupported},
        {"ODS 12.1", true, [](std::string& b) { Put16(b, 64, 1); }, TRefusal::Unsupported},
        {"ODS 10 from a 64-bit machine", false, [](std::string& b) { Put16(b, 18, 10); Put16(b, 62, 1); Put16(b, 64, 1); }, TRefusal::Unsupported},
        {"shadow, ODS 11", false, flags(0x0001), TRefusal::Shadow},
        {"shadow, ODS 12", true, flags(0x0001), TRefusal::Shadow},
        {"nbackup stalled, ODS 11", false, flags(0x0400), TRefusal::Delta},
        {"nbackup merge, ODS 12", true, flags(0x0800), TRefusal::Delta},
        {"secondary file", false, [](std::string& b) { Put16(b, 40, 1); }, TRefusal::Secondary},
        {"multi-file database, ODS 11", false, [](std::string& b) { b[96] = 3; b[97] = 4; b.replace(98, 4, "x.f2"); b[102] = 0; }, TRefusal::Secondary},
        {"multi-file database, ODS 12", true, [](std::string& b) { b[132] = 2; b[133] = 4; b.replace(134, 4, "x.f2"); b[138] = 0; }, TRefusal::Secondary},
        {"encrypted", true, flags(0x0040), TRefusal::Encrypted},
        {"encryption under way", true, flags(0x0004), TRefusal::Encrypted},
        {"a page written encrypted", true, [](std::string& b) {
             // Multiplies the 32-bit page number at byte 20 by the page size at byte 16 to get the
             // byte offset of that page; e.g. page 5 of 8192 bytes starts at 40960.
             const size_t page = odstest::Get32(b, 20) * size_t(odstest::Get16(b, 16));
             b[page + 1] = char(b[page + 1] | 0x80);
         }, TRefusal::Encrypted},
        {"big-endian, ODS 12", true, [](std::string& b) { b[63] = char(b[63] | 1); }, TRefusal::BigEndian},
        {"big-endian class, ODS 11", false, [](std::string& b) { Put16(b, 60, 2); }, TRefusal::BigEndian},
        {"page size 3000", false, [](std::string& b) { Put16(b, 16, 3000); }, TRefusal::NotADatabase},
        {"page size 2048 in ODS 12", true, [](std::string& b) { Put16(b, 16, 2048); }, TRefusal::NotADatabase},
        {"page 0 not a header", false, [](std::string& b) { b[0] = 5; }, TRefusal::NotADatabase},
        // A file cut inside a later page is read, its lost pages reported (DamageTest).
        {"cut inside the header page", false, [](std::string& b) { b.resize(512); }, TRefusal::NotADatabase},
        {"cut after the header page", true, [](std::string& b) { b.resize(8192); }, TRefusal::NotADatabase},
        {"empty", false, [](std::string& b) { b.clear(); }, TRefusal::NotADatabase},
        {"a text", false, [](std::string& b) { b = "CREATE TABLE T (I INTEGER);\n"; }, TRefusal::NotADatabase},
    };
    // Each case copies the unpatched bytes first, so no patch carries over into the next case.
    for (const TCase& c : cases) {
        std::string bytes = c.Ods12 ? ods12 : ods11;
        c.Patch(bytes);
        EXPECT_EQ(int(KindOf(bytes)), int(c.Kind)) << c.What;
    }
    // The unpatched copies are read: the cases above fail for their patch alone.
    testdb::WriteBytes(dir->File("plain11.fdb"), ods11);
    testdb::WriteBytes(dir->File("plain12.fdb"), ods12);
    EXPECT_EQ(ods::TDatabase::Open(dir->File("plain11.fdb"))->OdsMajor(), 11);
    EXPECT_EQ(ods::TDatabase::Open(dir->File("plain12.fdb"))->OdsMajor(), 12);
}

// The kind of refusal of `file`, or -1 when it is read. As root, which reads
// any file, the reader runs in a child process under an ordinary account.
int KindAsUser(const std::string& file) {
    // Returns -1 when the file is read, else the kind of the refusal as an int.
    auto kind = [&]() {
        try {
            ods::TDatabase::Open(file);
            return -1;
        } catch (const ods::ERefused& e) {
            return int(e.Kind());
        }
    };
    // Anyone but root is already bound by file modes, so the reader runs in this process.
    if (::geteuid() != 0) return kind();
    // The child drops group before user, since after setuid it could no longer change its group;
    // it exits with 100 if either fails. _exit skips atexit handlers and stdio flushing, so
    // gtest's state in the child is never torn down twice.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
        ::_exit(kind() + 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child exits with kind + 1, so a successful read (-1) leaves code 0 and comes back as -1;
    // a child killed by a signal gives -2.
    return WIFEXITED(status) ? WEXITSTATUS(status) - 1 : -2;
}

TEST_F(Refusal, AMissingOrUnreadableFileIsRefused) {
    // A folder every account may enter, so the unprivileged child can reach the files in it.
    testdb::TempDir open(testdb::TempDir::Access::Everyone);
    EXPECT_EQ(KindAsUser(open.File("nada.fdb")), int(TRefusal::Missing));
    const std::string file = open.File("fechado.fdb");
    testdb::WriteBytes(file, ods11);
    ::chmod(file.c_str(), 0644);
    // With mode 0644 every account may read the file, so the child reads it and the result is -1.
    EXPECT_EQ(KindAsUser(file), -1) << "readable by every account";
    ::chmod(file.c_str(), 0);
    // Mode 0 denies read even to the owner, unless root, so the child gets NoAccess.
    EXPECT_EQ(KindAsUser(file), int(TRefusal::NoAccess));
}

TEST_F(Refusal, AFileAnEngineHoldsOpenIsInUseUntilItIsClosed) {
    const std::string file = dir->File("aberto.fdb");
    testdb::WriteBytes(file, ods12);
    {
        testdb::IsqlHolder holder(file);
        // Without a held attachment the case would prove nothing, so the test stops here.
        ASSERT_TRUE(holder.Holding());
        try {
            ods::TDatabase::Open(file);
            ADD_FAILURE() << "read a file the engine holds";
        } catch (const ods::ERefused& e) {
            EXPECT_EQ(int(e.Kind()), int(TRefusal::InUse)) << e.Message();
        }
    }
    // Once the holder's scope ends, the same file is read again.
    EXPECT_EQ(ods::TDatabase::Open(file)->OdsMajor(), 12);
}

}  // namespace
