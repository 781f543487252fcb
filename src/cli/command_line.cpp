#include "cli/command_line.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/whole_number.h"
#include "output/output_paths.h"
#include "output/standard_output.h"

namespace {

constexpr int MAX_THREADS = 1024;

// The usage text is kept as it always was, word for word ("verificates"
// too): scripts and the manuals of match tools quote it.
const char* const USAGE_LINES[] = {
    "",
    "Tarnwick is a program which verificates pgn files created by Winboard",
    "for possible wrong result claims.",
    "",
    "Usage: tarnwick <Input_file> <Output_file> [warninglevel(0 by default)]",
    "",
    "Example:",
    "",
    "tarnwick 1.pgn 1.res 2",
    "",
    "will examine 1.pgn and create file 1.res",
    "with all games which are with warning level higher than 2",
};

const char* const OPTION_LINES[] = {
    "",
    "Options (anywhere on the line; -- ends them):",
    "  --setup             replay games with a FEN tag from that position",
    "  --threads N         check on N threads (1: one thread; default: every core)",
    "  --json FILE         write one JSON line for every game to FILE",
    "  --summary[=csv]     print a table per player and per kind of finding",
    "  --comments RULE     any: replay through every comment, as match runners write",
    "                      them; winboard (the default): a text comment ends the moves",
    "  --html FILE         write a page with a board for every reported game to FILE",
    "  --max-plies N       stop replaying a game after N plies (default 1000000)",
    "  --duplicates        report each game that repeats an earlier one, with a note",
    "  --fail-on WHAT      exit with status 3 when a game is at or above a level (0 to 4)",
    "                      or of a named finding (illegal_move,false_claim,...)",
    "  --help              show this text",
    "  --version           show the version line",
};

void WriteLine(std::FILE* stream, const char* text) {
    std::fputs(text, stream);
    std::fputs("\r\n", stream);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

// A list of a level and finding names, by commas: "4", "illegal_move,
// false_mate_claim", "3,time"; "false_claim" names the three false claims.
bool ReadFailCondition(std::string_view text, FailCondition& condition) {
    condition = FailCondition{};
    if (text.empty()) return false;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view item = text.substr(start, comma - start);
        start = comma + 1;
        FindingKind kind;
        std::int64_t level;
        if (ReadWholeNumber(item, 1, 0, 4, level)) {
            condition.FromLevel = std::min<std::int16_t>(condition.FromLevel, static_cast<std::int16_t>(level));
        } else if (item == "false_claim") {
            for (const FindingKind claim : {FINDING_FALSE_MATE_CLAIM, FINDING_FALSE_DRAW_CLAIM, FINDING_FALSE_FORFEIT})
                condition.Kinds |= 1u << claim;
        } else if (FindingOfIdentifier(item, kind)) {
            condition.Kinds |= 1u << kind;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

CommandLine ParseCommandLine(int count, char** arguments) {
    CommandLine line{COMMAND_RUN, RunSettings{}, {}, {}};
    RunSettings& settings = line.Settings;
    const auto fail = [&](std::string problem) {
        line.Action = COMMAND_BAD_OPTION;
        line.Problem = std::move(problem);
        return line;
    };
    bool help = false, version = false, optionsEnded = false;
    for (int i = 0; i < count; ++i) {
        char* argument = arguments[i];
        const std::string_view text(argument);
        if (optionsEnded || !text.starts_with("--")) {
            line.Positional.push_back(argument);
            continue;
        }
        if (text == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        const bool inlineValue = equals != std::string_view::npos;
        const char* value = inlineValue ? argument + equals + 1 : nullptr;

        const bool takesValue = name == "--threads" || name == "--json" || name == "--html" ||
                                name == "--max-plies" || name == "--comments" || name == "--fail-on";
        const bool flag = name == "--setup" || name == "--help" || name == "--version" || name == "--duplicates";
        if (!takesValue && !flag && name != "--summary") return fail("tarnwick: unknown option " + Quote(name));
        if (flag && inlineValue) return fail("tarnwick: option " + Quote(name) + " takes no value");
        if (takesValue && !inlineValue) {
            if (i + 1 >= count) return fail("tarnwick: option " + Quote(name) + " needs a value");
            value = arguments[++i];
        }

        std::int64_t number = 0;
        if (name == "--setup") {
            settings.Reading.SetUp = true;
        } else if (name == "--duplicates") {
            settings.NoteDuplicates = true;
        } else if (name == "--help") {
            help = true;
        } else if (name == "--version") {
            version = true;
        } else if (name == "--summary") {
            if (!inlineValue) {
                settings.Summary = SUMMARY_TABLE;
            } else if (std::strcmp(value, "csv") == 0) {
                settings.Summary = SUMMARY_CSV;
            } else {
                return fail("tarnwick: option '--summary': bad value " + Quote(value) + " (the only value is csv)");
            }
        } else if (name == "--comments") {
            if (std::strcmp(value, "any") == 0) {
                settings.Reading.Comments = COMMENTS_ANY;
            } else if (std::strcmp(value, "winboard") == 0) {
                settings.Reading.Comments = COMMENTS_WINBOARD;
            } else {
                return fail("tarnwick: option '--comments': bad value " + Quote(value) + " (any or winboard)");
            }
        } else if (name == "--threads") {
            if (!ReadWholeNumber(value, 18, 1, MAX_THREADS, number))
                return fail("tarnwick: option '--threads': bad value " + Quote(value) + " (a whole number from 1 to " +
                            std::to_string(MAX_THREADS) + ")");
            settings.Pipeline.Threads = static_cast<int>(number);
        } else if (name == "--max-plies") {
            if (!ReadWholeNumber(value, 18, 1, 2000000000, number))
                return fail("tarnwick: option '--max-plies': bad value " + Quote(value) +
                            " (a whole number from 1 to 2000000000)");
            settings.Reading.MaxPlies = static_cast<std::int32_t>(number);
        } else if (name == "--fail-on") {
            if (!ReadFailCondition(value, settings.FailOn))
                return fail("tarnwick: option '--fail-on': bad value " + Quote(value) +
                            " (a level from 0 to 4 and finding names, such as 4 or illegal_move,false_claim)");
        } else if (*value == '\0') {
            return fail("tarnwick: option " + Quote(name) + " needs a file name");
        } else if (name == "--json") {
            settings.JsonPath = value;
        } else {
            settings.HtmlPath = value;
        }
    }
    if (help) {
        line.Action = COMMAND_HELP;
    } else if (version) {
        line.Action = COMMAND_VERSION;
    } else if (line.Positional.size() < 2) {
        line.Action = COMMAND_USAGE;
    } else {
        settings.InputName = line.Positional[0];
        settings.ReportPath = line.Positional[1];
        // Arguments after the third are ignored.
        settings.Threshold = line.Positional.size() >= 3 ? ParseWarningThreshold(line.Positional[2]) : 0;
    }
    return line;
}

bool ClaimStandardOutput(RunSettings& settings, std::string& problem) {
    settings.ReportToStandardOutput = NamesStandardOutput(settings.ReportPath);
    settings.JsonToStandardOutput = settings.JsonPath != nullptr && NamesStandardOutput(settings.JsonPath);
    settings.HtmlToStandardOutput = settings.HtmlPath != nullptr && NamesStandardOutput(settings.HtmlPath);
    const char* takers[4];
    int count = 0;
    if (settings.ReportToStandardOutput) takers[count++] = "the report";
    if (settings.JsonToStandardOutput) takers[count++] = "the JSON record";
    if (settings.HtmlToStandardOutput) takers[count++] = "the HTML page";
    if (settings.Summary == SUMMARY_CSV) takers[count++] = "the CSV summary";
    settings.StandardOutputTaken = count > 0;
    if (count <= 1) return true;
    problem = std::string("tarnwick: only one output may go to standard output, but ") + takers[0] + " and " +
              takers[1] + " both do";
    return false;
}

void WriteBanner(std::FILE* stream) {
    WriteLine(stream, "Tarnwick v1.18 - result claim checker for Winboard PGN files");
}

void WriteUsage() {
    for (const char* line : USAGE_LINES) WriteLine(stdout, line);
}

void WriteUsageToStandardError() {
    FlushStandardOutput();
    for (const char* line : USAGE_LINES) WriteLine(stderr, line);
}

void WriteHelp() {
    WriteUsage();
    for (const char* line : OPTION_LINES) WriteLine(stdout, line);
}

std::int16_t ParseWarningThreshold(const char* argument) {
    const char* p = argument;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';

    const bool hex = *p == '$';
    if (hex) ++p;
    const int base = hex ? 16 : 10;
    // Decimal values may reach -2^31; hexadecimal ones are non-negative
    // numbers and must fit below 2^31 whatever their sign.
    const std::int64_t limit = (!hex && negative) ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    int digits = 0;
    for (; *p != '\0'; ++p, ++digits) {
        const int value = hex ? HexDigitValue(*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
        if (value < 0) return 0;
        magnitude = magnitude * base + value;
        if (magnitude > limit) return 0;
    }
    if (digits == 0) return 0;
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFF));
}
