#include "engine/attacks.h"

#include "engine/position.h"

namespace {

// Walks from `square` by `step` while `steps` squares remain before the
// edge; true when the first piece met is one of the two attacking codes.
inline bool LineAttacked(int square, int step, int steps, int piece1, int piece2) {
    for (int i = 0; i < steps; ++i) {
        square += step;
        int piece = Pos.Board[square];
        if (piece != EMPTY) return piece == piece1 || piece == piece2;
    }
    return false;
}

inline int Min(int a, int b) { return a < b ? a : b; }

}  // namespace

bool SquareAttacked(int side, int square) {
    const bool black = side == BLACK;
    const int sign = black ? -1 : 1;
    const int row = RowOf(square);
    const int file = FileOf(square);
    const int up = row, down = 7 - row, left = file, right = 7 - file;
    const int pawn = sign * PAWN, knight = sign * KNIGHT, bishop = sign * BISHOP;
    const int rook = sign * ROOK, queen = sign * QUEEN;
    const auto& board = Pos.Board;

    if (black) {
        if (row > 0) {
            if (file < 7 && board[square - 7] == pawn) return true;
            if (file > 0 && board[square - 9] == pawn) return true;
        }
        // Towards Black's home rank first: up-left, up, up-right.
        if (LineAttacked(square, -9, Min(up, left), bishop, queen)) return true;
        if (LineAttacked(square, -8, up, rook, queen)) return true;
        if (LineAttacked(square, -7, Min(up, right), bishop, queen)) return true;
        if (LineAttacked(square, -1, left, rook, queen)) return true;
        if (LineAttacked(square, 1, right, rook, queen)) return true;
        if (LineAttacked(square, 9, Min(down, right), bishop, queen)) return true;
        if (LineAttacked(square, 8, down, rook, queen)) return true;
        if (LineAttacked(square, 7, Min(down, left), bishop, queen)) return true;
    } else {
        if (row < 7) {
            if (file > 0 && board[square + 7] == pawn) return true;
            if (file < 7 && board[square + 9] == pawn) return true;
        }
        if (LineAttacked(square, 9, Min(down, right), bishop, queen)) return true;
        if (LineAttacked(square, 8, down, rook, queen)) return true;
        if (LineAttacked(square, 7, Min(down, left), bishop, queen)) return true;
        if (LineAttacked(square, -1, left, rook, queen)) return true;
        if (LineAttacked(square, 1, right, rook, queen)) return true;
        if (LineAttacked(square, -9, Min(up, left), bishop, queen)) return true;
        if (LineAttacked(square, -8, up, rook, queen)) return true;
        if (LineAttacked(square, -7, Min(up, right), bishop, queen)) return true;
    }

    if (row >= 2) {
        if (file > 0 && board[square - 17] == knight) return true;
        if (file < 7 && board[square - 15] == knight) return true;
    }
    if (row >= 1) {
        if (file > 1 && board[square - 10] == knight) return true;
        if (file < 6 && board[square - 6] == knight) return true;
    }
    if (row <= 5) {
        if (file > 0 && board[square + 15] == knight) return true;
        if (file < 7 && board[square + 17] == knight) return true;
    }
    if (row <= 6) {
        if (file > 1 && board[square + 6] == knight) return true;
        if (file < 6 && board[square + 10] == knight) return true;
    }

    const int king = PieceSquare[black ? 16 : 0];
    const int rowDistance = RowOf(king) - row;
    const int fileDistance = FileOf(king) - file;
    return king != square && rowDistance >= -1 && rowDistance <= 1 && fileDistance >= -1 &&
           fileDistance <= 1;
}

bool InCheck(int side) {
    const bool black = side == BLACK;
    return SquareAttacked(black ? WHITE : BLACK, PieceSquare[black ? 16 : 0]);
}
