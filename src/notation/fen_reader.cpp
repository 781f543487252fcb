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

// Piece-list entries as the start position has them for every piece that
// stands on its start square, so that a FEN of the start position replays
// as the start does; then the pawns in pawn entries, then the other pieces
// in the free piece entries and, past those, in the free pawn entries.
void PlacePieces() {
    bool used[32] = {}, placed[64] = {};
    std::memset(PieceSquare, OFF_BOARD, sizeof PieceSquare);
    auto place = [&](int entry, int square) {
        PieceSquare[entry] = static_cast<std::uint8_t>(square);
        used[entry] = placed[square] = true;
    };
    for (int entry = 0; entry < 32; ++entry) {
        const int square = InitialPieceSquare[entry];
        if (Pos.Board[square] == InitialBoard[square]) place(entry, square);
    }
    for (int square = 0; square < 64; ++square) {
        const int piece = Pos.Board[square];
        if (placed[square] || piece == EMPTY) continue;
        const int base = piece > 0 ? 0 : 16;
        if (KindOf(piece) == KING) {
            place(base, square);
            continue;
        }
        if (KindOf(piece) != PAWN) continue;
        for (int entry = base + 8; entry < base + 16; ++entry)
            if (!used[entry]) {
                place(entry, square);
                break;
            }
    }
    for (int square = 0; square < 64; ++square) {
        const int piece = Pos.Board[square];
        if (placed[square] || piece == EMPTY) continue;
        const int base = piece > 0 ? 0 : 16;
        for (int entry = base + 1; entry < base + 16; ++entry)
            if (!used[entry]) {
                place(entry, square);
                break;
            }
    }
}

}  // namespace

std::string_view SetUpFromFen(std::string_view fen, std::int32_t& fullmoveNumber) {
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
    if (fields[2] != "-") {
        // Each right at most once, in the order KQkq.
        static constexpr char ORDER[] = "KQkq";
        std::size_t next = 0;
        for (char c : fields[2]) {
            const char* at = std::strchr(ORDER + next, c);
            if (c == '\0' || at == nullptr) return "bad castling rights";
            next = static_cast<std::size_t>(at - ORDER) + 1;
            rights |= 1 << (at - ORDER);
        }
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
            return "castling rights without king and rook on their squares";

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
    const Position saved = Pos;
    std::uint8_t savedPieces[32];
    std::memcpy(savedPieces, PieceSquare, sizeof savedPieces);
    std::memcpy(Pos.Board, board, sizeof board);
    Pos.Side = static_cast<std::int8_t>(side);
    Pos.XSide = static_cast<std::uint8_t>(1 - side);
    Pos.CastleRights = static_cast<std::uint8_t>(rights);
    Pos.EpSquare = static_cast<std::int8_t>(epSquare);
    Pos.HalfmoveClock = clock;
    Pos.MoveCount = 0;
    PlacePieces();
    IndexPieceSquares();
    if (InCheck(1 - side)) {
        Pos = saved;
        std::memcpy(PieceSquare, savedPieces, sizeof savedPieces);
        return side == WHITE ? "black is in check with white to move" : "white is in check with black to move";
    }
    Pos.SideInCheck = InCheck(side);
    fullmoveNumber = fullmove;
    return {};
}
