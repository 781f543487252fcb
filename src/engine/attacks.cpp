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

namespace {

inline int Sign(int value) { return (value > 0) - (value < 0); }

// Squares left before the edge when stepping by rowStep, fileStep from the
// square; 8 stands for no limit in a direction that is not taken.
inline int StepsToEdge(int square, int rowStep, int fileStep) {
    const int row = RowOf(square), file = FileOf(square);
    const int rows = rowStep > 0 ? 7 - row : rowStep < 0 ? row : 8;
    const int files = fileStep > 0 ? 7 - file : fileStep < 0 ? file : 8;
    return Min(rows, files);
}

}  // namespace

bool LineThroughAttacked(int side, int square, int through) {
    const int rowDistance = RowOf(through) - RowOf(square);
    const int fileDistance = FileOf(through) - FileOf(square);
    if (rowDistance == 0 && fileDistance == 0) return false;
    if (rowDistance != 0 && fileDistance != 0 && rowDistance != fileDistance && rowDistance != -fileDistance)
        return false;
    const int rowStep = Sign(rowDistance), fileStep = Sign(fileDistance);
    const int sign = side == BLACK ? -1 : 1;
    const int slider = sign * (rowStep != 0 && fileStep != 0 ? BISHOP : ROOK);
    return LineAttacked(square, rowStep * 8 + fileStep, StepsToEdge(square, rowStep, fileStep), slider, sign * QUEEN);
}

bool PieceAttacksSquare(int from, int target) {
    const int piece = Pos.Board[from];
    const int rowDistance = RowOf(target) - RowOf(from);
    const int fileDistance = FileOf(target) - FileOf(from);
    const int rows = rowDistance < 0 ? -rowDistance : rowDistance;
    const int files = fileDistance < 0 ? -fileDistance : fileDistance;
    switch (KindOf(piece)) {
        case PAWN: return files == 1 && rowDistance == (piece > 0 ? -1 : 1);
        case KNIGHT: return (files == 1 && rows == 2) || (files == 2 && rows == 1);
        case KING: return files <= 1 && rows <= 1 && files + rows > 0;
        case EMPTY: return false;
        default: break;
    }
    const bool straight = (rows == 0) != (files == 0);
    const bool diagonal = rows == files && rows != 0;
    const int kind = KindOf(piece);
    if (!(kind == ROOK ? straight : kind == BISHOP ? diagonal : straight || diagonal)) return false;
    const int step = Sign(rowDistance) * 8 + Sign(fileDistance);
    for (int between = from + step; between != target; between += step)
        if (Pos.Board[between] != EMPTY) return false;
    return true;
}
