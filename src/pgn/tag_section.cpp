#include "pgn/tag_section.h"

#include "common/game_record.h"
#include "common/run_settings.h"
#include "pgn/char_source.h"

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
[[gnu::noinline]] bool ReadSetUpTag(std::string_view line) {
    if (line.starts_with("[FEN ")) {
        StoreText(Game.FenTag, QuotedValue(line));
        Game.HasFenTag = true;
    } else if (line.starts_with("[SetUp ")) {
        return QuotedValue(line) == "0";
    } else if (line.starts_with("[Variant ")) {
        StoreText(Game.VariantTag, QuotedValue(line));
        Game.HasVariantTag = true;
    }
    return false;
}

}  // namespace

bool ReadTagSection() {
    while (!Source.EndOfInput && CurrentChar() != '[') ReadLine();
    if (Source.EndOfInput) return false;
    Game.HasWhiteTag = Game.HasBlackTag = Game.HasResultTag = false;
    Game.HasFenTag = Game.HasVariantTag = false;
    Game.Offset = InputOffset();
    // A SetUp tag of "0" says the FEN tag, wherever it stands, is not used.
    bool setUpOff = false;
    while (CurrentChar() == '[') {
        const std::string_view line = ReadLine();
        if (line.find('"') == line.npos) continue;
        // A tag name counts wherever it stands in the line; in a line with
        // no second "[" that is at its start.
        const bool oneTag = line.find('[', 1) == line.npos;
        const auto names = [&](std::string_view name) {
            return oneTag ? line.starts_with(name) : line.find(name) != line.npos;
        };
        if (names("[White ")) {
            StoreText(Game.WhiteName, QuotedValue(line));
            Game.HasWhiteTag = true;
        } else if (names("[Black ")) {
            StoreText(Game.BlackName, QuotedValue(line));
            Game.HasBlackTag = true;
        } else if (names("[Result")) {
            Game.HeaderResult = ResultOfTag(line);
            Game.HasResultTag = true;
        } else if (Settings.SetUp) {
            setUpOff = ReadSetUpTag(line) || setUpOff;
        }
    }
    if (setUpOff) Game.HasFenTag = false;
    return !Source.EndOfInput;
}
