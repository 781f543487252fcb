#include "pgn/tag_section.h"

#include <cstring>
#include <string>


namespace {

// The characters between the first double quote and the next one; empty
// when the value is not closed.
std::string_view QuotedValue(std::string_view line) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) return {};
    return line.substr(open + 1, close - open - 1);
}

ResultCode ResultOfTag(std::string_view line) {
    if (line.find("1/2") != line.npos) return RESULT_DRAW;
    if (line.find("0-1") != line.npos) return RESULT_BLACK_WINS;
    if (line.find("1-0") != line.npos) return RESULT_WHITE_WINS;
    return RESULT_UNFINISHED;
}

// The tags of a set-up game, read only with --setup; kept out of line so
// that the common path stays small. True when a SetUp tag of "0" was read.
[[gnu::noinline]] bool ReadSetUpTag(GameRecord& game, std::string_view line) {
    if (line.starts_with("[FEN ")) {
        StoreText(game.FenTag, QuotedValue(line));
        game.HasFenTag = true;
    } else if (line.starts_with("[SetUp ")) {
        return QuotedValue(line) == "0";
    } else if (line.starts_with("[Variant ")) {
        StoreText(game.VariantTag, QuotedValue(line));
        game.HasVariantTag = true;
    }
    return false;
}

void StoreTagValue(GameRecord& game, RecordTag tag, std::string_view value) {
    StoreText(game.RecordTags[tag], value);
    game.HasRecordTag[tag] = true;
}

// The value of a tag whose name ends at `nameEnd`: its text between the
// quotes, with the escapes \" and \\ read as the characters they stand
// for (in `unescaped`, only when there are any).
std::string_view EscapedValue(std::string_view line, std::size_t nameEnd, std::string& unescaped) {
    std::size_t open = nameEnd;
    while (open < line.size() && line[open] != '"') ++open;
    bool escaped = false;
    std::size_t close = open + 1;
    for (; close < line.size() && line[close] != '"'; ++close) {
        if (line[close] == '\\' && close + 1 < line.size()) {
            escaped = true;
            ++close;  // an escaped quote does not close the value
        }
    }
    if (close >= line.size()) return {};  // not closed
    const std::string_view value = line.substr(open + 1, close - open - 1);
    if (!escaped) return value;
    unescaped.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == '"' || value[i + 1] == '\\')) ++i;
        unescaped += value[i];
    }
    return unescaped;
}

// A player's value read whole, into `whole`, when it has an escape and so
// reads otherwise than up to its first quote; false, with nothing stored,
// when it has none.
[[gnu::noinline]] bool ReadWholeName(Text& whole, std::string_view line, std::string_view name, bool oneTag) {
    if (line.find('\\') == std::string_view::npos) return false;
    const std::size_t at = oneTag ? 0 : line.find(name);
    std::string unescaped;
    StoreText(whole, EscapedValue(line, at + name.size(), unescaped));
    return true;
}

constexpr std::string_view RECORD_TAG_NAMES[RECORD_TAG_COUNT] = {
    "Event", "Site", "Date", "Round", "TimeControl", "Termination", "UTCDate", "UTCTime", "GameId",
    "TerminationDetails"};

// The wanted tags of the game's record (a bit for each), kept out of line:
// most runs read none. A line of one tag names it at its start; a line of
// several may name any of them anywhere.
[[gnu::noinline]] void ReadRecordTags(GameRecord& game, std::string_view line, std::uint16_t wanted, bool oneTag) {
    std::string unescaped;
    if (oneTag) {
        // The first letter of the name tells which it may be.
        if (line.size() < 2) return;
        std::uint16_t candidates;
        switch (line[1]) {
            case 'E': candidates = 1 << TAG_EVENT; break;
            case 'S': candidates = 1 << TAG_SITE; break;
            case 'D': candidates = 1 << TAG_DATE; break;
            case 'R': candidates = 1 << TAG_ROUND; break;
            case 'T': candidates = 1 << TAG_TIME_CONTROL | 1 << TAG_TERMINATION | 1 << TAG_TERMINATION_DETAILS; break;
            case 'U': candidates = 1 << TAG_UTC_DATE | 1 << TAG_UTC_TIME; break;
            case 'G': candidates = 1 << TAG_GAME_ID; break;
            default: return;
        }
        for (candidates &= wanted; candidates != 0; candidates &= static_cast<std::uint16_t>(candidates - 1)) {
            const int tag = __builtin_ctz(candidates);
            const std::string_view name = RECORD_TAG_NAMES[tag];
            if (line.size() > name.size() + 1 && line.compare(1, name.size(), name) == 0 && line[name.size() + 1] == ' ') {
                StoreTagValue(game, static_cast<RecordTag>(tag), EscapedValue(line, name.size() + 1, unescaped));
                return;
            }
        }
        return;
    }
    for (int tag = 0; tag < RECORD_TAG_COUNT; ++tag) {
        if ((wanted >> tag & 1) == 0) continue;
        const std::string name = "[" + std::string(RECORD_TAG_NAMES[tag]) + " ";
        const std::size_t at = line.find(name);
        if (at != std::string_view::npos)
            StoreTagValue(game, static_cast<RecordTag>(tag), EscapedValue(line, at + name.size(), unescaped));
    }
}

// Under the runners' rule: after blank lines that end a section before any
// movetext, whether another tag line follows, which goes on with the same
// section (as ChessBase exports can write it): a game has movetext, or at
// least its result. The blank lines are passed (`passed` says whether there
// were any).
[[gnu::noinline]] bool SectionGoesOn(CharSource& source, bool& passed) {
    while (!source.EndOfInput && (source.EndOfLine || CurrentChar(source) == ' ' || CurrentChar(source) == '\t')) {
        passed = true;
        if (source.EndOfLine)
            ReadLine(source);
        else
            NextChar(source);
    }
    return !source.EndOfInput && CurrentChar(source) == '[';
}

}  // namespace

bool ReadTagSection(GameReading& reading) {
    CharSource& source = reading.Source;
    GameRecord& game = reading.Game;
    while (!source.EndOfInput && CurrentChar(source) != '[') ReadLine(source);
    if (source.EndOfInput) return false;
    game.HasWhiteTag = game.HasBlackTag = game.HasResultTag = false;
    game.WhiteEscaped = game.BlackEscaped = false;
    game.FenTagNotRead = false;
    game.HasFenTag = game.HasVariantTag = false;
    std::memset(game.HasRecordTag, 0, sizeof game.HasRecordTag);
    game.Offset = InputOffset(source);
    const ReadOptions& options = reading.Options;
    const bool runners = options.Comments == COMMENTS_ANY;
    const std::uint16_t wanted = static_cast<std::uint16_t>(options.RecordTags | (runners ? REASON_TAGS : 0));
    // A SetUp tag of "0" says the FEN tag, wherever it stands, is not used.
    bool setUpOff = false;
    // Under the runners' rule a blank line may interrupt the section; a
    // section followed by blank lines is a game, even at the input's end.
    bool blankLinesAfter = false;
    for (;;) {
        while (CurrentChar(source) == '[') {
            const std::string_view line = ReadLine(source);
            if (line.find('"') == line.npos) continue;
            // A tag name counts wherever it stands in the line; in a line with
            // no second "[" that is at its start.
            const bool oneTag = line.find('[', 1) == line.npos;
            const auto names = [&](std::string_view name) {
                return oneTag ? line.starts_with(name) : line.find(name) != line.npos;
            };
            if (names("[White ")) {
                StoreText(game.WhiteName, QuotedValue(line));
                game.HasWhiteTag = true;
                if (options.WholeNames) game.WhiteEscaped = ReadWholeName(game.WhiteWhole, line, "[White ", oneTag);
            } else if (names("[Black ")) {
                StoreText(game.BlackName, QuotedValue(line));
                game.HasBlackTag = true;
                if (options.WholeNames) game.BlackEscaped = ReadWholeName(game.BlackWhole, line, "[Black ", oneTag);
            } else if (names("[Result")) {
                game.HeaderResult = ResultOfTag(line);
                game.HasResultTag = true;
            } else if (options.SetUp && ReadSetUpTag(game, line)) {
                setUpOff = true;
            } else if (!options.SetUp && line.starts_with("[FEN ")) {
                game.FenTagNotRead = true;
            } else if (wanted != 0) {
                ReadRecordTags(game, line, wanted, oneTag);
            }
        }
        blankLinesAfter = false;
        if (!runners || !SectionGoesOn(source, blankLinesAfter)) break;
    }
    if (setUpOff) game.HasFenTag = false;
    return !source.EndOfInput || blankLinesAfter;
}
