#include "notation/fen_reader.h"

#include <cstring>

#include "common/whole_number.h"
#include "engine/attacks.h"
#include "engine/position.h"

namespace {

// The blank-separated fields of the text; false unless there are six.
bool SplitFields(std::string_view fen, std::string_view (&fields)[6]) {
    int count = 0;
    std::size_t at = 0;
    while (at < fen.size()) {
        while (at < fen.size() && (fen[at] == ' ' || fen[at] == '\t')) ++at;
        if (at == fen.size()) break;
        std::size_t end = at;
        while (end < fen.size() && fen[end] != ' ' && fen[end] != '\t') ++end;
        if (count == 6) return false;
        fields[count++] = fen.substr(at, end - at);
        at = end;
    }
    return count == 6;
}

int PieceOfLetter(char c) {
    switch (c) {
        case 'P': return PAWN;
        case 'N': return KNIGHT;
        case 'B': return BISHOP;
        case 'R': return ROOK;
        case 'Q': return QUEEN;
        case 'K': return KING;
        case 'p': return -PAWN;
        case 'n': return -KNIGHT;
        case 'b': return -BISHOP;
        case 'r': return -ROOK;
        case 'q': return -QUEEN;
        case 'k': return -KING;
        default: return EMPTY;
    }
}

bool ReadPlacement(std::string_view text, std::int8_t (&board)[64]) {
    int row = 0, file = 0;
    for (char c : text) {
        if (c == '/') {
            if (file != 8 || row == 7) return false;
            ++row;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return false;
        } else {
            const int piece = PieceOfLetter(c);
            if (piece == EMPTY || file == 8) return false;
            board[8 * row + file++] = static_cast<std::int8_t>(piece);
        }
    }
    return row == 7 && file == 8;
}

// The piece-list slots, one rule for every set-up position: a piece on
// the standard start square of a slot of its kind takes that slot (so a
// FEN of the start position replays as the start does); the other pieces,
// in FEN order (a8 to h1), take the first free slot of their kind (king 0,
// queen 1, rooks 2-3, knights 4-5, bishops 6-7, pawns 8-15; Black's 16 on);
// what is left (a third knight, a second queen), in FEN order, the first
// free slot from 1 up. Moves are generated in slot order, so this decides
// which move an ambiguous text plays.
void PlacePieces(Position& pos) {
    bool used[32] = {}, placed[64] = {};
    std::memset(pos.PieceSquare, OFF_BOARD, sizeof pos.PieceSquare);
    auto place = [&](int entry, int square) {
        pos.PieceSquare[entry] = static_cast<std::uint8_t>(square);
        used[entry] = placed[square] = true;
    };
    for (int entry = 0; entry < 32; ++entry) {
        const int square = InitialPieceSquare[entry];
        if (pos.Board[square] == InitialBoard[square]) place(entry, square);
    }
    static constexpr int FIRST_SLOT[7] = {0, 8, 4, 6, 2, 1, 0};
    static constexpr int LAST_SLOT[7] = {0, 15, 5, 7, 3, 1, 0};
    for (int square = 0; square < 64; ++square) {
        const int piece = pos.Board[square];
        if (placed[square] || piece == EMPTY) continue;
        const int base = piece > 0 ? 0 : 16;
        for (int entry = base + FIRST_SLOT[KindOf(piece)]; entry <= base + LAST_SLOT[KindOf(piece)]; ++entry)
            if (!used[entry]) {
                place(entry, square);
                break;
            }
    }
    for (int square = 0; square < 64; ++square) {
        const int piece = pos.Board[square];
        if (placed[square] || piece == EMPTY) continue;
        const int base = piece > 0 ? 0 : 16;
        for (int entry = base + 1; entry < base + 16; ++entry)
            if (!used[entry]) {
                place(entry, square);
                break;
            }
    }
}

constexpr std::string_view NO_CASTLING_PIECES = "castling rights without king and rook on their squares";

// The standard field: each right at most once, in the order KQkq, with
// king and rook on their start squares.
std::string_view ReadStandardCastling(std::string_view field, const std::int8_t (&board)[64], int& rights) {
    rights = 0;
    if (field == "-") return {};
    static constexpr char ORDER[] = "KQkq";
    std::size_t next = 0;
    for (char c : field) {
        const char* at = std::strchr(ORDER + next, c);
        if (c == '\0' || at == nullptr) return "bad castling rights";
        next = static_cast<std::size_t>(at - ORDER) + 1;
        rights |= 1 << (at - ORDER);
    }
    struct CastleNeed {
        int Right, King, KingSquare, Rook, RookSquare;
    };
    static constexpr CastleNeed NEEDS[4] = {{CASTLE_WHITE_KING, KING, 60, ROOK, 63},
                                            {CASTLE_WHITE_QUEEN, KING, 60, ROOK, 56},
                                            {CASTLE_BLACK_KING, -KING, 4, -ROOK, 7},
                                            {CASTLE_BLACK_QUEEN, -KING, 4, -ROOK, 0}};
    for (const CastleNeed& need : NEEDS)
        if ((rights & need.Right) && (board[need.KingSquare] != need.King || board[need.RookSquare] != need.Rook))
            return NO_CASTLING_PIECES;
    return {};
}

// A Chess960 field, in X-FEN (K and Q the outermost rook on that side of
// the king, a file letter for any other) or Shredder-FEN (file letters
// always): each right at most once, its king and rook on their first
// rank, the rook on the side the right names.
std::string_view ReadChess960Castling(std::string_view field, const std::int8_t (&board)[64], int& rights,
                                      CastlingLayout& layout) {
    rights = 0;
    layout.Chess960 = true;
    for (int side = WHITE; side <= BLACK; ++side) {
        const int base = side == WHITE ? 56 : 0;
        layout.KingSquare[side] = static_cast<std::uint8_t>(side == WHITE ? 60 : 4);
        for (int file = 0; file < 8; ++file)
            if (board[base + file] == (side == WHITE ? KING : -KING)) layout.KingSquare[side] = static_cast<std::uint8_t>(base + file);
        layout.RookSquare[2 * side] = layout.RookSquare[2 * side + 1] = layout.KingSquare[side];
    }
    if (field == "-") return {};
    for (const char c : field) {
        const bool white = (c >= 'A' && c <= 'Z');
        const int side = white ? WHITE : BLACK;
        const char lower = white ? static_cast<char>(c - 'A' + 'a') : c;
        const int base = side == WHITE ? 56 : 0;
        const int king = side == WHITE ? KING : -KING, rook = side == WHITE ? ROOK : -ROOK;
        const int kingSquare = layout.KingSquare[side];
        if (board[kingSquare] != king) return NO_CASTLING_PIECES;
        int rookFile = -1;
        bool kingSide;
        if (lower == 'k' || lower == 'q') {
            kingSide = lower == 'k';
            // The outermost rook of the side on that side of the king.
            for (int step = 0; step < 8; ++step) {
                const int file = kingSide ? 7 - step : step;
                if ((kingSide ? file <= FileOf(kingSquare) : file >= FileOf(kingSquare))) break;
                if (board[base + file] == rook) {
                    rookFile = file;
                    break;
                }
            }
        } else if (lower >= 'a' && lower <= 'h') {
            rookFile = lower - 'a';
            if (rookFile == FileOf(kingSquare) || board[base + rookFile] != rook) return NO_CASTLING_PIECES;
            kingSide = rookFile > FileOf(kingSquare);
        } else {
            return "bad castling rights";
        }
        if (rookFile < 0) return NO_CASTLING_PIECES;
        const int right = 2 * side + (kingSide ? 0 : 1);
        if (rights & (1 << right)) return "bad castling rights";
        rights |= 1 << right;
        layout.RookSquare[right] = static_cast<std::uint8_t>(base + rookFile);
    }
    return {};
}

// Whether each side the field gives a right has its king on its first
// rank between two of its rooks there: a Chess960 start that X-FEN writes
// KQkq, as TCEC's files do when the king or the rooks stand elsewhere
// than in the standard start.
bool KingsBetweenRooks(std::string_view field, const std::int8_t (&board)[64]) {
    for (int side = WHITE; side <= BLACK; ++side) {
        const bool named = side == WHITE ? field.find_first_of("KQ") != std::string_view::npos
                                         : field.find_first_of("kq") != std::string_view::npos;
        if (!named) continue;
        const int base = side == WHITE ? 56 : 0, sign = side == WHITE ? 1 : -1;
        int king = -1, firstRook = -1, lastRook = -1;
        for (int file = 0; file < 8; ++file) {
            if (board[base + file] == sign * KING) king = file;
            if (board[base + file] == sign * ROOK) {
                if (firstRook < 0) firstRook = file;
                lastRook = file;
            }
        }
        if (king < 0 || firstRook < 0 || firstRook > king || lastRook < king) return false;
    }
    return true;
}

bool NamesRooksByFile(std::string_view field) {
    for (const char c : field)
        if ((c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h')) return true;
    return false;
}

}  // namespace

std::string_view SetUpFromFen(Position& pos, std::string_view fen, std::int32_t& fullmoveNumber,
                              CastlingNotation notation) {
    std::string_view fields[6];
    if (!SplitFields(fen, fields)) return "not six fields";

    std::int8_t board[64] = {};
    if (!ReadPlacement(fields[0], board)) return "bad piece placement";
    int kings[2] = {}, pieces[2] = {}, pawns[2] = {};
    for (int square = 0; square < 64; ++square) {
        const int piece = board[square];
        if (piece == EMPTY) continue;
        const int side = piece > 0 ? WHITE : BLACK;
        ++pieces[side];
        if (KindOf(piece) == KING) ++kings[side];
        if (KindOf(piece) == PAWN) {
            ++pawns[side];
            if (RowOf(square) == 0 || RowOf(square) == 7) return "pawn on the first or last rank";
        }
    }
    if (kings[WHITE] == 0) return "no white king";
    if (kings[BLACK] == 0) return "no black king";
    if (kings[WHITE] > 1) return "two white kings";
    if (kings[BLACK] > 1) return "two black kings";
    if (pieces[WHITE] > 16) return "more than 16 white pieces";
    if (pieces[BLACK] > 16) return "more than 16 black pieces";
    if (pawns[WHITE] > 8) return "more than 8 white pawns";
    if (pawns[BLACK] > 8) return "more than 8 black pawns";

    int side;
    if (fields[1] == "w")
        side = WHITE;
    else if (fields[1] == "b")
        side = BLACK;
    else
        return "bad side to move";

    int rights = 0;
    CastlingLayout layout = StandardCastling;
    const bool chess960 = notation == CASTLING_CHESS960 || NamesRooksByFile(fields[2]);
    std::string_view castlingProblem = chess960 ? ReadChess960Castling(fields[2], board, rights, layout)
                                                : ReadStandardCastling(fields[2], board, rights);
    // KQkq that the standard start cannot have: a Chess960 start in X-FEN.
    if (castlingProblem == NO_CASTLING_PIECES && !chess960 && KingsBetweenRooks(fields[2], board)) {
        layout = StandardCastling;
        castlingProblem = ReadChess960Castling(fields[2], board, rights, layout);
    }
    if (!castlingProblem.empty()) return castlingProblem;

    int epSquare = NO_SQUARE;
    if (fields[3] != "-") {
        const std::string_view ep = fields[3];
        if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || (ep[1] != '3' && ep[1] != '6'))
            return "bad en-passant square";
        const int target = (ep[0] - 'a') + 8 * ('8' - ep[1]);
        // The pawn that made the double step stands just past the square
        // it crossed, and both squares it crossed are empty.
        const bool whiteStepped = ep[1] == '3';
        if (whiteStepped != (side == BLACK)) return "bad en-passant square";
        const int arrival = whiteStepped ? target - 8 : target + 8;
        const int origin = whiteStepped ? target + 8 : target - 8;
        if (board[arrival] != (whiteStepped ? PAWN : -PAWN) || board[target] != EMPTY || board[origin] != EMPTY)
            return "en-passant square without a pawn that has just made a double step";
        const int taker = side == WHITE ? PAWN : -PAWN;
        if ((FileOf(arrival) > 0 && board[arrival - 1] == taker) || (FileOf(arrival) < 7 && board[arrival + 1] == taker))
            epSquare = target;
    }

    std::int64_t clock = 0, fullmove = 0;
    if (!ReadWholeNumber(fields[4], 9, 0, FEN_CLOCK_MAX, clock)) return "bad halfmove clock";
    if (!ReadWholeNumber(fields[5], 9, 1, FEN_FULLMOVE_MAX, fullmove)) return "bad fullmove number";

    // The position is written only once it is known to be sound; the check
    // test needs it in place, so the old one is kept until then.
    const Position saved = pos;
    std::memcpy(pos.Board, board, sizeof board);
    pos.Side = static_cast<std::int8_t>(side);
    pos.XSide = static_cast<std::uint8_t>(1 - side);
    pos.CastleRights = static_cast<std::uint8_t>(rights);
    pos.EpSquare = static_cast<std::int8_t>(epSquare);
    pos.HalfmoveClock = clock;
    pos.MoveCount = 0;
    SetCastlingLayout(pos, layout);
    PlacePieces(pos);
    IndexPieceSquares(pos);
    if (InCheck(pos, Opponent(static_cast<Color>(side)))) {
        pos = saved;
        return side == WHITE ? "black is in check with white to move" : "white is in check with black to move";
    }
    pos.SideInCheck = InCheck(pos, static_cast<Color>(side));
    fullmoveNumber = fullmove;
    return {};
}
