/*
 * Builds a position by hand from FEN text and plays SAN moves on it, all on the shared Pos.
 * SetPositionFromFen fills the board first, then gives each piece an entry in the piece list, and
 * derives the en-passant square, index and check state last. The entries are handed out from the
 * most to the least constrained, as a piece placed too early could take one that another needs.
 * PlaySanMoves then goes on from whatever position stands.
 */
#include "support/set_position.h"

#include <cstring>
#include <sstream>

#include "engine/attacks.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/san_reader.h"
#include "support/test_position.h"

namespace {

int PieceOfLetter(char c) {
    const bool white = c >= 'A' && c <= 'Z';
    const char lower = white ? static_cast<char>(c - 'A' + 'a') : c;
    const char* at = std::strchr("pnbrqk", lower);
    // strchr also matches the terminating zero, so a zero byte is ruled out separately.
    if (at == nullptr || lower == '\0') return EMPTY;
    const int kind = static_cast<int>(at - "pnbrqk") + 1;
    return white ? kind : -kind;
}

// Claims the entry, or returns false and changes nothing when it is already taken.
bool TakeEntry(bool used[32], int entry) {
    if (used[entry]) return false;
    used[entry] = true;
    return true;
}

}  // namespace

bool SetPositionFromFen(std::string_view fen) {
    std::istringstream fields{std::string(fen)};
    std::string placement, side, castling, ep;
    int clock = 0;
    fields >> placement >> side >> castling >> ep;
    // A FEN of four fields leaves nothing to read here, and the clock is then 0.
    if (!(fields >> clock)) clock = 0;

    std::memset(Pos.Board, 0, sizeof Pos.Board);
    // Squares count from a8 = 0 along each rank to h1 = 63, the order in which FEN lists them.
    // Slashes are skipped without realigning, so each rank must fill its eight squares.
    int square = 0;
    for (char c : placement) {
        if (c == '/') continue;
        if (c >= '1' && c <= '8') {
            square += c - '0';
            continue;
        }
        Pos.Board[square++] = static_cast<std::int8_t>(PieceOfLetter(c));
    }
    Pos.Side = static_cast<std::int8_t>(side == "b" ? BLACK : WHITE);
    Pos.XSide = static_cast<std::uint8_t>(1 - Pos.Side);
    Pos.CastleRights = 0;
    for (char c : castling) {
        if (c == 'K') Pos.CastleRights |= CASTLE_WHITE_KING;
        if (c == 'Q') Pos.CastleRights |= CASTLE_WHITE_QUEEN;
        if (c == 'k') Pos.CastleRights |= CASTLE_BLACK_KING;
        if (c == 'q') Pos.CastleRights |= CASTLE_BLACK_QUEEN;
    }
    Pos.HalfmoveClock = clock;
    Pos.MoveCount = 0;
    SetCastlingLayout(Pos, StandardCastling);

    // Entries: kings, the rooks whose rights stand, pawns, then the start
    // entries of their kind, then free pawn entries.
    bool used[32] = {};
    std::memset(Pos.PieceSquare, OFF_BOARD, sizeof Pos.PieceSquare);
    auto place = [&](int entry, int at) {
        Pos.PieceSquare[entry] = static_cast<std::uint8_t>(at);
        used[entry] = true;
    };
    bool placed[64] = {};
    for (int s = 0; s < 64; ++s) {
        if (Pos.Board[s] == KING) place(0, s), placed[s] = true;
        if (Pos.Board[s] == -KING) place(16, s), placed[s] = true;
    }
    const int rookCorner[4][3] = {{CASTLE_WHITE_QUEEN, 2, 56}, {CASTLE_WHITE_KING, 3, 63},
                                  {CASTLE_BLACK_QUEEN, 18, 0}, {CASTLE_BLACK_KING, 19, 7}};
    // These rooks go before the others because the later scan starts at a8: a white rook on d5
    // would otherwise take entry 2 from the one on a1.
    for (const auto& corner : rookCorner)
        if ((Pos.CastleRights & corner[0]) && !placed[corner[2]]) place(corner[1], corner[2]), placed[corner[2]] = true;
    for (int s = 0; s < 64; ++s) {
        const int piece = Pos.Board[s];
        if (placed[s] || KindOf(piece) != PAWN) continue;
        const int base = piece > 0 ? 8 : 24;
        for (int entry = base; entry < base + 8; ++entry)
            if (TakeEntry(used, entry)) {
                Pos.PieceSquare[entry] = static_cast<std::uint8_t>(s);
                placed[s] = true;
                break;
            }
    }
    // Indexed by kind, relative to the side's base: knights 4 and 5, bishops 6 and 7, rooks 2 and
    // 3, the queen 1. The queen's entry is repeated to fill the row.
    const int startEntries[7][2] = {{0, 0}, {0, 0}, {4, 5}, {6, 7}, {2, 3}, {1, 1}, {0, 0}};
    for (int s = 0; s < 64; ++s) {
        const int piece = Pos.Board[s];
        if (placed[s] || piece == EMPTY) continue;
        const int base = piece > 0 ? 0 : 16;
        int chosen = -1;
        for (int entry : startEntries[KindOf(piece)])
            if (chosen < 0 && !used[base + entry]) chosen = base + entry;
        // An extra piece takes a free pawn entry, as a promoted pawn would: with no white pawns, a
        // second white queen gets entry 8.
        for (int entry = base + 8; chosen < 0 && entry < base + 16; ++entry)
            if (!used[entry]) chosen = entry;
        // Last resort: a start entry left free by another kind.
        for (int entry = base + 1; chosen < 0 && entry < base + 8; ++entry)
            if (!used[entry]) chosen = entry;
        // The board and part of the list have already been overwritten by now, so Pos is not
        // usable after a false.
        if (chosen < 0) return false;
        place(chosen, s);
        placed[s] = true;
    }

    Pos.EpSquare = NO_SQUARE;
    if (ep.size() == 2) {
        // For "e3" this gives 4 + 8 * 5 = 44; with Black to move the pawn stands on 44 - 8 = 36,
        // which is e4.
        const int target = (ep[0] - 'a') + 8 * ('8' - ep[1]);
        // The pawn that just moved stands one square beyond the target.
        const int arrival = Pos.Side == WHITE ? target + 8 : target - 8;
        // Enemy of the pawn that just moved, so a pawn of the side to move, which could capture.
        const int enemyPawn = Pos.Side == WHITE ? PAWN : -PAWN;
        // The file checks stop a neighbour from wrapping to another rank: one less than a4 (32) is
        // h5 (31).
        if ((FileOf(arrival) > 0 && Pos.Board[arrival - 1] == enemyPawn) ||
            (FileOf(arrival) < 7 && Pos.Board[arrival + 1] == enemyPawn))
            Pos.EpSquare = static_cast<std::int8_t>(target);
    }
    IndexPieceSquares(Pos);
    Pos.SideInCheck = InCheck(Pos, Pos.SideToMove());
    return true;
}

bool PlaySanMoves(std::string_view moves) {
    std::istringstream words{std::string(moves)};
    std::string word;
    while (words >> word) {
        // Skips move numbers such as "2." or "4..."; they must stand apart from the move, as
        // "1.e4" would go to ParseSan whole.
        if (word.back() == '.') continue;
        // The index from ParseSan refers to Pos.MoveList, so the list must be generated anew for
        // each move. Moves played before a failing one stay played.
        GenerateMoves(Pos);
        const int index = ParseSan(Pos, word);
        if (index < 0 || !MakeMove(Pos, Pos.MoveList[index])) return false;
    }
    return true;
}
