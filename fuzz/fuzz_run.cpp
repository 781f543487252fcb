// libFuzzer target: any bytes as a PGN file through the one-thread run,
// every game reported, the options chosen by the first byte (--setup,
// --json, a small --max-plies, --html, --comments=any, --duplicates with
// the summary). The checks cost little: the report opens
// with its header and ends with its closing line exactly when the input
// did not fail to read; game numbers rise one by one; every final
// position is a legal position the FEN reader takes back (but for the text
// of a refused FEN tag, which the report shows as written); every JSON line
// parses and there is one for every game; the page holds no script but
// its own and a section for every game; a duplicate names an earlier
// game, and the summary counts every game once.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json_lines_check.h"
#include "text_search.h"
#include "notation/fen_reader.h"
#include "output/page_output.h"
#include "run/run.h"
#include "support/memory_run.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckReport(const std::string& report, bool readFailed, std::int64_t& games) {
    static constexpr std::string_view HEADER =
        "File: fuzz.pgn\r\nLevel of warnings: -1\r\n=============================================================================\r\n";
    Check(TextStartsWith(report, HEADER));
    Check(TextEndsWith(report, " found\r\n") != readFailed);
    games = 0;
    // A block starts after a whole rule line; a move list line may well
    // begin with "Game " and the line before it end in "=", as any text
    // can be a (rejected) move, but no move text is a rule's length.
    static constexpr std::string_view TITLE =
        "\r\n=============================================================================\r\nGame ";
    for (std::size_t at = HEADER.size() - 81; (at = FindText(report, TITLE, at)) != std::string::npos;) {
        at += TITLE.size();
        std::int64_t number = 0;
        while (at < report.size() && report[at] >= '0' && report[at] <= '9') number = number * 10 + (report[at++] - '0');
        Check(at + 1 < report.size() && report[at] == ':' && report[at + 1] == ' ' && number == games + 1);
        games = number;
        const std::size_t position = FindText(report, "\r\nFinal position: ", at);
        Check(position != std::string::npos);
        const std::size_t end = FindText(report, "\r\n", position + 2);
        std::int32_t fullmove = 0;
        // A Chess960 game's final position is in X-FEN.
        const std::string_view fen = std::string_view(report).substr(position + 18, end - position - 18);
        static constexpr std::string_view REFUSED = "\r\nAnalyze result:* {invalid FEN tag: ";
        const bool refused = report.compare(end, REFUSED.size(), REFUSED) == 0;
        Position board;
        Check(refused || SetUpFromFen(board, fen, fullmove).empty() ||
              SetUpFromFen(board, fen, fullmove, CASTLING_CHESS960).empty());
    }
}

std::int64_t NumberAfter(const std::string& text, std::string_view label) {
    const std::size_t at = FindText(text, label);
    Check(at != std::string::npos);
    return std::strtoll(text.c_str() + at + label.size(), nullptr, 10);
}

// Each "! duplicate of game N" names a game before the block it stands
// in; the summary's games and the duplicates it left out are all games.
void CheckDuplicates(const std::string& report, const std::string& summary, std::int64_t games) {
    static constexpr std::string_view NOTE = "\r\n! duplicate of game ";
    for (std::size_t at = FindText(report, NOTE); at != std::string::npos; at = FindText(report, NOTE, at + 1)) {
        const std::int64_t earlier = std::strtoll(report.c_str() + at + NOTE.size(), nullptr, 10);
        static constexpr std::string_view TITLE =
            "=============================================================================\r\nGame ";
        const std::size_t title = FindTextBefore(report, TITLE, at);
        Check(title != std::string::npos);
        const std::int64_t self = std::strtoll(report.c_str() + title + TITLE.size(), nullptr, 10);
        Check(earlier >= 1 && earlier < self);
    }
    Check(NumberAfter(summary, "\r\nfinding,all_games,") + NumberAfter(summary, "\r\nfinding,duplicates_left_out,") ==
          games);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // An input that opens as a PGN file does ('[') is read whole, with no
    // option: the seeds are checked as the files they are, and the first
    // byte's mutations choose the options.
    const bool plain = data[0] == '[';
    const std::uint8_t options = plain ? 0 : data[0];
    const std::size_t skipped = plain ? 0 : 1;
    RunSettings settings;
    settings.InputName = "fuzz.pgn";
    settings.Threshold = -1;  // every game reported, every block written
    settings.Pipeline.Threads = 1;
    settings.Reading.SetUp = (options & 1) != 0;
    if (options & 2) settings.JsonPath = "fuzz.jsonl";
    if (options & 4) settings.Reading.MaxPlies = 1 + options / 16;
    if (options & 8) settings.HtmlPath = "fuzz.html";
    if (options & 16) settings.Reading.Comments = COMMENTS_ANY;
    if (options & 32) {
        settings.NoteDuplicates = true;
        settings.Summary = SUMMARY_CSV;
    }
    const std::string bytes(reinterpret_cast<const char*>(data + skipped), size - skipped);

    const MemoryRun run = RunInMemory(bytes, settings, false);
    Check(run.Written);
    std::int64_t games = 0;
    CheckReport(run.Report, run.ReadFailed, games);
    // A game cut short by a failed read is counted but not judged.
    Check(games == run.Games || (run.ReadFailed && games + 1 == run.Games));
    if (settings.JsonPath != nullptr) Check(CountJsonGameLines(run.Records) == games);
    if (settings.HtmlPath != nullptr) {
        // The page's own script only, whatever the input holds, and a
        // section for every game.
        const std::string& page = run.Page;
        Check(TextEndsWith(page, "</html>\n"));
        const auto scripts = static_cast<std::int64_t>(CountText(page, "<script"));
        const auto sections = static_cast<std::int64_t>(CountText(page, "<section"));
        Check(scripts == 1 && sections == std::min<std::int64_t>(games, HTML_SECTION_LIMIT));
    }
    if (settings.NoteDuplicates) CheckDuplicates(run.Report, run.Summary, games);
    return 0;
}
