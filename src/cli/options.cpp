/*
 * Turns an option's name and value into fields of OptionSettings, through a table whose rows each
 * point to a handler. A caller finds the row with FindOption, hands its handler the value and,
 * when that returns false, has in `why` a phrase for what the value must be. Handlers share
 * nothing but the settings they write, so options may come in any order, and one given twice keeps
 * the later value. Handlers of options without a value ignore theirs; those of REQUIRED rows use
 * it without a null check.
 */
#include "cli/options.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/whole_number.h"

namespace {

constexpr int MAX_THREADS = 1024;
// Below 2147483647, the largest signed 32-bit number, so the cast in ApplyMaxPlies keeps the value
// whole.
constexpr std::int64_t MOST_PLIES = 2000000000;

// A list of a level and finding names, by commas: "4", "illegal_move,
// false_mate_claim", "3,time"; "false_claim" names the three false claims.
bool ReadGameCondition(std::string_view text, GameCondition& condition) {
    // Starting afresh makes a second --select or --fail-on replace the first rather than add to
    // it. Items then go straight into the caller's object, so after a false return it may hold the
    // part of the list before the bad item.
    condition = GameCondition{};
    if (text.empty()) return false;
    // The `<=` gives a trailing comma an item of its own: "4," leaves start at 2, the text's size,
    // and a second pass looks at an empty item. Plain "4" also leaves start at 2, but past its
    // size of 1, and the loop ends.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view item = text.substr(start, comma - start);
        start = comma + 1;
        FindingKind kind;
        std::int64_t level;
        // One digit at most, so "04" is no level and is tried as a name instead.
        if (ReadWholeNumber(item, 1, 0, 4, level)) {
            // Levels only ever lower the bound, so their order does not matter: after "3,1" or
            // "1,3" it is at most 1.
            condition.FromLevel = std::min<std::int16_t>(condition.FromLevel, static_cast<std::int16_t>(level));
        } else if (item == "false_claim") {
            for (const FindingRow& row : FINDINGS)
                if (row.FalseClaim) condition.Kinds |= 1u << row.Kind;
        } else if (FindingOfIdentifier(item, kind)) {
            // One bit for each kind, so a name given twice, or again through "false_claim",
            // changes nothing. The shift needs kind numbers below the width of an unsigned int.
            condition.Kinds |= 1u << kind;
        } else {
            return false;
        }
    }
    return true;
}

bool ApplySetUp(OptionSettings& settings, const char*, std::string&) {
    settings.Run.Reading.SetUp = true;
    return true;
}

bool ApplyThreads(OptionSettings& settings, const char* value, std::string& why) {
    std::int64_t number;
    // Eighteen digits cannot overflow 64 bits, so the range test sees the true number: "0" and
    // "1025" fail there, "+4" at its sign.
    if (!ReadWholeNumber(value, 18, 1, MAX_THREADS, number)) {
        why = "a whole number from 1 to " + std::to_string(MAX_THREADS);
        return false;
    }
    settings.Run.Pipeline.Threads = static_cast<int>(number);
    return true;
}

// Accepts any text, so an empty name is not refused here; the row's NamesFile flag is what tells
// the caller to look for one.
bool ApplyJson(OptionSettings& settings, const char* value, std::string&) {
    settings.Run.JsonPath = value;
    return true;
}

// A table for people, or with "=csv" one for spreadsheets.
template <typename Form>
bool ReadTableForm(const char* value, Form table, Form csv, Form& form, std::string& why) {
    // The null test must come first, since strcmp may not be given null. An empty value is not
    // null and is refused like any word but csv.
    if (value != nullptr && std::strcmp(value, "csv") != 0) {
        why = "the only value is csv";
        return false;
    }
    form = value == nullptr ? table : csv;
    return true;
}

bool ApplySummary(OptionSettings& settings, const char* value, std::string& why) {
    return ReadTableForm(value, SUMMARY_TABLE, SUMMARY_CSV, settings.Run.Summary, why);
}

bool ApplyRatings(OptionSettings& settings, const char* value, std::string& why) {
    return ReadTableForm(value, RATINGS_TABLE, RATINGS_CSV, settings.Run.Ratings, why);
}

bool ApplyAnchor(OptionSettings& settings, const char* value, std::string& why) {
    // Looks at the first character, so the value must not be null; the option's row is REQUIRED
    // for that reason.
    if (*value == '\0') {
        why = "a player's name";
        return false;
    }
    settings.Run.Anchor = value;
    return true;
}

bool ApplyComments(OptionSettings& settings, const char* value, std::string& why) {
    // The words must match exactly, in lower case; after any other word the rule set before
    // stands.
    if (std::strcmp(value, "any") == 0) {
        settings.Run.Reading.Comments = COMMENTS_ANY;
    } else if (std::strcmp(value, "winboard") == 0) {
        settings.Run.Reading.Comments = COMMENTS_WINBOARD;
    } else {
        why = "any or winboard";
        return false;
    }
    return true;
}

bool ApplyHtml(OptionSettings& settings, const char* value, std::string&) {
    settings.Run.HtmlPath = value;
    return true;
}

bool ApplyMaxPlies(OptionSettings& settings, const char* value, std::string& why) {
    std::int64_t number;
    if (!ReadWholeNumber(value, 18, 1, MOST_PLIES, number)) {
        why = "a whole number from 1 to " + std::to_string(MOST_PLIES);
        return false;
    }
    settings.Run.Reading.MaxPlies = static_cast<std::int32_t>(number);
    return true;
}

bool ApplyDuplicates(OptionSettings& settings, const char*, std::string&) {
    settings.Run.NoteDuplicates = true;
    return true;
}

// --fail-on and --select name their games alike.
bool ReadGameConditionValue(const char* value, GameCondition& condition, std::string& why) {
    if (ReadGameCondition(value, condition)) return true;
    why = "a level from 0 to 4 and finding names, such as 4 or illegal_move,false_claim";
    return false;
}

bool ApplyFailOn(OptionSettings& settings, const char* value, std::string& why) {
    return ReadGameConditionValue(value, settings.Run.FailOn, why);
}

bool ApplyWritePgn(OptionSettings& settings, const char* value, std::string&) {
    settings.Run.PgnPath = value;
    return true;
}

bool ApplySelect(OptionSettings& settings, const char* value, std::string& why) {
    // Set before the value is read, so the flag is true even when the condition is refused.
    settings.Run.SelectsGames = true;
    return ReadGameConditionValue(value, settings.Run.Select, why);
}

bool ApplyHelp(OptionSettings& settings, const char*, std::string&) {
    settings.Help = true;
    return true;
}

bool ApplyVersion(OptionSettings& settings, const char*, std::string&) {
    settings.Version = true;
    return true;
}

// In the order the help lists them.
constexpr OptionRow OPTIONS[] = {
    {"--setup", OptionValue::NONE, false, "--setup", "replay games with a FEN tag from that position", ApplySetUp},
    {"--threads", OptionValue::REQUIRED, false, "--threads N",
     "check on N threads (1: one thread; default: every core)", ApplyThreads},
    {"--json", OptionValue::REQUIRED, true, "--json FILE", "write one JSON line for every game to FILE", ApplyJson},
    {"--summary", OptionValue::OPTIONAL, false, "--summary[=csv]", "print a table per player and per kind of finding",
     ApplySummary},
    {"--ratings", OptionValue::OPTIONAL, false, "--ratings[=csv]",
     "print Elo by player pairs and a rating list, by the analysed\n"
     "results and by the Result tags",
     ApplyRatings},
    {"--anchor", OptionValue::REQUIRED, false, "--anchor NAME", "hold NAME at 0 in the rating list (default: the mean)",
     ApplyAnchor},
    {"--comments", OptionValue::REQUIRED, false, "--comments RULE",
     "any: replay through every comment, as match runners write\n"
     "them; winboard (the default): a text comment ends the moves",
     ApplyComments},
    {"--html", OptionValue::REQUIRED, true, "--html FILE", "write a page with a board for every reported game to FILE",
     ApplyHtml},
    {"--max-plies", OptionValue::REQUIRED, false, "--max-plies N",
     "stop replaying a game after N plies (default 1000000)", ApplyMaxPlies},
    {"--duplicates", OptionValue::NONE, false, "--duplicates",
     "report each game that repeats an earlier one, with a note", ApplyDuplicates},
    {"--fail-on", OptionValue::REQUIRED, false, "--fail-on WHAT",
     "exit with status 3 when a game is at or above a level (0 to 4)\n"
     "or of a named finding (illegal_move,false_claim,...)",
     ApplyFailOn},
    {"--write-pgn", OptionValue::REQUIRED, true, "--write-pgn FILE",
     "write every game once to FILE, with its finding, the results\n"
     "the analysis decides and the claims kept in tags",
     ApplyWritePgn},
    {"--select", OptionValue::REQUIRED, false, "--select WHAT",
     "write only the games of a level or finding (as --fail-on)", ApplySelect},
    {"--help", OptionValue::NONE, false, "--help", "show this text", ApplyHelp},
    {"--version", OptionValue::NONE, false, "--version", "show the version line", ApplyVersion},
};

}  // namespace

// The table has static storage, so this view and the rows FindOption returns stay good for the
// whole run.
std::span<const OptionRow> Options() { return OPTIONS; }

// Compares whole names: an abbreviation is not found, nor is "--threads=4", so the caller must cut
// the name off at the "=" first.
const OptionRow* FindOption(std::string_view name) {
    for (const OptionRow& row : OPTIONS)
        if (row.Name == name) return &row;
    return nullptr;
}
