/*
 * Turns the arguments into Settings, Parallel and Command, and writes the banner and the help
 * texts. ParseCommandLine has to run first, since ClaimStandardOutput works from what it stored.
 * Option errors are not printed here but handed back as a message for the caller. The third
 * argument stays text until CheckFile passes it to ParseWarningThreshold. Command and Settings are
 * thread-local, so another thread has its own copies and does not see what was parsed on this one.
 */
#include "driver/command_line.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/run_settings.h"
#include "driver/output_paths.h"
#include "driver/parallel_run.h"
#include "driver/standard_output.h"

constinit thread_local CommandLine Command{};
constinit thread_local RunSettings Settings{};

namespace {

constexpr int MAX_THREADS = 1024;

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
    "  --html FILE         write a page with a board for every reported game to FILE",
    "  --max-plies N       stop replaying a game after N plies (default 1000000)",
    "  --help              show this text",
    "  --version           show the version line",
};

// Lines end in CR LF on every platform, and the text passed in must not bring its own line end.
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

// A whole number from `least` to `most`, digits only; false otherwise.
bool ParseCount(std::string_view text, std::int64_t least, std::int64_t most, std::int64_t& value) {
    // Eighteen digits stay below 10^18, which fits a signed 64-bit number, so the loop cannot
    // overflow. Leading zeros count towards the length: "0004" gives 4, but nineteen zeros are
    // refused.
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= least && value <= most;
}

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

CommandAction ParseCommandLine(int count, char** arguments, std::string& problem) {
    Settings = RunSettings{};
    int positional = 0;
    bool help = false, version = false, optionsEnded = false;
    for (int i = 0; i < count; ++i) {
        char* argument = arguments[i];
        const std::string_view text(argument);
        if (optionsEnded || !text.starts_with("--")) {
            // `positional` never runs ahead of `i`, so this overwrites only slots already read. In
            // "--threads 4 a.pgn b.res" the names move from places 2 and 3 to 0 and 1.
            arguments[positional++] = argument;
            continue;
        }
        if (text == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        const bool inlineValue = equals != std::string_view::npos;
        // Points into the argument itself, and the JSON and HTML paths keep such pointers, so the
        // argument strings must outlive Settings.
        const char* value = inlineValue ? argument + equals + 1 : nullptr;

        const bool takesValue = name == "--threads" || name == "--json" || name == "--html" || name == "--max-plies";
        const bool flag = name == "--setup" || name == "--help" || name == "--version";
        // --summary belongs to neither group because its value is optional and must follow an
        // equals sign. In "--summary csv" the second word is a positional argument.
        if (!takesValue && !flag && name != "--summary") {
            problem = "tarnwick: unknown option " + Quote(name);
            return COMMAND_BAD_OPTION;
        }
        if (flag && inlineValue) {
            problem = "tarnwick: option " + Quote(name) + " takes no value";
            return COMMAND_BAD_OPTION;
        }
        if (takesValue && !inlineValue) {
            if (i + 1 >= count) {
                problem = "tarnwick: option " + Quote(name) + " needs a value";
                return COMMAND_BAD_OPTION;
            }
            // The next argument is taken whatever it looks like, even with "--" in front, and the
            // loop does not see it again.
            value = arguments[++i];
        }

        std::int64_t number = 0;
        if (name == "--setup") {
            Settings.SetUp = true;
        } else if (name == "--help") {
            help = true;
        } else if (name == "--version") {
            version = true;
        } else if (name == "--summary") {
            if (!inlineValue) {
                Settings.Summary = SUMMARY_TABLE;
            } else if (std::strcmp(value, "csv") == 0) {
                Settings.Summary = SUMMARY_CSV;
            } else {
                problem = "tarnwick: option '--summary': bad value " + Quote(value) + " (the only value is csv)";
                return COMMAND_BAD_OPTION;
            }
        } else if (name == "--threads") {
            if (!ParseCount(value, 1, MAX_THREADS, number)) {
                problem = "tarnwick: option '--threads': bad value " + Quote(value) + " (a whole number from 1 to " +
                          std::to_string(MAX_THREADS) + ")";
                return COMMAND_BAD_OPTION;
            }
            Settings.Threads = static_cast<int>(number);
        } else if (name == "--max-plies") {
            // The upper bound fits a signed 32-bit number, so the cast below loses nothing.
            if (!ParseCount(value, 1, 2000000000, number)) {
                problem = "tarnwick: option '--max-plies': bad value " + Quote(value) +
                          " (a whole number from 1 to 2000000000)";
                return COMMAND_BAD_OPTION;
            }
            // As with the other options that take a value, a repeated option overwrites the
            // earlier one.
            Settings.MaxPlies = static_cast<std::int32_t>(number);
        } else if (*value == '\0') {
            // Only --json and --html get this far, so the check for an empty name covers both.
            problem = "tarnwick: option " + Quote(name) + " needs a file name";
            return COMMAND_BAD_OPTION;
        } else if (name == "--json") {
            Settings.JsonPath = value;
        } else {
            Settings.HtmlPath = value;
        }
    }
    Command.Count = positional;
    Command.Arguments = arguments;
    Parallel.Threads = Settings.Threads;
    // Help wins over version, and both over the count of file names, so they work without any. A
    // bad option anywhere before "--" has already returned.
    if (help) return COMMAND_HELP;
    if (version) return COMMAND_VERSION;
    return positional < 2 ? COMMAND_USAGE : COMMAND_RUN;
}

bool ClaimStandardOutput(std::string& problem) {
    Settings.ReportToStandardOutput = Command.Count >= 2 && NamesStandardOutput(Command.Arguments[1]);
    Settings.JsonToStandardOutput = Settings.JsonPath != nullptr && NamesStandardOutput(Settings.JsonPath);
    Settings.HtmlToStandardOutput = Settings.HtmlPath != nullptr && NamesStandardOutput(Settings.HtmlPath);
    // Room for the four outputs that can claim it. The summary table is not one of them, because
    // CheckFile moves it to standard error when standard output is taken.
    const char* takers[4];
    int count = 0;
    if (Settings.ReportToStandardOutput) takers[count++] = "the report";
    if (Settings.JsonToStandardOutput) takers[count++] = "the JSON record";
    if (Settings.HtmlToStandardOutput) takers[count++] = "the HTML page";
    if (Settings.Summary == SUMMARY_CSV) takers[count++] = "the CSV summary";
    Settings.StandardOutputTaken = count > 0;
    if (count <= 1) return true;
    // Names the first two takers only, even when three or four collide.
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
    // Keeps what was already written to standard output ahead of this text when both end up in the
    // same place.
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
        // Any stray character gives 0, a blank after the digits included.
        if (value < 0) return 0;
        magnitude = magnitude * base + value;
        // Testing after each digit keeps the magnitude below 2^31 + 1 before the next
        // multiplication, so a long argument cannot overflow 64 bits.
        if (magnitude > limit) return 0;
    }
    // A lone sign or "$" ends here, as does an empty argument.
    if (digits == 0) return 0;
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Going through unsigned types keeps the low 16 bits: "70000" gives 70000 - 65536 = 4464,
    // "40000" gives -25536, and "-1" stays -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFF));
}
