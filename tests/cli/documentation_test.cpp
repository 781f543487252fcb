// The help, the manual page and the README describe the options of the
// table and the findings of theirs, all of them and no other.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "analysis/finding.h"
#include "cli/options.h"
#include "support/banner.h"
#include "support/run_program.h"

namespace {

std::string SourceFile(const std::string& name) {
    std::ifstream file(std::string(TARNWICK_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The part of `text` from the line `heading` up to the next line that
// begins with `nextHeading`.
std::string Section(const std::string& text, const std::string& heading, const std::string& nextHeading) {
    const std::size_t start = text.find("\n" + heading + "\n");
    if (start == std::string::npos) return "";
    const std::size_t end = text.find("\n" + nextHeading, start + heading.size() + 2);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::set<std::string> OptionNamesIn(const std::string& text) {
    std::set<std::string> names;
    const std::regex option("--[a-z0-9]+(-[a-z0-9]+)*");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) names.insert(it->str());
    return names;
}

std::set<std::string> TableNames() {
    std::set<std::string> names;
    for (const OptionRow& option : Options()) names.insert(std::string(option.Name));
    return names;
}

}  // namespace

TEST(Documentation, TheManualPageListsEveryOptionOfTheTable) {
    const std::string options = Section(SourceFile("man/tarnwick.1.in"), ".SH OPTIONS", ".SH ");
    ASSERT_FALSE(options.empty());
    // Each option's paragraph begins with a .TP line; the line after it
    // names the option, "\-" standing for each dash.
    std::string named;
    std::istringstream lines(options);
    for (std::string line, previous; std::getline(lines, line); previous = line)
        if (previous == ".TP") named += std::regex_replace(line, std::regex(R"(\\-)"), "-") + "\n";
    EXPECT_EQ(OptionNamesIn(named), TableNames()) << named;
}

TEST(Documentation, TheReadmeTableListsEveryOptionOfTheTable) {
    const std::string commandLine = Section(SourceFile("README.md"), "## Command line", "## ");
    ASSERT_FALSE(commandLine.empty());
    // The first cell of each row of its table of options.
    std::string named;
    std::istringstream lines(commandLine);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("| `")) named += line.substr(0, line.find('|', 1)) + "\n";
    EXPECT_EQ(OptionNamesIn(named), TableNames()) << named;
}

TEST(Documentation, TheHelpShowsEachRowInItsColumns) {
    const ProgramRun help = RunTarnwick({"--help"});
    ASSERT_EQ(help.ExitStatus, 0);
    const std::string& text = help.StandardOutput;
    const std::size_t options = text.find("\r\nOptions (anywhere on the line; -- ends them):\r\n");
    ASSERT_NE(options, std::string::npos);
    EXPECT_TRUE(text.substr(0, options).ends_with("higher than 2\r\n")) << "the usage text comes first";
    // A row of one line, and one whose words go on to a second line.
    EXPECT_NE(text.find("\r\n  --setup             replay games with a FEN tag from that position\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\n  --comments RULE     any: replay through every comment, as match runners write\r\n"
                        "                      them; winboard (the default): a text comment ends the moves\r\n"),
              std::string::npos);
    for (const OptionRow& option : Options())
        EXPECT_NE(text.find("\r\n  " + std::string(option.Shown) + " "), std::string::npos) << option.Name;
    EXPECT_TRUE(text.ends_with("  --version           show the version line\r\n"));
}

TEST(Documentation, TheReadmeNamesEveryFindingOfTheTable) {
    const std::string readme = SourceFile("README.md");
    const std::size_t row = readme.find("\n| `finding` | string |");
    ASSERT_NE(row, std::string::npos);
    const std::string line = readme.substr(row + 1, readme.find('\n', row + 1) - row - 1);
    std::set<std::string> named, table;
    const std::regex identifier("`([a-z_]+)`");
    for (std::sregex_iterator it(line.begin(), line.end(), identifier), end; it != end; ++it)
        if ((*it)[1] != "finding") named.insert((*it)[1]);
    for (const FindingRow& finding : FINDINGS) table.insert(std::string(finding.Identifier));
    EXPECT_EQ(named, table);
}

TEST(Documentation, TheFindingRowsAgreeAmongThemselves) {
    std::set<std::string_view> identifiers, rowNames;
    for (const FindingRow& finding : FINDINGS) {
        EXPECT_TRUE(identifiers.insert(finding.Identifier).second) << finding.Identifier;
        EXPECT_TRUE(rowNames.insert(finding.RowName).second) << finding.RowName;
        FindingKind kind;
        ASSERT_TRUE(FindingOfIdentifier(finding.Identifier, kind));
        EXPECT_EQ(kind, finding.Kind);
        // A group's identifier is a kind's own, or the false claims' one name.
        EXPECT_EQ(finding.GroupIdentifier == finding.Identifier, !finding.FalseClaim) << finding.Identifier;
        EXPECT_FALSE(finding.Words.empty());
    }
    FindingKind kind;
    EXPECT_FALSE(FindingOfIdentifier("false_claim", kind));
}
