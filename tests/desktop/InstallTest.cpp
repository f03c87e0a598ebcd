// `cmake --install` into a temporary prefix: the layout, what every user may
// read and run, the desktop entry and the icons; then a conversion with the
// installed program by an ordinary account.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "Account.h"
#include "Shell.h"

namespace fs = std::filesystem;
using namespace desktop;

namespace {

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& file) {
    const std::string b = testdb::ReadBytes(file);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(b[at]) << 24) | (static_cast<unsigned char>(b[at + 1]) << 16) |
               (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
    };
    return {be32(16), be32(20)};
}

std::string EntryValue(const std::string& entry, const std::string& key) {
    std::istringstream in(entry);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

TEST(Install, LaysOutTheProgramItsDatabasesEntryAndIconsForEveryUser) {
    const Installation& i = Installed();
    ASSERT_EQ(i.status, 0) << i.output;
    const std::string app = i.AppDir();
    for (const std::string& file : {app + "/bin/ConvCalvorinde", app + "/DB/Calvorinde_Limpo.fdb",
                                    app + "/DB/Exemplo_Ravelmont.fdb", i.prefix + "/share/applications/convcalvorinde.desktop",
                                    i.prefix + "/share/icons/hicolor/scalable/apps/convcalvorinde.svg"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    // The command on PATH reaches the program, whose folder + "../DB/" holds the structure.
    EXPECT_TRUE(fs::is_symlink(i.Program()));
    EXPECT_EQ(fs::canonical(i.Program()), fs::canonical(app + "/bin/ConvCalvorinde"));

    // Installed under a private umask, yet every file is readable by all, every
    // folder open to all, the program runnable by all, and nothing writable by others.
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(i.prefix)) {
        if (e.is_symlink()) continue;
        const fs::perms p = e.status().permissions();
        const bool open = (p & fs::perms::others_read) != fs::perms::none;
        EXPECT_TRUE(open) << e.path();
        EXPECT_EQ(p & (fs::perms::others_write | fs::perms::group_write), fs::perms::none) << e.path();
        if (e.is_directory()) {
            EXPECT_NE(p & fs::perms::others_exec, fs::perms::none) << e.path();
        } else {
            ++files;
        }
    }
    EXPECT_GE(files, 5);
    EXPECT_NE(fs::status(app + "/bin/ConvCalvorinde").permissions() & fs::perms::others_exec, fs::perms::none);

    // One PNG per size, drawn at that size, beside the scalable SVG.
    std::istringstream sizes(CONV_ICON_SIZES);  // "16,24,..."
    int drawn = 0;
    for (std::string size; std::getline(sizes, size, ',');) {
        const int n = std::stoi(size);
        const std::string png = i.prefix + "/share/icons/hicolor/" + size + "x" + size + "/apps/convcalvorinde.png";
        EXPECT_EQ(PngSize(png), std::make_pair(n, n)) << png;
        ++drawn;
    }
    EXPECT_GE(drawn, 4);
}

TEST(Install, TheDesktopEntryValidatesAndNamesTheInstalledCommandAndIcon) {
    const Installation& i = Installed();
    ASSERT_EQ(i.status, 0) << i.output;
    const std::string file = i.prefix + "/share/applications/convcalvorinde.desktop";
    int status = -1;
    const std::string out = testdb::Run(std::string(DESKTOP_FILE_VALIDATE) + " " + testdb::ShellQuote(file) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "") << "no warnings either";

    const std::string entry = testdb::ReadBytes(file);
    EXPECT_EQ(EntryValue(entry, "Type"), "Application");
    for (const char* key : {"Name", "GenericName", "Comment"}) EXPECT_NE(EntryValue(entry, key), "") << key;
    EXPECT_NE(EntryValue(entry, "Comment").find("banco de dados"), std::string::npos) << "in Portuguese";
    EXPECT_NE(EntryValue(entry, "Categories").find("Office"), std::string::npos);
    // The command is the one installed on PATH, with the file the user opened as the origin.
    EXPECT_EQ(EntryValue(entry, "Exec"), "ConvCalvorinde %f");
    EXPECT_TRUE(fs::exists(i.prefix + "/bin/" + EntryValue(entry, "TryExec")));
    EXPECT_TRUE(fs::exists(i.prefix + "/share/icons/hicolor/48x48/apps/" + EntryValue(entry, "Icon") + ".png"));
}

TEST(Install, AnOrdinaryUserConvertsTheSampleWithTheInstalledProgram) {
    const Installation& i = Installed();
    ASSERT_EQ(i.status, 0) << i.output;
    // Without root, the account running the suite is the ordinary user.
    const std::string user = IsRoot() ? kOrdinary : "";
    OpenDir dir;
    const std::string home = dir.File("casa");
    GiveTo(home, user);
    // The installed sample is read-only for the user, as every installed file:
    // the engine opens an origin for writing, so the user converts a copy.
    const std::string origin = home + "/Exemplo_Ravelmont.fdb";
    fs::copy_file(i.AppDir() + "/DB/Exemplo_Ravelmont.fdb", origin);
    GiveTo(home, user);
    const std::string structure = testdb::ReadBytes(i.AppDir() + "/DB/Calvorinde_Limpo.fdb");
    const auto structureTime = fs::last_write_time(i.AppDir() + "/DB/Calvorinde_Limpo.fdb");

    const std::string destination = home + "/Convertido.rv10db";
    const Outcome o = RunProgram(Session(i.Program(), {user, home, {origin, destination, "-auto", "-sair"}, {}}));
    // 2: the sample holds, on purpose, one contact whose client is gone.
    EXPECT_EQ(o.code, 2) << o.out << o.err;
    EXPECT_FALSE(o.crashed);
    EXPECT_NE(o.out.find("Concluído"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("Permission denied"), std::string::npos) << o.out;
    ASSERT_TRUE(fs::exists(destination));
    EXPECT_EQ(Rows(destination, "Prod"), Rows(origin, "Prod"));
    EXPECT_EQ(Rows(destination, "RelFormProd"), Rows(origin, "RelFormProd"));
    EXPECT_EQ(Rows(destination, "CliCont"), Rows(origin, "CliCont") - 1);
    // The log and the engine's locks in the user's own folders.
    EXPECT_TRUE(fs::exists(home + "/Documents/Calvorinde/temp/ConvCalvorinde.log"));
    EXPECT_TRUE(fs::is_directory(home + "/.cache/ConvCalvorinde/firebird-lock"));
    // The installed structure was only copied.
    EXPECT_TRUE(testdb::ReadBytes(i.AppDir() + "/DB/Calvorinde_Limpo.fdb") == structure);
    EXPECT_EQ(fs::last_write_time(i.AppDir() + "/DB/Calvorinde_Limpo.fdb"), structureTime);
}

}  // namespace
