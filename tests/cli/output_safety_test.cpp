// What a run may write where: every output is checked before any file is
// created or emptied, no file of games is ever written over, and standard
// output holds one output alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/banner.h"
#include "support/run_program.h"

namespace {


// Every regular file under the folder (not a link to one), by its name
// there, with its bytes.
std::map<std::string, std::string> FilesIn(const std::string& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        if (!entry.is_symlink() && entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), directory).string()] = ReadWholeFile(entry.path().string());
    return files;
}

// The report of the worked example's one game, under the input name in.pgn.
std::string ExpectedReport() {
    const std::string report = ReadWholeFile(FixturePath("worked_example/games.res"));
    return "File: in.pgn" + report.substr(report.find("\r\n"));
}

const std::string EXPECTED_JSON =
    "{\"game\":1,\"offset\":0,\"white\":\"Engine A\",\"black\":\"Engine B\",\"header_result\":\"1-0\","
    "\"movetext_result\":\"0-1\",\"analysed_result\":\"0-1\",\"result_comment\":\"Black mates\","
    "\"analysis\":\"black mates\",\"level\":4,\"reported\":true,\"plies\":4,\"illegal_ply\":null,"
    "\"final_fen\":\"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\",\"start_fen\":null,"
    "\"notes\":[],\"finding\":\"mate\",\"event\":\"Example\",\"site\":null,\"date\":null,\"round\":null,"
    "\"time_control\":null,\"termination\":null,\"winner\":\"black\",\"loser\":\"white\",\"claimant\":null,"
    "\"illegal_move\":null,\"duplicate_of\":null}\n";

// Black, who mated, has the point by the analysis and none by the tag;
// the tag and the result token disagree.
std::string ExpectedCsv() {
    std::string csv =
        "kind,name,games,tag_points,analysed_points,time_wins,time_losses,illegal_moves,false_claims,adjudicated,"
        "unfinished,won,drawn,lost,score_percent,false_mate_claims,false_draw_claims,false_forfeits,no_result,abandoned\n"
        "player,Engine B,1,0.0,1.0,0,0,0,0,0,0,1,0,0,100.0,0,0,0,0,0\n"
        "player,Engine A,1,1.0,0.0,0,0,0,0,0,0,0,0,1,0.0,0,0,0,0,0\n";
    const std::string none(17, ',');
    for (const char* kind : {"mate", "stalemate", "resignation", "time", "agreement", "fifty_moves", "repetition",
                             "insufficient_material", "blocked_position", "adjudication", "abandoned", "illegal_move", "invalid_fen",
                             "variant_not_checked", "game_too_long", "unknown_reason", "unfinished", "false_mate_claim",
                             "false_draw_claim", "false_forfeit"})
        csv += std::string("finding,") + kind + (std::string(kind) == "mate" ? ",1" : ",0") + none + "\n";
    csv += "finding,all_games,1" + none + "\nfinding,claims_disagree,1" + none + "\nfinding,duplicates_left_out,0" +
           none + "\n";
    return WithCrLf(csv);
}
const std::string EXPECTED_CSV = ExpectedCsv();

// An old output of over a megabyte, which is emptied on a thread of its
// own while the run begins.
std::string LargeOldOutput(const std::string& piece) {
    std::string bytes;
    while (bytes.size() <= (1 << 20)) bytes += piece;
    return bytes;
}

// The folder every case starts from: the input, other files of games
// (plain and compressed, one of them read-only to everyone but its
// owner), old reports and JSON records (small and large), and a folder.
std::string MakeWorkFolder() {
    const std::string directory = MakeScratchDirectory();
    const std::string games = ReadWholeFile(FixturePath("worked_example/games.pgn"));
    WriteWholeFile(directory + "/in.pgn", games);
    WriteWholeFile(directory + "/b.pgn", ReadWholeFile(FixturePath("report_rules.pgn")));
    WriteWholeFile(directory + "/blank_first.pgn", "\xEF\xBB\xBF\r\n  \n\t[Event \"x\"]\n\n1. e4 *\n");
    WriteWholeFile(directory + "/b.pgn.gz", ReadWholeFile(FixturePath("compressed/report_rules.pgn.gz")));
    WriteWholeFile(directory + "/b.pgn.xz", ReadWholeFile(FixturePath("compressed/report_rules.pgn.xz")));
    WriteWholeFile(directory + "/old.res", ReadWholeFile(FixturePath("report_rules.res")));
    WriteWholeFile(directory + "/old.jsonl", "{\"game\":1}\n");
    WriteWholeFile(directory + "/large.res", LargeOldOutput(ReadWholeFile(FixturePath("report_rules.res"))));
    WriteWholeFile(directory + "/large.jsonl", LargeOldOutput("{\"game\":1}\n"));
    mkdir((directory + "/folder").c_str(), 0755);
    // Files of games that do not begin with a tag line: an escape line, a
    // ";" or "{}" comment, movetext without tags; a .pgn name; a zip archive.
    WriteWholeFile(directory + "/percent.res", "% my export\n" + games);
    WriteWholeFile(directory + "/semicolon.res", "; exported by a site\n" + games);
    WriteWholeFile(directory + "/comment.res", "{Round one, annotated}\n" + games);
    WriteWholeFile(directory + "/movetext.res", "1. e4 e5 2. Nf3 Nc6 *\n");
    WriteWholeFile(directory + "/notes.PGN", "notes to write games into later\n");
    WriteWholeFile(directory + "/games.zip", ReadWholeFile(FixturePath("compressed/two_files.zip")));
    return directory;
}

struct Case {
    std::vector<std::string> Arguments;
    std::string StandardOutputFile;  // "" to capture it
    int ExitStatus;
    std::string Output;  // standard output; for a page, its first line
    std::string Error;   // standard error, whole ("USAGE" after a line: that line and the usage text)
    std::map<std::string, std::string> Changed;  // files made or changed, with their bytes after
};

}  // namespace

TEST(OutputSafety, EveryArgumentVectorChangesOnlyWhatItShould) {
    const std::string report = ExpectedReport();
    const std::string usage = "\r\nTarnwick is a program which verificates pgn files created by Winboard\r\n";
    const bool haveFull = FileExists("/dev/full");
    const std::vector<Case> cases = {
        // A file of games, plain or compressed, is never replaced; an old
        // report is, as always.
        {{"in.pgn", "b.pgn"}, "", 1, BANNER,
         "tarnwick: refusing to write the report over 'b.pgn': it holds PGN games\n", {}},
        {{"in.pgn", "blank_first.pgn"}, "", 1, BANNER,
         "tarnwick: refusing to write the report over 'blank_first.pgn': it holds PGN games\n", {}},
        {{"in.pgn", "b.pgn.gz"}, "", 1, BANNER,
         "tarnwick: refusing to write the report over 'b.pgn.gz': it holds PGN games\n", {}},
        {{"--json", "b.pgn.xz", "in.pgn", "new.res"}, "", 1, BANNER,
         "tarnwick: refusing to write the JSON file over 'b.pgn.xz': it holds PGN games\n", {}},
        {{"--html", "b.pgn", "in.pgn", "old.res"}, "", 1, BANNER,
         "tarnwick: refusing to write the HTML file over 'b.pgn': it holds PGN games\n", {}},
        {{"in.pgn", "b.pgn", "in.pgn", "old.res"}, "", 1, BANNER,
         "tarnwick: refusing to write the report over 'b.pgn': it holds PGN games\n", {}},
        {{"in.pgn", "percent.res"}, "", 1, BANNER,
         "tarnwick: refusing to write the report over 'percent.res': it holds PGN games\n", {}},
        {{"in.pgn", "semicolon.res"}, "", 1, BANNER,
         "tarnwick: refusing to write the report over 'semicolon.res': it holds PGN games\n", {}},
        {{"--json", "comment.res", "in.pgn", "new.res"}, "", 1, BANNER,
         "tarnwick: refusing to write the JSON file over 'comment.res': it holds PGN games\n", {}},
        {{"--html", "movetext.res", "in.pgn", "new.res"}, "", 1, BANNER,
         "tarnwick: refusing to write the HTML file over 'movetext.res': it holds PGN games\n", {}},
        {{"in.pgn", "notes.PGN"}, "", 1, BANNER,
         "tarnwick: refusing to write the report over 'notes.PGN': it holds PGN games\n", {}},
        {{"in.pgn", "games.zip"}, "", 1, BANNER,
         "tarnwick: refusing to write the report over 'games.zip': it holds PGN games\n", {}},
        {{"in.pgn", "old.res"}, "", 0, BANNER, "", {{"old.res", report}}},
        {{"--json", "old.jsonl", "in.pgn", "old.res"}, "", 0, BANNER, "",
         {{"old.res", report}, {"old.jsonl", EXPECTED_JSON}}},
        // Large old outputs hold the new ones alone, and stay whole when
        // another output is refused.
        {{"--json", "large.jsonl", "in.pgn", "large.res"}, "", 0, BANNER, "",
         {{"large.res", report}, {"large.jsonl", EXPECTED_JSON}}},
        {{"--html", "large.html", "in.pgn", "large.res", "--json", "b.pgn"}, "", 1, BANNER,
         "tarnwick: refusing to write the JSON file over 'b.pgn': it holds PGN games\n", {}},
        // An output that cannot be made leaves the others untouched.
        {{"--json", "missing/x.jsonl", "in.pgn", "old.res"}, "", 1, BANNER,
         "tarnwick: cannot create JSON file 'missing/x.jsonl': No such file or directory\n", {}},
        {{"--html", "missing/x.html", "in.pgn", "old.res"}, "", 1, BANNER,
         "tarnwick: cannot create HTML file 'missing/x.html': No such file or directory\n", {}},
        {{"in.pgn", "missing/x.res", "--json", "old.jsonl"}, "", 1, BANNER,
         "tarnwick: cannot create report file 'missing/x.res': No such file or directory\n", {}},
        {{"--json", "folder", "in.pgn", "old.res"}, "", 1, BANNER,
         "tarnwick: cannot create JSON file 'folder': Is a directory\n", {}},
        {{"--html", "b.pgn/x.html", "in.pgn", "new.res"}, "", 1, BANNER,
         "tarnwick: cannot create HTML file 'b.pgn/x.html': Not a directory\n", {}},
        {{"--json", "old.res", "in.pgn", "old.res"}, "", 1, BANNER,
         "tarnwick: cannot create JSON file 'old.res': it is the report file\n", {}},
        {{"--html", "in.pgn", "in.pgn", "old.res"}, "", 1, BANNER,
         "tarnwick: cannot create HTML file 'in.pgn': it is the input file\n", {}},
        // "-" is standard output, which then holds that output alone.
        {{"in.pgn", "-"}, "", 0, report, BANNER, {}},
        {{"--json", "-", "in.pgn", "new.res"}, "", 0, EXPECTED_JSON, BANNER, {{"new.res", report}}},
        {{"--html", "-", "in.pgn", "new.res"}, "", 0, "<!DOCTYPE html>", BANNER, {{"new.res", report}}},
        {{"--summary=csv", "in.pgn", "new.res"}, "", 0, EXPECTED_CSV, BANNER, {{"new.res", report}}},
        {{"--json", "-", "in.pgn", "-"}, "", 2, "",
         "tarnwick: only one output may go to standard output, but the report and the JSON record both do\nUSAGE",
         {}},
        {{"--summary=csv", "--html", "-", "in.pgn", "old.res"}, "", 2, "",
         "tarnwick: only one output may go to standard output, but the HTML page and the CSV summary both do\n"
         "USAGE",
         {}},
        // Character devices take any number of outputs.
        {{"--json", "/dev/null", "--html", "/dev/null", "in.pgn", "/dev/null"}, "", 0, BANNER, "", {}},
        {{"/dev/null", "/dev/null"}, "", 0, BANNER, "", {}},
    };
    std::vector<Case> fullCases = {
        {{"in.pgn", "/dev/full"}, "", 1, BANNER,
         "tarnwick: cannot write report file '/dev/full': No space left on device\n", {}},
        {{"--json", "/dev/full", "in.pgn", "new.res"}, "", 1, BANNER,
         "tarnwick: cannot write JSON file '/dev/full': No space left on device\n", {{"new.res", report}}},
        {{"--html", "/dev/full", "in.pgn", "new.res"}, "", 1, BANNER,
         "tarnwick: cannot write HTML file '/dev/full': No space left on device\n", {{"new.res", report}}},
        {{"in.pgn", "new.res"}, "/dev/full", 1, "",
         "tarnwick: cannot write standard output: No space left on device\n", {{"new.res", report}}},
        {{"--summary", "in.pgn", "new.res"}, "/dev/full", 1, "",
         "tarnwick: cannot write standard output: No space left on device\n", {{"new.res", report}}},
        {{"--summary=csv", "in.pgn", "new.res"}, "/dev/full", 1, "",
         BANNER + "tarnwick: cannot write standard output: No space left on device\n", {{"new.res", report}}},
        {{"in.pgn", "-"}, "/dev/full", 1, "",
         BANNER + "tarnwick: cannot write the report to standard output: No space left on device\n", {}},
        {{"--json", "-", "in.pgn", "new.res"}, "/dev/full", 1, "",
         BANNER + "tarnwick: cannot write the JSON record to standard output: No space left on device\n",
         {{"new.res", report}}},
    };
    std::vector<Case> all = cases;
    if (haveFull) all.insert(all.end(), fullCases.begin(), fullCases.end());

    for (const Case& test : all) {
        std::string label;
        for (const std::string& argument : test.Arguments) label += argument + " ";
        label += test.StandardOutputFile.empty() ? "" : "> " + test.StandardOutputFile;
        const std::string directory = MakeWorkFolder();
        std::map<std::string, std::string> expected = FilesIn(directory);
        for (const auto& [name, bytes] : test.Changed) expected[name] = bytes;

        const ProgramRun run = RunTarnwick(test.Arguments, directory, test.StandardOutputFile);
        EXPECT_EQ(run.ExitStatus, test.ExitStatus) << label;
        if (test.Output == "<!DOCTYPE html>") {
            EXPECT_TRUE(run.StandardOutput.starts_with("<!DOCTYPE html>\n")) << label;
            EXPECT_TRUE(run.StandardOutput.ends_with("</html>\n")) << label;
        } else {
            EXPECT_EQ(run.StandardOutput, test.Output) << label;
        }
        if (test.Error.ends_with("USAGE")) {
            const std::string line = test.Error.substr(0, test.Error.size() - 5);
            EXPECT_TRUE(run.StandardError.starts_with(line + usage)) << label << run.StandardError;
        } else {
            EXPECT_EQ(run.StandardError, test.Error) << label;
        }
        EXPECT_EQ(FilesIn(directory), expected) << label;
    }
}

TEST(OutputSafety, StandardOutputNamedByAPathIsStandardOutput) {
    // /dev/stdout names the file standard output was sent to: the records
    // go there alone, the banner to standard error.
    const std::string directory = MakeWorkFolder();
    const std::string captured = directory + "/captured.jsonl";
    WriteWholeFile(captured, "");
    const ProgramRun run = RunTarnwick({"--json", "/dev/stdout", "in.pgn", "new.res"}, directory, captured);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StandardError, BANNER);
    EXPECT_EQ(ReadWholeFile(captured), EXPECTED_JSON);
    EXPECT_EQ(ReadWholeFile(directory + "/new.res"), ExpectedReport());

    // Standard output sent to the input itself would have the run read its
    // own report.
    const ProgramRun onInput = RunTarnwick({"in.pgn", "-"}, directory, directory + "/in.pgn");
    EXPECT_EQ(onInput.ExitStatus, 1);
    EXPECT_EQ(onInput.StandardError,
              BANNER + "tarnwick: cannot write the report to standard output: it is the input file\n");
    EXPECT_EQ(ReadWholeFile(directory + "/in.pgn"), ReadWholeFile(FixturePath("worked_example/games.pgn")));
}

TEST(OutputSafety, FilesOfGamesAreToldByTheirFirstBytes) {
    struct Row {
        std::string Bytes;
        bool Games;
    };
    const Row rows[] = {
        {"[Event \"x\"]\n", true},
        {"\n\n  \r\n[White \"A\"]", true},
        {"\xEF\xBB\xBF[Event \"x\"]", true},
        {"\x1F\x8B\x08", true},
        {"BZh91AY", true},
        {std::string("\xFD" "7zXZ\0", 6), true},
        {"\x28\xB5\x2F\xFD", true},
        {"File: games.pgn\r\nLevel of warnings: 0\r\n", false},
        {"{\"game\":1}\n", false},
        {"<!DOCTYPE html>", false},
        {"", false},
        {"   \n\n", false},
        // The readers find a move or a tag pair.
        {"1. e4 e5 [not a tag line first]", true},
        {"% exported\n%\n1. d4 d5 *", true},
        {"; comment\n{a comment} 1. Nf3 *", true},
        {"\xEF\xBB\xBF{Notes}\n\nSome words first.\n[Event \"x\"]\n", true},
        {"PK\x03\x04", true},
        // Words, a summary, an old report or page: not games.
        {"Notes on the match, game by game.\n", false},
        {"kind,name,games\r\nplayer,A,1\r\n", false},
        {"player  games  tag points\nA           1         1.0\n", false},
        {"File: games.pgn\r\nLevel of warnings: 0\r\n====\r\nGame 1: A-B\r\n\r\n1. e4 e5 \r\n", false},
        {"See [link](to somewhere)\n[not a tag]\n", false},
    };
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/in.pgn", ReadWholeFile(FixturePath("worked_example/games.pgn")));
    for (const Row& row : rows) {
        WriteWholeFile(directory + "/out.res", row.Bytes);
        const ProgramRun run = RunTarnwick({"in.pgn", "out.res"}, directory);
        EXPECT_EQ(run.ExitStatus, row.Games ? 1 : 0) << row.Bytes;
        EXPECT_EQ(ReadWholeFile(directory + "/out.res") == row.Bytes, row.Games) << row.Bytes;
    }
}

TEST(OutputSafety, ALargeOldReportGivesItsNameToANewFileOnlyWhenNothingIsLost) {
    // A new file takes a large old report's name (the old one's blocks let
    // go while the run writes); a file with a second name, extended
    // attributes or another owner, or one of a megabyte or less, is emptied
    // in place, and a link to the report stays a link.
    struct Row {
        const char* Label;
        bool Large;
        bool SecondName;
        bool Attribute;
        bool OtherOwner;
        bool ThroughLink;
        bool NewFile;
    };
    const Row rows[] = {
        {"large", true, false, false, false, false, true},
        {"through a link", true, false, false, false, true, true},
        {"a second name", true, true, false, false, false, false},
        {"an extended attribute", true, false, true, false, false, false},
        {"another owner", true, false, false, true, false, false},
        {"small", false, false, false, false, false, false},
    };
    const std::string report = ExpectedReport();
    for (const Row& row : rows) {
        const std::string directory = MakeWorkFolder();
        const std::string old = directory + "/old.res";
        const std::string oldBytes = row.Large ? LargeOldOutput(ReadWholeFile(FixturePath("report_rules.res"))) + report
                                               : ReadWholeFile(FixturePath("report_rules.res"));
        WriteWholeFile(old, oldBytes);
        ASSERT_EQ(chmod(old.c_str(), 0640), 0);
        if (row.SecondName) {
            ASSERT_EQ(link(old.c_str(), (directory + "/second.res").c_str()), 0);
        }
        if (row.Attribute && setxattr(old.c_str(), "user.note", "kept", 4, 0) != 0) {
            std::printf("skipped the row with an extended attribute: the file system takes none\n");
            continue;
        }
        // Only root may give a file away.
        if (row.OtherOwner && chown(old.c_str(), 65534, 65534) != 0) {
            std::printf("skipped the row with another owner: only root may give a file away\n");
            continue;
        }
        if (row.ThroughLink) {
            ASSERT_EQ(symlink("old.res", (directory + "/link.res").c_str()), 0);
        }
        struct stat before, after, named;
        ASSERT_EQ(stat(old.c_str(), &before), 0);
        std::map<std::string, std::string> expected = FilesIn(directory);
        expected["old.res"] = report;
        if (row.SecondName) expected["second.res"] = report;

        const ProgramRun run = RunTarnwick({"in.pgn", row.ThroughLink ? "link.res" : "old.res"}, directory);
        EXPECT_EQ(run.ExitStatus, 0) << row.Label;
        EXPECT_EQ(run.StandardError, "") << row.Label;
        // Nothing else made or left in the folder (no temporary file).
        const std::map<std::string, std::string> files = FilesIn(directory);
        std::vector<std::string> names, expectedNames;
        for (const auto& [name, bytes] : files) names.push_back(name);
        for (const auto& [name, bytes] : expected) expectedNames.push_back(name);
        EXPECT_EQ(names, expectedNames) << row.Label;
        for (const auto& [name, bytes] : expected)
            EXPECT_TRUE(files.count(name) != 0 && files.at(name) == bytes) << row.Label << ": " << name;
        ASSERT_EQ(stat(old.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino != before.st_ino, row.NewFile) << row.Label;
        EXPECT_EQ(after.st_mode & 07777, 0640u) << row.Label;
        EXPECT_EQ(after.st_uid, before.st_uid) << row.Label;
        EXPECT_EQ(after.st_gid, before.st_gid) << row.Label;
        if (row.ThroughLink) {
            ASSERT_EQ(lstat((directory + "/link.res").c_str(), &named), 0);
            EXPECT_TRUE(S_ISLNK(named.st_mode)) << row.Label;
        }
    }
}
