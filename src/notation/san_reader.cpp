#include "notation/san_reader.h"

#include <cstddef>
#include <cstdint>

#include "engine/geometry.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"

namespace {

constexpr int ANY = -1;
constexpr int KIND_ANY = -1;

inline bool IsLowerFile(char c) {
    return c >= 'a' && c <= 'h';
}
inline bool IsAnyFile(char c) {
    return IsLowerFile(c) || (c >= 'A' && c <= 'H');
}
inline bool IsRankDigit(char c) {
    return c >= '1' && c <= '8';
}
constexpr char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
inline int FileIndex(char c) {
    return Upper(c) - 'A';
}
inline int RowIndex(char c) {
    return '8' - c;
}

inline int PromotionKind(char c) {
    switch (Upper(c)) {
        case 'N':
            return KNIGHT;
        case 'B':
            return BISHOP;
        case 'R':
            return ROOK;
        case 'Q':
            return QUEEN;
        default:
            return 0;
    }
}

// What the text asks for, read once and matched against a list of moves.
enum SanForm { SAN_NOTHING, SAN_CASTLE, SAN_FILE_PAIR, SAN_MOVE };

struct SanQuery {
    SanForm Form = SAN_NOTHING;
    int CastleTarget = 0;
    int FromFile = ANY, FromRow = ANY, ToFile = ANY, ToRow = ANY;
    int Promote = 0;
    int Kind = KIND_ANY;
};

bool Matches(const Position& pos, const SanQuery& query, const Move& move) {
    switch (query.Form) {
        case SAN_CASTLE:
            return (move.Flags & MOVE_CASTLE) && move.To == query.CastleTarget;
        case SAN_FILE_PAIR:
            // Promote is not looked at: a capture that promotes is four moves.
            return KindOf(pos.Board[move.From]) == PAWN && FileOf(move.From) == query.FromFile &&
                   FileOf(move.To) == query.ToFile;
        case SAN_MOVE:
            // In Chess960 a castling is written O-O or O-O-O (or as the
            // king's move onto its rook), never as a move of the king to
            // its target square: that is the king's ordinary move.
            if ((move.Flags & MOVE_CASTLE) && pos.Castling.Chess960) return false;
            if (query.FromFile != ANY && query.FromFile != FileOf(move.From)) return false;
            if (query.FromRow != ANY && query.FromRow != RowOf(move.From)) return false;
            if (query.ToFile != ANY && query.ToFile != FileOf(move.To)) return false;
            if (query.ToRow != ANY && query.ToRow != RowOf(move.To)) return false;
            if (query.Promote != move.Promote) return false;
            return query.Kind == KIND_ANY || query.Kind == KindOf(pos.Board[move.From]);
        default:
            return false;
    }
}

// A first piece letter in lower case is raised; a first "b" never is: it
// is the b-file.
struct RaisedLetters {
    char Of[256];
};

constexpr RaisedLetters MakeRaisedLetters() {
    RaisedLetters table{};
    for (int c = 0; c < 256; ++c) {
        const char letter = static_cast<char>(c);
        table.Of[c] =
            letter == 'k' || letter == 'n' || letter == 'p' || letter == 'q' || letter == 'r' ? Upper(letter) : letter;
    }
    return table;
}

inline constexpr RaisedLetters Raised = MakeRaisedLetters();

inline char RaisedFirst(char c) {
    return Raised.Of[static_cast<unsigned char>(c)];
}

constexpr int PieceKindOfLetter(char c) {
    switch (c) {
        case 'K':
            return KING;
        case 'Q':
            return QUEEN;
        case 'R':
            return ROOK;
        case 'B':
            return BISHOP;
        case 'N':
            return KNIGHT;
        case 'P':
            return PAWN;
        default:
            return 0;
    }
}

// The shapes engines write most, read directly: "e4", "Nf3", "exd5",
// "Nxe5", "Nbd7", "R1e2" (a lower-case piece letter raised).
// The text ends in a lower-case file and a rank digit; false for any other
// shape, which the general reading below takes.
bool ReadCommonShape(const char* text, std::size_t length, SanQuery& query) {
    const char first = RaisedFirst(text[0]);
    const int kind = PieceKindOfLetter(first);
    if (length == 2) {
        query.Kind = PAWN;
    } else if (length == 3) {
        if (kind == 0) return false;
        query.Kind = kind;
    } else {
        const char second = text[1];
        const bool takes = second == 'x' || second == 'X';
        if (kind == 0 && IsLowerFile(first) && takes) {
            query.Kind = PAWN;
            query.FromFile = FileIndex(first);
        } else if (kind != 0 && takes) {
            query.Kind = kind;
        } else if (kind != 0 && IsLowerFile(second)) {
            query.Kind = kind;
            query.FromFile = FileIndex(second);
        } else if (kind != 0 && IsRankDigit(second)) {
            query.Kind = kind;
            query.FromRow = RowIndex(second);
        } else {
            return false;
        }
    }
    query.Form = SAN_MOVE;
    query.ToFile = FileIndex(text[length - 2]);
    query.ToRow = RowIndex(text[length - 1]);
    return true;
}

SanQuery ReadSanQuery(const Position& pos, std::string_view token) {
    SanQuery query;
    const char* const text = token.data();
    std::size_t length = token.size() < 255 ? token.size() : 255;
    if (length > 0 && (text[length - 1] == '+' || text[length - 1] == '#')) --length;
    if (length >= 2 && length <= 4 && IsRankDigit(text[length - 1]) && IsLowerFile(text[length - 2]) &&
        ReadCommonShape(text, length, query))
        return query;
    // Castling as engines write it, at once: what the search for its forms
    // below finds in these texts.
    if ((length == 3 || length == 5) && std::string_view(text, length) == (length == 3 ? "O-O" : "O-O-O")) {
        query.Form = SAN_CASTLE;
        const bool queenSide = length == 5;
        query.CastleTarget = pos.Side == WHITE ? (queenSide ? 58 : 62) : (queenSide ? 2 : 6);
        return query;
    }
    bool hasDash = false, hasRankDigit = false;
    for (std::size_t i = 0; i < length; ++i) {
        hasDash = hasDash || text[i] == '-';
        hasRankDigit = hasRankDigit || IsRankDigit(text[i]);
    }

    const bool white = pos.Side == WHITE;
    if (hasDash) {
        const std::string_view view(text, length);
        // Every queen-side form contains a king-side form: test it first.
        if (view.find("o-o-o") != view.npos || view.find("O-O-O") != view.npos || view.find("0-0-0") != view.npos) {
            query.Form = SAN_CASTLE;
            query.CastleTarget = white ? 58 : 2;
            return query;
        }
        if (view.find("o-o") != view.npos || view.find("O-O") != view.npos || view.find("0-0") != view.npos) {
            query.Form = SAN_CASTLE;
            query.CastleTarget = white ? 62 : 6;
            return query;
        }
    }

    const char first = length > 0 ? RaisedFirst(text[0]) : '\0';
    auto at = [&](std::size_t i) -> char { return i >= length ? '\0' : i == 0 ? first : text[i]; };

    if (!hasRankDigit) {
        if (!IsLowerFile(at(0)) || !IsLowerFile(at(1))) return query;
        query.Form = SAN_FILE_PAIR;
        query.FromFile = FileIndex(at(0));
        query.ToFile = FileIndex(at(1));
        return query;
    }

    query.Form = SAN_MOVE;
    if ((length == 4 || length == 5) && IsLowerFile(at(0)) && IsRankDigit(at(1)) && IsLowerFile(at(2)) &&
        IsRankDigit(at(3))) {
        query.FromFile = FileIndex(at(0));
        query.FromRow = RowIndex(at(1));
        query.ToFile = FileIndex(at(2));
        query.ToRow = RowIndex(at(3));
        if (length == 5) query.Promote = PromotionKind(at(4));
        // In Chess960 the king's move onto its own rook is castling, as the
        // runners write it.
        const int sign = white ? 1 : -1;
        if (pos.Castling.Chess960 && length == 4 && query.FromRow == query.ToRow &&
            pos.Board[8 * query.FromRow + query.FromFile] == sign * KING &&
            pos.Board[8 * query.ToRow + query.ToFile] == sign * ROOK) {
            query.Form = SAN_CASTLE;
            query.CastleTarget = 8 * query.ToRow + (query.ToFile > query.FromFile ? 6 : 2);
        }
        return query;
    }
    if (length == 5 && IsLowerFile(at(0)) && IsRankDigit(at(1)) && (at(2) == 'x' || at(2) == 'X') &&
        IsLowerFile(at(3)) && IsRankDigit(at(4))) {
        query.FromFile = FileIndex(at(0));
        query.FromRow = RowIndex(at(1));
        query.ToFile = FileIndex(at(3));
        query.ToRow = RowIndex(at(4));
        return query;
    }

    // A piece letter ("Pe4", "pe4": a pawn move), or a pawn move from its file.
    std::size_t next = 1;
    query.Kind = PieceKindOfLetter(at(0));
    if (query.Kind == 0) {
        if (!IsLowerFile(at(0))) {
            query.Form = SAN_NOTHING;
            return query;
        }
        query.Kind = PAWN;
        next = 0;
    }

    if (Upper(at(next)) == 'X') {
        ++next;
    } else if (!(IsAnyFile(at(next)) && IsRankDigit(at(next + 1)))) {
        if (IsAnyFile(at(next))) query.FromFile = FileIndex(at(next++));
        if (IsRankDigit(at(next))) query.FromRow = RowIndex(at(next++));
        if (at(next) == 'x' || at(next) == 'X') ++next;
    }
    if (IsAnyFile(at(next))) query.ToFile = FileIndex(at(next++));
    if (IsRankDigit(at(next))) query.ToRow = RowIndex(at(next++));
    // Nothing after the promotion piece is read: "!", "?" and a left-over
    // "+" do not matter.
    if (next < length) {
        if (at(next) == '=') ++next;
        query.Promote = PromotionKind(at(next));
    }
    return query;
}

}  // namespace

int ParseSan(const Position& pos, std::string_view token) {
    const SanQuery query = ReadSanQuery(pos, token);
    if (query.Form == SAN_NOTHING) return -1;
    int found = -1;
    for (int i = 0; i < pos.MoveCount; ++i) {
        if (!Matches(pos, query, pos.MoveList[i])) continue;
        if (query.Form != SAN_FILE_PAIR) return i;
        if (found >= 0) return -1;  // the file-pair form must be unique
        found = i;
    }
    return found;
}

namespace {

// Looks through the candidates for legal matches: the first one is
// played and ends the search, except in the file-pair form, where every
// match is taken back and a second one makes the text ambiguous. Returns
// true once the answer is settled.
bool SearchCandidates(Position& pos, const SanQuery& query, Move& found, int& matches) {
    for (int i = 0; i < pos.Candidates.Count; ++i) {
        const Move& move = pos.Candidates.List[i];
        if (!Matches(pos, query, move) || !MakeMove(pos, move)) continue;
        found = move;
        ++matches;
        if (query.Form != SAN_FILE_PAIR) return true;
        UnmakeMove(pos);
        if (matches > 1) return true;
    }
    return false;
}

// The piece code a move matching the query must start from, 0 for any.
int WantedPiece(const Position& pos, const SanQuery& query) {
    const int kind = query.Form == SAN_FILE_PAIR ? PAWN : query.Kind;
    if (kind == KIND_ANY) return 0;
    return pos.Side == WHITE ? kind : -kind;
}

// The squares whose file and row fit the query's origin.
std::uint64_t OriginMask(const SanQuery& query) {
    constexpr std::uint64_t FILE_A = 0x0101010101010101ULL;
    std::uint64_t mask = ~std::uint64_t{0};
    if (query.FromFile != ANY) mask &= FILE_A << query.FromFile;
    if (query.FromRow != ANY) mask &= std::uint64_t{0xFF} << (8 * query.FromRow);
    return mask;
}

// Whether a move of the piece on this square can match the query's origin.
inline bool OriginMayMatch(const SanQuery& query, int square) {
    if (query.FromFile != ANY && query.FromFile != FileOf(square)) return false;
    return query.FromRow == ANY || query.FromRow == RowOf(square);
}

// The kind a first letter names in the common shapes: a piece letter in
// either case but "b" (the b-file), 0 for any other character.
struct FirstLetterKinds {
    std::int8_t Of[256];
};

constexpr FirstLetterKinds MakeFirstLetterKinds() {
    FirstLetterKinds table{};
    for (int c = 0; c < 256; ++c) table.Of[c] = static_cast<std::int8_t>(PieceKindOfLetter(Raised.Of[c]));
    return table;
}

inline constexpr FirstLetterKinds FirstKinds = MakeFirstLetterKinds();

// The common shapes (ReadCommonShape's), when exactly one piece of the
// kind stands where its pattern reaches the target and fits the text:
// that piece's candidate is played when legal, as the search below would
// play it. False, with nothing played, in every other case, which the
// search then takes from the start.
inline bool PlayCommonShape(Position& pos, const char* text, std::size_t length) {
    if (length - 2 > 2) return false;
    const unsigned toFile = static_cast<unsigned char>(text[length - 2]) - 'a';
    const unsigned toRank = static_cast<unsigned char>(text[length - 1]) - '1';
    if (toFile > 7 || toRank > 7) return false;
    constexpr std::uint64_t FILE_A = 0x0101010101010101ULL;
    int kind = FirstKinds.Of[static_cast<unsigned char>(text[0])];
    std::uint64_t originMask = ~std::uint64_t{0};
    if (length == 2) {
        kind = PAWN;
    } else if (length == 4) {
        const char second = text[1];
        const bool takes = second == 'x' || second == 'X';
        if (kind == 0) {
            if (!takes || !IsLowerFile(text[0])) return false;
            kind = PAWN;
            originMask = FILE_A << (text[0] - 'a');
        } else if (!takes) {
            if (IsLowerFile(second))
                originMask = FILE_A << (second - 'a');
            else if (IsRankDigit(second))
                originMask = std::uint64_t{0xFF} << (8 * RowIndex(second));
            else
                return false;
        }
    } else if (kind == 0) {
        return false;
    }
    const int target = static_cast<int>((7 - toRank) * 8 + toFile);
    // A pawn reaches an empty square only by a push, from its own file.
    if (kind == PAWN && pos.Board[target] == EMPTY) originMask &= FILE_A << toFile;
    const int wanted = pos.Side == WHITE ? kind : -kind;
    std::uint64_t origins =
        pos.PieceBits[PIECE_BITS_ZERO + wanted] & Origins.Move[ShapeIndex(wanted)][target] & originMask;
    if (origins == 0) return false;
    if ((origins & (origins - 1)) != 0) {
        // Several sliders on lines through the target: those with a piece
        // between have no move there, so they do not count.
        if (kind < BISHOP || kind > QUEEN) return false;
        for (std::uint64_t each = origins; each != 0; each &= each - 1)
            if ((Rays.Between[__builtin_ctzll(each)][target] & pos.Occupied) != 0) origins &= ~(each & (~each + 1));
        if (origins == 0 || (origins & (origins - 1)) != 0) return false;
    }
    const int from = __builtin_ctzll(origins);
    const int victim = pos.Board[target];
    Move move;
    if (kind == PAWN) {
        // A push along the file (two squares only from the pawn's first
        // rank, over an empty square) or a capture of an enemy piece across;
        // a move to the last rank needs its promotion piece in the text.
        if (target <= 7 || target >= 56) return false;
        int flags = MOVE_PAWN;
        if (victim == EMPTY) {
            if (from - target == 16 || target - from == 16) {
                const bool firstRank = wanted > 0 ? from >= 48 : from <= 15;
                if (!firstRank || pos.Board[(from + target) / 2] != EMPTY) return false;
                flags |= MOVE_DOUBLE_STEP;
            }
        } else {
            if (FileOf(from) == static_cast<int>(toFile) || (victim > 0) == (wanted > 0)) return false;
            flags |= MOVE_CAPTURE;
        }
        move = Move{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(target), 0,
                    static_cast<std::uint8_t>(flags)};
    } else {
        // The pattern reaches the target; a piece of the mover's own there,
        // or one between for a slider, rules the move out (nothing stands
        // between for a knight or a king).
        if ((victim != EMPTY && (victim > 0) == (wanted > 0)) || (Rays.Between[from][target] & pos.Occupied) != 0)
            return false;
        move = Move{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(target), 0,
                    static_cast<std::uint8_t>(victim != EMPTY ? MOVE_CAPTURE : 0)};
    }
    return MakeMoveInPlace(pos, move);
}

// Castling as engines write it ("O-O", "O-O-O") in a standard game: its
// one candidate, when it is one, played when legal, as the search below
// would play it. False, with nothing played, in every other case.
[[gnu::noinline]] bool PlayWrittenCastling(Position& pos, const char* text, std::size_t length) {
    if (pos.Castling.Chess960 || (length != 3 && length != 5)) return false;
    const bool queenSide = length == 5;
    if (std::string_view(text, length) != (queenSide ? "O-O-O" : "O-O")) return false;
    const int right = CastleRightIndex(pos.Side, queenSide ? 2 : 6);
    if (!StandardCastlingOpen(pos, right)) return false;
    const StandardCastlingMove& castling = STANDARD_CASTLINGS[right];
    return MakeMove(pos, Move{static_cast<std::uint8_t>(castling.KingFrom), static_cast<std::uint8_t>(castling.KingTo),
                              0, static_cast<std::uint8_t>(MOVE_CASTLE)});
}

}  // namespace

bool PlayTokenMove(Position& pos, std::string_view token) {
    std::size_t length = token.size();
    if (length != 0 && (token[length - 1] == '+' || token[length - 1] == '#')) --length;
    if (PlayCommonShape(pos, token.data(), length)) return true;
    if (PlayWrittenCastling(pos, token.data(), length)) return true;
    const SanQuery query = ReadSanQuery(pos, token);
    if (query.Form == SAN_NOTHING) return false;
    Move found{};
    // The candidates come piece by piece in generation order, so only the
    // pieces that could make the move are generated at all.
    int matches = 0;
    if (query.Form != SAN_CASTLE) {
        const int base = pos.Side == WHITE ? 0 : 16;
        const int wanted = WantedPiece(pos, query);
        // The king is always the first entry and pawns stand only in the
        // pawn entries; any other piece may stand in any entry but the king's.
        const int kind = KindOf(wanted);
        int first = base + (kind == PAWN ? 8 : kind == KING || kind == EMPTY ? 0 : 1);
        const int last = base + (kind == KING ? 0 : 15);
        const bool targetKnown = query.Form == SAN_MOVE && query.ToFile != ANY && query.ToRow != ANY;
        const int target = targetKnown ? query.ToRow * 8 + query.ToFile : 0;
        if (targetKnown && wanted != 0) {
            // The pieces of the kind whose pattern reaches the target and
            // whose square fits the text: mostly one, which is the answer
            // (or none). Several are tried in piece-list order, as below.
            const std::uint64_t origins =
                pos.PieceBits[PIECE_BITS_ZERO + wanted] & Origins.Move[ShapeIndex(wanted)][target] & OriginMask(query);
            if (origins != 0 && (origins & (origins - 1)) == 0) {
                Move move;
                if (FindCandidateFrom(pos, __builtin_ctzll(origins), target, query.Promote, move) && MakeMove(pos, move))
                    return true;
                first = last + 1;
            } else if (origins == 0) {
                first = last + 1;
            }
        }
        for (int index = first; index <= last; ++index) {
            const int square = pos.PieceSquare[index];
            if (square == OFF_BOARD || (wanted != 0 && pos.Board[square] != wanted) || !OriginMayMatch(query, square))
                continue;
            if (targetKnown) {
                // With the destination given, a piece has at most one candidate;
                // most pieces fail on the shape of the move alone.
                if (!(MoveShapes.Bits[square][target] & ShapeBit(pos.Board[square]))) continue;
                Move move;
                if (FindPieceCandidate(pos, index, target, query.Promote, move) && MakeMove(pos, move)) return true;
                continue;
            }
            GeneratePieceCandidates(pos, index);
            if (SearchCandidates(pos, query, found, matches)) return matches == 1;
        }
    }
    GenerateCastlingCandidates(pos);
    if (SearchCandidates(pos, query, found, matches)) return matches == 1;
    GenerateEnPassantCandidates(pos);
    if (SearchCandidates(pos, query, found, matches)) return matches == 1;
    // A unique file-pair move was taken back after its test.
    return matches == 1 && MakeMove(pos, found);
}
