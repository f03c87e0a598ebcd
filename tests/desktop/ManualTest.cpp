// The manual pages: installed beside their programs and read by `man` without
// a warning; their options and exit codes agree with the README's and with
// the usage text of each program the build made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "Account.h"
#include "Shell.h"

namespace fs = std::filesystem;
using namespace desktop;

namespace {

// Every program the package may carry, with its part of the README and the
// arguments that make it print its usage text. A program the build did not
// make is checked on its page and the README only.
struct ProgramDoc {
    std::string name;
    std::string readmeHeading;  // the level-2 heading of its part
    std::vector<std::string> usageArgs;
};

std::vector<ProgramDoc> Programs(const std::string& scratch) {
    // ConvCalvorinde shows its usage as a message box, on standard error with
    // "-sair"; the origin does not exist, so the run it starts ends there.
    return {{"ConvCalvorinde", "## What the program does", {scratch + "/nada.fdb", scratch + "/d.rv10db", "-?", "-auto", "-sair"}},
            {"LerBanco", "## LerBanco", {"-?"}}};
}

bool Built(const std::string& program) { return fs::exists(std::string(CONV_BUILD_DIR) + "/bin/" + program); }

std::string Trim(std::string s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// A line of the page as text: the font macros' words (the alternating ones,
// such as ".IB a /b", joined without the blank) and the escapes the pages use.
std::string Plain(std::string s) {
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\\-", "-"}, {"\\fB", ""}, {"\\fI", ""}, {"\\fR", ""}, {"\\(dq", "\""}, {"\\(aq", "'"}}) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at)) s.replace(at, from.size(), to);
    }
    for (const char* macro : {".B ", ".I ", ".BR ", ".IR ", ".RB ", ".RI ", ".IB ", ".BI "}) {
        const std::string m = macro;
        if (s.rfind(m, 0) != 0) continue;
        s = s.substr(m.size());
        if (m.size() == 3) break;
        std::string joined;
        bool quoted = false;
        for (const char c : s) {
            if (c == '"') quoted = !quoted;
            else if (c != ' ' || quoted) joined += c;
        }
        s = joined;
        break;
    }
    return Trim(s);
}

// A page's tagged paragraphs by section: for each ".TP", its tag and its text.
using Entries = std::map<std::string, std::string>;
std::map<std::string, Entries> PageEntries(const std::string& page) {
    std::map<std::string, Entries> sections;
    std::istringstream in(page);
    std::string section, tag;
    bool tagNext = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH ", 0) == 0) {
            section = line.substr(4);
            section.erase(std::remove(section.begin(), section.end(), '"'), section.end());
            tag.clear();
        } else if (line == ".TP") {
            tagNext = true;
        } else if (tagNext) {
            tag = Plain(line);
            sections[section][tag];
            tagNext = false;
        } else if (line.rfind(".PP", 0) == 0 || line.rfind(".SH", 0) == 0) {
            tag.clear();
        } else if (!tag.empty() && line.rfind(".\\\"", 0) != 0) {
            std::string& text = sections[section][tag];
            text += (text.empty() ? "" : " ") + Plain(line);
        }
    }
    return sections;
}

std::set<std::string> Keys(const Entries& e) {
    std::set<std::string> keys;
    for (const auto& [k, v] : e) keys.insert(k);
    return keys;
}

// The first cells of the table under `table` in the README's part that starts at `heading`.
std::set<std::string> ReadmeColumn(const std::string& readme, const std::string& heading, const std::string& table) {
    std::set<std::string> cells;
    std::istringstream in(readme);
    bool inPart = false, inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inPart = line.rfind(heading, 0) == 0;
        if (!inPart) continue;
        if (line.rfind("### ", 0) == 0) inTable = line == table;
        if (!inTable || line.rfind("| ", 0) != 0) continue;
        std::string cell = Trim(line.substr(1, line.find('|', 1) - 1));
        cell.erase(std::remove(cell.begin(), cell.end(), '`'), cell.end());
        if (cell != "Code" && cell != "Option" && cell.find("---") == std::string::npos) cells.insert(cell);
    }
    return cells;
}

std::string Joined(const std::set<std::string>& s) {
    std::string out;
    for (const std::string& x : s) out += x + " ";
    return out;
}

TEST(Manual, OptionsAndExitCodesAgreeWithTheReadmeAndTheUsageText) {
    OpenDir dir;
    const std::string readme = testdb::ReadBytes(std::string(CONV_SOURCE_DIR) + "/README.md");
    ASSERT_FALSE(readme.empty());
    for (const ProgramDoc& p : Programs(dir.Path().string())) {
        SCOPED_TRACE(p.name);
        const auto page = PageEntries(testdb::ReadBytes(std::string(CONV_MAN_SOURCE_DIR) + "/" + p.name + ".1"));
        ASSERT_TRUE(page.count("OPÇÕES") && page.count("CÓDIGOS DE SAÍDA")) << "sections of the page";
        const Entries& options = page.at("OPÇÕES");
        const Entries& codes = page.at("CÓDIGOS DE SAÍDA");
        EXPECT_FALSE(options.empty());
        EXPECT_FALSE(codes.empty());
        for (const auto& [tag, text] : codes) EXPECT_TRUE(std::regex_match(tag, std::regex("[0-9]+"))) << tag;

        EXPECT_EQ(Joined(Keys(options)), Joined(ReadmeColumn(readme, p.readmeHeading, "### Options")));
        EXPECT_EQ(Joined(Keys(codes)), Joined(ReadmeColumn(readme, p.readmeHeading, "### Exit codes")));

        if (!Built(p.name)) {
            std::cout << p.name << " is not built: its usage text is not checked\n";
            continue;
        }
        // Each option of the usage text is on the page, which repeats its description.
        testdb::ProgramRun run;
        run.program = std::string(CONV_BUILD_DIR) + "/bin/" + p.name;
        run.args = p.usageArgs;
        run.home = dir.File("casa");
        const Outcome o = testdb::RunProgram(run);
        ASSERT_TRUE(o.finished);
        const std::string usage = o.out + o.err;
        std::istringstream lines(usage);
        int found = 0;
        const std::regex option(R"((?:^|\s|\[)(-[A-Za-z?][A-Za-z0-9?]*)(?=[\s\],]|$)\s*(.*))");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, option)) continue;
            ++found;
            const std::string name = m[1], description = Trim(m[2]);
            ASSERT_TRUE(options.count(name)) << name << " of the usage text is not on the page\n" << usage;
            EXPECT_NE(options.at(name).find(description), std::string::npos)
                << name << ": \"" << description << "\" is not in the page's \"" << options.at(name) << "\"";
        }
        EXPECT_GT(found, 0) << usage;
    }
}

TEST(Manual, ThePagesAreInstalledBesideTheirProgramsAndManReadsThemCleanly) {
    const Installation& i = Installed();
    ASSERT_EQ(i.status, 0) << i.output;
    OpenDir dir;
    for (const ProgramDoc& p : Programs(dir.Path().string())) {
        SCOPED_TRACE(p.name);
        const std::string installed = i.prefix + "/share/man/man1/" + p.name + ".1.gz";
        // A page without its program would document nothing.
        EXPECT_EQ(fs::exists(installed), Built(p.name));
        if (!Built(p.name)) continue;
        int status = -1;
        const std::string source = testdb::ReadBytes(std::string(CONV_MAN_SOURCE_DIR) + "/" + p.name + ".1");
        EXPECT_EQ(testdb::Run("gzip -dc " + testdb::ShellQuote(installed), &status), source);
        EXPECT_EQ(status, 0);

        // As Debian's checker reads a page: any warning of the formatter is a fault.
        const std::string warnings = testdb::Run(
            "LC_ALL=C.UTF-8 MANWIDTH=80 " + std::string(CONV_MAN) + " --warnings -E UTF-8 -l -Tutf8 -Z " +
                testdb::ShellQuote(installed) + " 2>&1 >/dev/null",
            &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(warnings, "");

        // `man <program>` finds it under the prefix and shows it in Portuguese.
        const std::string shown = testdb::Run("LC_ALL=C.UTF-8 MANPATH=" + testdb::ShellQuote(i.prefix + "/share/man") + " " +
                                                  std::string(CONV_MAN) + " --pager=cat " + p.name + " 2>&1",
                                              &status);
        EXPECT_EQ(status, 0) << shown;
        for (const char* heading : {"NOME", "SINOPSE", "OPÇÕES", "CÓDIGOS DE SAÍDA"})
            EXPECT_NE(shown.find(heading), std::string::npos) << heading << "\n" << shown;
        EXPECT_NE(shown.find(p.name + " -"), std::string::npos) << shown;
    }
}

TEST(Manual, ThePageOfTheConverterNamesItsEnvironmentAndTheFilesItWrites) {
    const auto page = PageEntries(testdb::ReadBytes(std::string(CONV_MAN_SOURCE_DIR) + "/ConvCalvorinde.1"));
    ASSERT_TRUE(page.count("AMBIENTE") && page.count("ARQUIVOS"));
    for (const char* name : {"ISC_USER", "ISC_PASSWORD", "FIREBIRD_LOCK"}) EXPECT_TRUE(page.at("AMBIENTE").count(name)) << name;
    // The files a run writes, where the program writes them.
    std::set<std::string> files;
    for (const auto& [tag, text] : page.at("ARQUIVOS")) files.insert(tag);
    for (const std::string& written : {std::string("destino"), std::string("documentos/Calvorinde/temp/ConvCalvorinde.log"),
                                       std::string("documentos/Calvorinde/temp/ConvCalvorinde_rejeitados.sql")})
        EXPECT_TRUE(files.count(written)) << written << " among " << Joined(files);
}

}  // namespace
