#include "analysis/forfeit.h"

#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/san_reader.h"

namespace {

constexpr std::string_view FORFEIT_PHRASES[] = {"makes an illegal move: ", "Forfeit due to illegal move: ",
                                                "Forfeit due to invalid move: "};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The square "e4" names, or NO_SQUARE.
int SquareOf(std::string_view text) {
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return NO_SQUARE;
    return (text[0] - 'a') + 8 * ('8' - text[1]);
}

// Coordinates that take the king onto a rook of its own: castling towards
// that rook, as Chess960 runners write it.
bool IsCastlingOntoRook(const Position& pos, std::string_view text) {
    if (text.size() != 4) return false;
    const int from = SquareOf(text.substr(0, 2)), to = SquareOf(text.substr(2, 2));
    if (from == NO_SQUARE || to == NO_SQUARE || RowOf(from) != RowOf(to)) return false;
    const int sign = pos.Side == WHITE ? 1 : -1;
    if (pos.Board[from] != sign * KING || pos.Board[to] != sign * ROOK) return false;
    // The castling towards that rook has the king end on the g- or c-file.
    const int kingTarget = FileOf(to) > FileOf(from) ? 6 : 2;
    for (int i = 0; i < pos.MoveCount; ++i) {
        const Move& move = pos.MoveList[i];
        if ((move.Flags & MOVE_CASTLE) && move.From == from && FileOf(move.To) == kingTarget) return true;
    }
    return false;
}

bool NamesLegalMove(const Position& pos, std::string_view text) {
    return !text.empty() && (ParseSan(pos, text) >= 0 || IsCastlingOntoRook(pos, text));
}

}  // namespace

NamedForfeit FindForfeit(std::string_view reason) {
    NamedForfeit forfeit{false, {}, {}, {}};
    for (const std::string_view phrase : FORFEIT_PHRASES) {
        const std::size_t at = reason.find(phrase);
        if (at == std::string_view::npos) continue;
        forfeit.Found = true;
        std::string_view rest = reason.substr(at + phrase.size());
        while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
        std::size_t end = 0;
        while (end < rest.size() && !IsBlank(rest[end]) && rest[end] != ',') ++end;
        forfeit.Word = rest.substr(0, end);
        forfeit.Move = forfeit.Word;
        // "Ke7 (e8e7)": the coordinates in brackets after the move; XBoard's
        // "e1g1 (e1g1 via `0, `0)" has them first, and what the engine sent.
        std::size_t open = end;
        while (open < rest.size() && IsBlank(rest[open])) ++open;
        if (open < rest.size() && rest[open] == '(') {
            const std::size_t close = rest.find(')', open);
            if (close != std::string_view::npos) {
                const std::string_view inside = rest.substr(open + 1, close - open - 1);
                std::size_t word = 0;
                while (word < inside.size() && !IsBlank(inside[word])) ++word;
                forfeit.Coordinates = inside.substr(0, word);
                if (word == inside.size()) forfeit.Move = rest.substr(0, close + 1);
            }
        }
        return forfeit;
    }
    return forfeit;
}

bool ForfeitMoveIsLegal(Position& pos, const NamedForfeit& forfeit) {
    GenerateMoves(pos);
    return NamesLegalMove(pos, forfeit.Word) || NamesLegalMove(pos, forfeit.Coordinates);
}
