/*
 * Looks for games in a byte buffer by two tests: a line-by-line scan for a tag pair, which stops
 * at the first one found, and, only if that finds none, a trial replay of one move. The scan
 * covers the whole buffer, while the replay starts at a single place past the leading escapes, on
 * a reading state made for that call.
 */
#include "pgn/game_text.h"

#include <cstring>
#include <memory>

#include "pgn/game_reading.h"
#include "pgn/movetext.h"

namespace {

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }
bool IsNameChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The line [from, to) is a tag pair: "[", a name, blanks, a quoted value
// (with \" and \\ inside), blanks, "]".
bool IsTagPairLine(const unsigned char* line, std::size_t size) {
    std::size_t at = 0;
    // The shortest line that passes is five bytes, [A""], since the blanks may be missing; the
    // size test also makes line[1] readable.
    if (size < 5 || line[at++] != '[' || !IsNameChar(line[at])) return false;
    while (at < size && IsNameChar(line[at])) ++at;
    while (at < size && IsBlank(line[at])) ++at;
    if (at >= size || line[at++] != '"') return false;
    // A backslash as the last byte carries the index past the end, which the next test rejects.
    for (; at < size && line[at] != '"'; ++at)
        if (line[at] == '\\') ++at;
    if (at >= size) return false;
    ++at;
    while (at < size && IsBlank(line[at])) ++at;
    return at < size && line[at] == ']';
}

bool HasTagPairLine(const unsigned char* bytes, std::size_t count) {
    for (std::size_t start = 0; start < count;) {
        std::size_t end = start;
        while (end < count && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        if (IsTagPairLine(bytes + start, end - start)) return true;
        // Between "\r" and "\n" this yields an empty line, which the size test turns down.
        start = end + 1;
    }
    return false;
}

// After a byte-order mark and "%" lines: where movetext would begin.
std::size_t MovetextStart(const unsigned char* bytes, std::size_t count) {
    std::size_t at = count >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    for (;;) {
        std::size_t first = at;
        while (first < count && (IsBlank(bytes[first]) || bytes[first] == '\n' || bytes[first] == '\r')) ++first;
        // Blanks before "%" are skipped too; with nothing left this returns count.
        if (first >= count || bytes[first] != '%') return first;
        at = first;
        while (at < count && bytes[at] != '\n' && bytes[at] != '\r') ++at;
    }
}

bool ReplaysAMove(const unsigned char* bytes, std::size_t count) {
    const std::size_t start = MovetextStart(bytes, count);
    if (start >= count) return false;
    const auto reading = std::make_unique<GameReading>();
    ReadOptions options;
    // Under the Winboard rule a comment before the first move could end the movetext.
    options.Comments = COMMENTS_ANY;
    options.MaxPlies = 1;
    StartGameReading(*reading, options);
    OpenMemoryCharSource(reading->Source, bytes + start, static_cast<std::int64_t>(count - start));
    ReadMovetext(*reading);
    const GameRecord& game = reading->Game;
    // A lone ply whose token was rejected is no move played.
    const bool played = game.PlyCount > 0 && !(game.PlyCount == 1 && game.RejectedLastToken);
    ReleasePositionHistory(reading->History);
    return played;
}

}  // namespace

bool TextHoldsGames(const unsigned char* bytes, std::size_t count) {
    return HasTagPairLine(bytes, count) || ReplaysAMove(bytes, count);
}
