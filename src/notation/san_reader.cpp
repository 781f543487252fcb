#include "notation/san_reader.h"

#include "engine/position.h"

namespace {

constexpr int ANY = -1;
constexpr int KIND_ANY = -1;

inline bool IsLowerFile(char c) { return c >= 'a' && c <= 'h'; }
inline bool IsAnyFile(char c) { return IsLowerFile(c) || (c >= 'A' && c <= 'H'); }
inline bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }
inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline int FileIndex(char c) { return Upper(c) - 'A'; }
inline int RowIndex(char c) { return '8' - c; }

inline int PromotionKind(char c) {
    switch (Upper(c)) {
        case 'N': return KNIGHT;
        case 'B': return BISHOP;
        case 'R': return ROOK;
        case 'Q': return QUEEN;
        default: return 0;
    }
}

struct WantedMove {
    int FromFile = ANY, FromRow = ANY, ToFile = ANY, ToRow = ANY;
    int Promote = 0;
    int Kind = KIND_ANY;
};

int FindMatch(const WantedMove& wanted) {
    for (int i = 0; i < Pos.MoveCount; ++i) {
        const Move& move = Pos.MoveList[i];
        if (wanted.FromFile != ANY && wanted.FromFile != FileOf(move.From)) continue;
        if (wanted.FromRow != ANY && wanted.FromRow != RowOf(move.From)) continue;
        if (wanted.ToFile != ANY && wanted.ToFile != FileOf(move.To)) continue;
        if (wanted.ToRow != ANY && wanted.ToRow != RowOf(move.To)) continue;
        if (wanted.Promote != move.Promote) continue;
        if (wanted.Kind != KIND_ANY && wanted.Kind != KindOf(Pos.Board[move.From])) continue;
        return i;
    }
    return -1;
}

int FindCastling(bool queenSide) {
    const int target = Pos.Side == WHITE ? (queenSide ? 58 : 62) : (queenSide ? 2 : 6);
    for (int i = 0; i < Pos.MoveCount; ++i)
        if ((Pos.MoveList[i].Flags & MOVE_CASTLE) && Pos.MoveList[i].To == target) return i;
    return -1;
}

// Pawn moves written as two files, such as "ed": only a unique match counts.
int FindFilePair(int fromFile, int toFile) {
    int found = -1;
    for (int i = 0; i < Pos.MoveCount; ++i) {
        const Move& move = Pos.MoveList[i];
        if (KindOf(Pos.Board[move.From]) != PAWN) continue;
        if (FileOf(move.From) != fromFile || FileOf(move.To) != toFile) continue;
        if (found >= 0) return -1;
        found = i;
    }
    return found;
}

}  // namespace

int ParseSan(std::string_view token) {
    char text[256];
    std::size_t length = token.size() < 255 ? token.size() : 255;
    for (std::size_t i = 0; i < length; ++i) text[i] = token[i];
    auto at = [&](std::size_t i) -> char { return i < length ? text[i] : '\0'; };

    if (length > 0 && (text[length - 1] == '+' || text[length - 1] == '#')) --length;
    const std::string_view view(text, length);

    if (view.find("o-o-o") != view.npos || view.find("O-O-O") != view.npos || view.find("0-0-0") != view.npos)
        return FindCastling(true);
    if (view.find("o-o") != view.npos || view.find("O-O") != view.npos || view.find("0-0") != view.npos)
        return FindCastling(false);

    if (length > 0) {
        const char first = text[0];
        if (first == 'k' || first == 'n' || first == 'p' || first == 'q' || first == 'r') text[0] = Upper(first);
    }

    bool hasRankDigit = false;
    for (std::size_t i = 0; i < length; ++i) hasRankDigit = hasRankDigit || IsRankDigit(text[i]);
    if (!hasRankDigit) {
        if (!IsLowerFile(at(0)) || !IsLowerFile(at(1))) return -1;
        return FindFilePair(FileIndex(text[0]), FileIndex(text[1]));
    }

    WantedMove wanted;
    if ((length == 4 || length == 5) && IsLowerFile(at(0)) && IsRankDigit(at(1)) && IsLowerFile(at(2)) &&
        IsRankDigit(at(3))) {
        wanted.FromFile = FileIndex(at(0));
        wanted.FromRow = RowIndex(at(1));
        wanted.ToFile = FileIndex(at(2));
        wanted.ToRow = RowIndex(at(3));
        if (length == 5) wanted.Promote = PromotionKind(at(4));
        return FindMatch(wanted);
    }
    if (length == 5 && IsLowerFile(at(0)) && IsRankDigit(at(1)) && (at(2) == 'x' || at(2) == 'X') &&
        IsLowerFile(at(3)) && IsRankDigit(at(4))) {
        wanted.FromFile = FileIndex(at(0));
        wanted.FromRow = RowIndex(at(1));
        wanted.ToFile = FileIndex(at(3));
        wanted.ToRow = RowIndex(at(4));
        return FindMatch(wanted);
    }

    std::size_t pos;
    switch (at(0)) {
        case 'K': wanted.Kind = KING; pos = 1; break;
        case 'Q': wanted.Kind = QUEEN; pos = 1; break;
        case 'R': wanted.Kind = ROOK; pos = 1; break;
        case 'B': wanted.Kind = BISHOP; pos = 1; break;
        case 'N': wanted.Kind = KNIGHT; pos = 1; break;
        case 'P': wanted.Kind = PAWN; pos = 1; break;  // "Pe4", "pe4": a pawn move
        default:
            if (!IsLowerFile(at(0))) return -1;
            wanted.Kind = PAWN;
            pos = 0;
    }

    if (Upper(at(pos)) == 'X') {
        ++pos;
    } else if (!(IsAnyFile(at(pos)) && IsRankDigit(at(pos + 1)))) {
        if (IsAnyFile(at(pos))) wanted.FromFile = FileIndex(at(pos++));
        if (IsRankDigit(at(pos))) wanted.FromRow = RowIndex(at(pos++));
        if (at(pos) == 'x' || at(pos) == 'X') ++pos;
    }
    if (IsAnyFile(at(pos))) wanted.ToFile = FileIndex(at(pos++));
    if (IsRankDigit(at(pos))) wanted.ToRow = RowIndex(at(pos++));
    if (pos < length) {
        if (at(pos) == '=') ++pos;
        wanted.Promote = PromotionKind(at(pos));
    }
    return FindMatch(wanted);
}
