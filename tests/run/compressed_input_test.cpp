/*
 * Runs the tarnwick program on compressed copies of PGN fixtures and compares its exit status,
 * error text and report with those expected for the same games uncompressed. Input arrives as a
 * named file or through standard input, and the two reports differ in the name on their first
 * line. Damaged copies, an xz file of many blocks and altered zip archives are built in memory and
 * written to scratch directories. The checks separate input refused before a report exists from
 * input that fails midway, which leaves a report without its closing line.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <lzma.h>
#include <utility>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/run_program.h"

namespace {

const std::string RULE = "=============================================================================";

// The report of a plain run, with the "File: " line naming `shown`.
std::string PlainReport(const std::string& shown) {
    // Only the first line of the stored report is replaced; the text is kept from its first CR LF
    // on. A fixture without CR LF would make substr throw.
    const std::string report = ReadWholeFile(FixturePath("report_rules.res"));
    return "File: " + shown + report.substr(report.find("\r\n"));
}

// Runs tarnwick with its standard input read from `inputPath`.
ProgramRun RunWithStandardInput(const std::string& inputPath, const std::string& report) {
    // The scratch directory holds just the captured output. The child keeps the test's working
    // directory, so relative input and report paths are resolved there.
    const std::string directory = MakeScratchDirectory();
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(inputPath.c_str(), O_RDONLY);
        const int out = open((directory + "/stdout").c_str(), O_WRONLY | O_CREAT, 0644);
        const int err = open((directory + "/stderr").c_str(), O_WRONLY | O_CREAT, 0644);
        // The copies made by dup2 survive execl, so the program finds the three files as its
        // standard streams.
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execl(TARNWICK_EXE, TARNWICK_EXE, "-", report.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves at once, without running the test process's
        // exit handlers or flushing its buffers a second time from the forked copy.
        _exit(127);
    }
    int status = 0;
    // The child must have ended before its output files are read, or they could be incomplete. An
    // end by signal gives -1, which no expected exit status matches.
    waitpid(child, &status, 0);
    return ProgramRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(directory + "/stdout"),
                      ReadWholeFile(directory + "/stderr")};
}

// Extension, with its dot, is appended to fixture names; Name is the word expected in error
// messages. Where Supported is false, the run must be refused.
struct Format {
    const char* Extension;
    const char* Name;
    bool Supported;
};

// The zstd row stays in the table either way, so a build without that library has its refusal
// tested instead of its decoding.
const Format FORMATS[] = {
    {".gz", "gzip", true},
    {".bz2", "bzip2", true},
    {".xz", "xz", true},
#ifdef TARNWICK_HAVE_ZSTD
    {".zst", "zstd", true},
#else
    {".zst", "zstd", false},
#endif
};

}  // namespace

TEST(CompressedInput, EveryFormatGivesThePlainReport) {
    const std::string directory = MakeScratchDirectory();
    for (const Format& format : FORMATS) {
        const std::string name = std::string("compressed/report_rules.pgn") + format.Extension;
        const std::string report = directory + "/" + format.Name + ".res";
        // The run starts in the fixture directory with a relative name, because the report's first
        // line repeats the name as given.
        const ProgramRun run = RunTarnwick({name, report}, TARNWICK_FIXTURES);
        if (!format.Supported) {
            EXPECT_EQ(run.ExitStatus, 1);
            EXPECT_EQ(run.StandardError, "tarnwick: cannot read input file '" + name +
                                             "': it is zstd-compressed, and this build has no zstd support "
                                             "(install libzstd-dev and rebuild)\n");
            // The refusal comes before any output is made, so not even a report header may exist.
            EXPECT_FALSE(FileExists(report));
            continue;
        }
        EXPECT_EQ(run.ExitStatus, 0) << format.Name << run.StandardError;
        EXPECT_EQ(ReadWholeFile(report), PlainReport(name)) << format.Name;

        // The same bytes on standard input.
        const ProgramRun piped = RunWithStandardInput(FixturePath(name), report);
        // This run writes over the report of the named run. A leftover report would be noticed,
        // since its first line holds the file name and not "-".
        EXPECT_EQ(piped.ExitStatus, 0) << format.Name;
        EXPECT_EQ(ReadWholeFile(report), PlainReport("-")) << format.Name;
    }
    // Plain input on standard input too.
    const ProgramRun piped = RunWithStandardInput(FixturePath("report_rules.pgn"), directory + "/plain.res");
    EXPECT_EQ(piped.ExitStatus, 0);
    EXPECT_EQ(ReadWholeFile(directory + "/plain.res"), PlainReport("-"));
}

// The decompressors are loaded when an input needs one: a run that cannot
// load zlib cannot read gzip input, and says so, but reads plain input.
TEST(CompressedInput, ADecompressorThatCannotBeLoadedFailsOnlyItsFormat) {
    const std::string directory = MakeScratchDirectory();
    // The loader searches LD_LIBRARY_PATH ahead of the system's default directories. Passing it
    // through env limits the change to the one child process.
    const std::string withoutZlib = std::string("LD_LIBRARY_PATH=") + TARNWICK_STUB_CODECS;
    const std::string name = "compressed/report_rules.pgn.gz";
    const ProgramRun run =
        RunCommand({"env", withoutZlib, TARNWICK_EXE, name, directory + "/gzip.res"}, TARNWICK_FIXTURES);
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.StandardError, "tarnwick: cannot read input file '" + name +
                                     "': it is gzip data, and the library that reads it (libz.so.1) cannot be "
                                     "loaded\n");
    EXPECT_FALSE(FileExists(directory + "/gzip.res"));

    // Success here also shows that the program can start without zlib, so the library is not
    // needed before gzip data turns up.
    const ProgramRun plain = RunCommand({"env", withoutZlib, TARNWICK_EXE, "report_rules.pgn", directory + "/plain.res"},
                                        TARNWICK_FIXTURES);
    EXPECT_EQ(plain.ExitStatus, 0) << plain.StandardError;
    EXPECT_EQ(ReadWholeFile(directory + "/plain.res"), PlainReport("report_rules.pgn"));
    // Another format's library loads as ever.
    const ProgramRun xz = RunCommand(
        {"env", withoutZlib, TARNWICK_EXE, "compressed/report_rules.pgn.xz", directory + "/xz.res"}, TARNWICK_FIXTURES);
    EXPECT_EQ(xz.ExitStatus, 0) << xz.StandardError;
    EXPECT_EQ(ReadWholeFile(directory + "/xz.res"), PlainReport("compressed/report_rules.pgn.xz"));
}

// A gzip file may consist of several members, so reading must go on past the end of the first.
// Game 7 proves that the numbering runs on: one game from the first member plus six from the
// second.
TEST(CompressedInput, ConcatenatedMembersAreOneInput) {
    const std::string report = MakeScratchDirectory() + "/two.res";
    const ProgramRun run = RunTarnwick({"compressed/two_members.pgn.gz", report}, TARNWICK_FIXTURES);
    EXPECT_EQ(run.ExitStatus, 0);
    const std::string text = ReadWholeFile(report);
    // The worked example's game, then the six games of the second member.
    EXPECT_NE(text.find("\r\nGame 1: Engine A-Engine B\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nGame 7: Long-Lines\r\n"), std::string::npos);
    // Fewer are counted than the seven games read, because at the default level not every game
    // gets a block.
    EXPECT_TRUE(text.ends_with("\r\n6 warnings/errors found\r\n"));
}

TEST(CompressedInput, TruncatedAndCorruptDataAreReadErrors) {
    const std::string directory = MakeScratchDirectory();
    for (const Format& format : FORMATS) {
        if (!format.Supported) continue;
        const std::string whole = ReadWholeFile(FixturePath(std::string("compressed/report_rules.pgn") + format.Extension));
        std::string corrupt = whole;
        // Sixteen bytes from a third of the way in are inverted, which changes each of them for
        // certain. In a 900-byte file these are bytes 300 to 315, while the truncated case keeps
        // the first 600. The start stays intact in both, so the format is still recognised.
        for (std::size_t i = whole.size() / 3; i < whole.size() / 3 + 16; ++i) corrupt[i] = static_cast<char>(~corrupt[i]);
        const std::pair<std::string, std::string> cases[] = {
            {"truncated", whole.substr(0, whole.size() * 2 / 3)},
            {"corrupt", corrupt},
        };
        for (const auto& [kind, bytes] : cases) {
            const std::string input = std::string("in.pgn") + format.Extension;
            WriteWholeFile(directory + "/" + input, bytes);
            const ProgramRun run = RunTarnwick({input, "out.res"}, directory);
            EXPECT_EQ(run.ExitStatus, 1) << format.Name << " " << kind;
            // Damage can also look like a stream cut short (bzip2 reads on
            // looking for the end of a block).
            const std::string prefix = "tarnwick: cannot read input file '" + input + "': ";
            const std::string suffix = std::string(" ") + format.Name + " data\n";
            // A truncated file must give exactly the "truncated" message. A corrupt one may give
            // either: the comparison is skipped when the message says "truncated", and otherwise
            // it must say "corrupt".
            if (kind == "truncated" || run.StandardError != prefix + "truncated" + suffix) {
                EXPECT_EQ(run.StandardError, prefix + kind + suffix) << format.Name << " " << kind;
            }
            const std::string report = ReadWholeFile(directory + "/out.res");
            // Searching backwards from position 0 tests only whether the report starts with this
            // header. The header is there because the damage is met after the report was begun;
            // the missing closing line marks it as incomplete.
            EXPECT_EQ(report.rfind("File: " + input + "\r\nLevel of warnings: 0\r\n" + RULE + "\r\n", 0), 0u);
            EXPECT_EQ(report.find("warnings/errors found"), std::string::npos) << format.Name << " " << kind;
        }
    }
}

namespace {

// The bytes as an xz file of many small blocks, as xz -T0 writes them.
std::string XzOfManyBlocks(const std::string& bytes) {
    // The empty braces zero every field. That matters for those not set below: a null filter chain
    // makes the encoder use the preset, and a zero timeout lets lzma_code block until it has
    // progress to return.
    lzma_mt options{};
    options.threads = 2;
    // Each block covers 16384 bytes of input, so 1 MiB of games gives at least 64 blocks for the
    // decoding threads to share.
    options.block_size = 16 << 10;
    options.preset = 1;
    options.check = LZMA_CHECK_CRC64;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_stream_encoder_mt(&stream, &options) != LZMA_OK) return {};
    // The spare 1 MiB leaves room even for input that does not shrink, so the loop below never has
    // to empty or refill the buffer.
    std::string out(bytes.size() + (1 << 20), '\0');
    stream.next_in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    stream.avail_in = bytes.size();
    stream.next_out = reinterpret_cast<std::uint8_t*>(out.data());
    stream.avail_out = out.size();
    // All input is handed over at once, hence LZMA_FINISH from the first call. The loop ends at
    // the end of the stream or on an error.
    while (lzma_code(&stream, LZMA_FINISH) == LZMA_OK) {
    }
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    return out;
}

}  // namespace

TEST(CompressedInput, XzOfManyBlocksDecodedOnThreadsGivesTheOneThreadReport) {
    std::string games;
    while (games.size() < (1u << 20)) games += ReadWholeFile(FixturePath("verdicts.pgn"));
    const std::string whole = XzOfManyBlocks(games);
    // Also catches an encoder that could not be set up, for which the function returns an empty
    // string.
    ASSERT_GT(whole.size(), 1000u);
    std::string corrupt = whole, truncated = whole.substr(0, whole.size() / 2);
    // XOR with a nonzero value always changes the byte. At a third of the file it has blocks
    // before and after it, so several threads may be busy when the damage is found.
    corrupt[corrupt.size() / 3] = static_cast<char>(corrupt[corrupt.size() / 3] ^ 0x55);
    const std::string directory = MakeScratchDirectory();
    // The first element spells out the pair type for the other two. Its reference member avoids
    // copying the large strings, which outlive the loop.
    for (const auto& [name, bytes] : {std::pair<const char*, const std::string&>{"whole.pgn.xz", whole},
                                      {"corrupt.pgn.xz", corrupt}, {"truncated.pgn.xz", truncated}}) {
        WriteWholeFile(directory + "/" + name, bytes);
        const ProgramRun one = RunTarnwick({name, "one.res", "-1", "--threads=1"}, directory);
        const std::string oneReport = ReadWholeFile(directory + "/one.res");
        const ProgramRun all = RunTarnwick({name, "all.res", "-1", "--threads=4"}, directory);
        EXPECT_EQ(all.ExitStatus, one.ExitStatus) << name;
        // Failures must match too: the same message and the same partial report, however many
        // threads were decoding when the error came up.
        EXPECT_EQ(all.StandardError, one.StandardError) << name;
        EXPECT_EQ(ReadWholeFile(directory + "/all.res"), oneReport) << name;
        EXPECT_EQ(one.ExitStatus, std::string(name) == "whole.pgn.xz" ? 0 : 1) << one.StandardError;
    }
}

// A zip archive is read as its PGN members one after another, in the
// archive's order (a text member and macOS's resource file left out):
// the report of their concatenation, from a file or a pipe, on one thread
// or on several. One with no PGN member, or damaged, is refused.
TEST(CompressedInput, AZipArchiveIsItsPgnMembersInOrder) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/both.pgn",
                   ReadWholeFile(FixturePath("report_rules.pgn")) + ReadWholeFile(FixturePath("verdicts.pgn")));
    ASSERT_EQ(RunTarnwick({"both.pgn", "both.res", "-1"}, directory).ExitStatus, 0);
    // Cutting the 14 characters of "File: both.pgn" leaves the text from the line break on, ready
    // to follow any other name.
    const std::string expected = ReadWholeFile(directory + "/both.res").substr(std::string("File: both.pgn").size());
    const std::string zip = FixturePath("compressed/two_files.zip");
    for (const char* threads : {"--threads=1", "--threads=3"}) {
        const ProgramRun run = RunTarnwick({zip, "zip.res", "-1", threads}, directory);
        EXPECT_EQ(run.ExitStatus, 0) << run.StandardError;
        EXPECT_EQ(ReadWholeFile(directory + "/zip.res"), "File: " + zip + expected) << threads;
    }
    // The helper passes no level, so this report cannot be compared with the level -1 one above
    // and needs a reference of its own.
    const ProgramRun piped = RunWithStandardInput(zip, directory + "/piped.res");
    EXPECT_EQ(piped.ExitStatus, 0);
    const std::string pipedReport = ReadWholeFile(directory + "/piped.res");
    // Read at level 0 from the pipe: the same games, those of level 0 left out.
    ASSERT_EQ(RunTarnwick({"both.pgn", "both0.res"}, directory).ExitStatus, 0);
    EXPECT_EQ(pipedReport, "File: -" + ReadWholeFile(directory + "/both0.res").substr(std::string("File: both.pgn").size()));

    // A zip without a PGN member, and damaged ones: refused, or cut short.
    const std::string whole = ReadWholeFile(zip);
    std::string noPgn = whole;
    // Turning ".pgn" into ".xgn" keeps every length, so the offsets and sizes stored in the
    // archive still hold.
    for (std::size_t at = noPgn.find(".pgn"); at != std::string::npos; at = noPgn.find(".pgn", at + 1)) noPgn[at + 1] = 'x';
    WriteWholeFile(directory + "/none.zip", noPgn);
    const ProgramRun none = RunTarnwick({"none.zip", "none.res"}, directory);
    EXPECT_EQ(none.ExitStatus, 1);
    EXPECT_EQ(none.StandardError, "tarnwick: cannot read input file 'none.zip': the zip archive holds no .pgn file\n");
    EXPECT_FALSE(FileExists(directory + "/none.res"));
    std::string damaged = whole;
    // The offset passes the nine characters of the name and eleven bytes more, so the 40 inverted
    // bytes leave the name readable and the member is still taken for a PGN file.
    const std::size_t data = whole.find("first.pgn") + 20;
    for (std::size_t i = data; i < data + 40; ++i) damaged[i] = static_cast<char>(~damaged[i]);
    WriteWholeFile(directory + "/damaged.zip", damaged);
    const ProgramRun bad = RunTarnwick({"damaged.zip", "bad.res"}, directory);
    EXPECT_EQ(bad.ExitStatus, 1);
    EXPECT_EQ(bad.StandardError, "tarnwick: cannot read input file 'damaged.zip': corrupt zip data\n");
    // Both forms of the closing line end in "found", so this rules out a report that looks
    // finished, whether or not it counted warnings.
    EXPECT_FALSE(ReadWholeFile(directory + "/bad.res").ends_with("found\r\n"));
}
