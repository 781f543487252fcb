/*
 * Turns the argument list into one action with its settings, and writes the banner, usage and help
 * texts. Options are applied to a separate OptionSettings as they are met, while other arguments
 * are gathered in order; only after the whole line has parsed are the settings copied out and the
 * action chosen. The first bad option ends the parse. The help is built from the same option rows
 * that the parser looks names up in.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "cli/options.h"
#include "cli/version.h"
#include "common/quoted.h"
#include "output/standard_output.h"

namespace {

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

// The help's column of option names, and where their words begin.
constexpr std::size_t HELP_INDENT = 2;
constexpr std::size_t HELP_WORDS_AT = 22;

void WriteLine(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputs("\r\n", stream);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

CommandLine ParseCommandLine(int count, char** arguments) {
    CommandLine line{COMMAND_RUN, RunSettings{}, {}, {}};
    OptionSettings options;
    // Returns a copy of the line as it stands; its Settings are still the defaults, since they are
    // filled only after the loop.
    const auto fail = [&](std::string problem) {
        line.Action = COMMAND_BAD_OPTION;
        line.Problem = "tarnwick: " + std::move(problem);
        return line;
    };
    bool optionsEnded = false;
    for (int i = 0; i < count; ++i) {
        char* argument = arguments[i];
        const std::string_view text(argument);
        // A single dash does not make an option, so a threshold of "-1" stays positional.
        if (optionsEnded || !text.starts_with("--")) {
            line.Positional.push_back(argument);
            continue;
        }
        if (text == "--") {
            optionsEnded = true;
            continue;
        }
        // Only the first '=' splits, so a value may hold more of them. Without one, `equals` is
        // npos and the name is the whole argument, dashes included.
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        const bool inlineValue = equals != std::string_view::npos;
        const char* value = inlineValue ? argument + equals + 1 : nullptr;

        const OptionRow* option = FindOption(name);
        if (option == nullptr) return fail("unknown option " + Quoted(name));
        if (option->Value == OptionValue::NONE && inlineValue)
            return fail("option " + Quoted(name) + " takes no value");
        if (option->Value == OptionValue::REQUIRED && !inlineValue) {
            if (i + 1 >= count) return fail("option " + Quoted(name) + " needs a value");
            // The next argument is taken whatever it looks like, even if it starts with "--", and
            // skipping it here keeps it out of the positional ones.
            value = arguments[++i];
        }
        // This reads through `value`, which is null for an option given without one, so a row with
        // NamesFile set must also require a value.
        if (option->NamesFile && *value == '\0') return fail("option " + Quoted(name) + " needs a file name");
        std::string why;
        if (!option->Apply(options, value, why))
            return fail("option " + Quoted(name) + ": bad value " + Quoted(value) + " (" + why + ")");
    }
    // Help comes before version, and both before the count of file names. A bad option anywhere
    // before "--" still overrides them, because it has already returned from the loop.
    RunSettings& settings = line.Settings = options.Run;
    if (options.Help) {
        line.Action = COMMAND_HELP;
    } else if (options.Version) {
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

void WriteBanner(std::FILE* stream) {
    WriteLine(stream, "Tarnwick v" TARNWICK_VERSION " - result claim checker for Winboard PGN files");
}

void WriteUsage() {
    for (const char* line : USAGE_LINES) WriteLine(stdout, line);
}

void WriteUsageToStandardError() {
    // What was already written to standard output goes out first, so the two streams keep their
    // order when they share a terminal.
    FlushStandardOutput();
    for (const char* line : USAGE_LINES) WriteLine(stderr, line);
}

void WriteHelp() {
    WriteUsage();
    WriteLine(stdout, "");
    WriteLine(stdout, "Options (anywhere on the line; -- ends them):");
    for (const OptionRow& option : Options()) {
        std::string line(HELP_INDENT, ' ');
        line += option.Shown;
        std::string_view words = option.Help;
        // The first pass runs even with no help words, so the option's name is still printed;
        // later passes start from an empty line and are padded to the same column.
        for (bool first = true; first || !words.empty(); first = false) {
            const std::size_t end = std::min(words.find('\n'), words.size());
            // At least one space follows the name: a line of 10 characters is padded to 22, one of
            // 27 to 28, which pushes its words to the right.
            line.resize(std::max(line.size() + 1, HELP_WORDS_AT), ' ');
            line += words.substr(0, end);
            WriteLine(stdout, line);
            // The last line has no newline after it, so `end + 1` would pass the end of the words
            // without this bound.
            words.remove_prefix(std::min(end + 1, words.size()));
            line.clear();
        }
    }
}

// Accepts leading spaces, one sign, then decimal digits or '$' and hexadecimal ones: "-$10" is
// -16. Anything else, trailing characters included, makes the whole argument 0.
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
        // Checking after each digit keeps the magnitude below 2^31 or at it before the next
        // multiplication, so the 64-bit sum cannot overflow however long the text is.
        if (magnitude > limit) return 0;
    }
    if (digits == 0) return 0;
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Only the low 16 bits are kept, so large values wrap instead of being clamped: 70000 becomes
    // 4464 and 32768 becomes -32768.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFF));
}
