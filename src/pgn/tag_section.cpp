#include "pgn/tag_section.h"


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

}  // namespace

bool ReadTagSection(GameReading& reading) {
    CharSource& source = reading.Source;
    GameRecord& game = reading.Game;
    while (!source.EndOfInput && CurrentChar(source) != '[') ReadLine(source);
    if (source.EndOfInput) return false;
    game.HasWhiteTag = game.HasBlackTag = game.HasResultTag = false;
    game.HasFenTag = game.HasVariantTag = game.HasTerminationTag = false;
    game.Offset = InputOffset(source);
    // A SetUp tag of "0" says the FEN tag, wherever it stands, is not used.
    bool setUpOff = false;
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
        } else if (names("[Black ")) {
            StoreText(game.BlackName, QuotedValue(line));
            game.HasBlackTag = true;
        } else if (names("[Result")) {
            game.HeaderResult = ResultOfTag(line);
            game.HasResultTag = true;
        } else if (reading.Options.SetUp && ReadSetUpTag(game, line)) {
            setUpOff = true;
        } else if (reading.Options.Comments == COMMENTS_ANY && line.starts_with("[Termination ")) {
            StoreText(game.TerminationTag, QuotedValue(line));
            game.HasTerminationTag = true;
        }
    }
    if (setUpOff) game.HasFenTag = false;
    return !source.EndOfInput;
}
