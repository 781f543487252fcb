// Constant tables of board geometry between two squares.
#pragma once

#include <cstdint>

#include "engine/position.h"

// For two squares on one rank, file or diagonal: the step from the first
// towards the second, and the steps from the first to the board's edge
// that way; step 0 when they share no line.
struct LineTables {
    std::int8_t Step[64][64];
    std::int8_t StepsToEdge[64][64];
};

constexpr LineTables MakeLineTables() {
    LineTables tables{};
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            const int rows = RowOf(b) - RowOf(a), files = FileOf(b) - FileOf(a);
            if (a == b || (rows != 0 && files != 0 && rows != files && rows != -files)) continue;
            const int rowStep = (rows > 0) - (rows < 0), fileStep = (files > 0) - (files < 0);
            const int rowRoom = rowStep > 0 ? 7 - RowOf(a) : rowStep < 0 ? RowOf(a) : 8;
            const int fileRoom = fileStep > 0 ? 7 - FileOf(a) : fileStep < 0 ? FileOf(a) : 8;
            tables.Step[a][b] = static_cast<std::int8_t>(rowStep * 8 + fileStep);
            tables.StepsToEdge[a][b] = static_cast<std::int8_t>(rowRoom < fileRoom ? rowRoom : fileRoom);
        }
    }
    return tables;
}

inline constexpr LineTables Lines = MakeLineTables();

// Which pieces' move patterns lead from one square to another, ignoring
// what stands between or on them: a bit per ShapeBit.
constexpr int ShapeBit(int piece) { return piece == -PAWN ? 1 << 7 : 1 << (piece < 0 ? -piece : piece); }

struct ShapeTable {
    std::uint8_t Bits[64][64];
};

constexpr ShapeTable MakeShapeTable() {
    ShapeTable table{};
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            if (a == b) continue;
            const int rows = RowOf(b) - RowOf(a), files = FileOf(b) - FileOf(a);
            const int absRows = rows < 0 ? -rows : rows, absFiles = files < 0 ? -files : files;
            int bits = 0;
            if ((absRows == 1 && absFiles == 2) || (absRows == 2 && absFiles == 1)) bits |= ShapeBit(KNIGHT);
            if (absRows <= 1 && absFiles <= 1) bits |= ShapeBit(KING);
            const bool straight = rows == 0 || files == 0, diagonal = absRows == absFiles;
            if (straight) bits |= ShapeBit(ROOK) | ShapeBit(QUEEN);
            if (diagonal) bits |= ShapeBit(BISHOP) | ShapeBit(QUEEN);
            // Pushes (one or two squares) and captures, towards the eighth
            // rank for White and the first for Black.
            if ((rows == -1 && absFiles <= 1) || (rows == -2 && files == 0)) bits |= ShapeBit(PAWN);
            if ((rows == 1 && absFiles <= 1) || (rows == 2 && files == 0)) bits |= ShapeBit(-PAWN);
            table.Bits[a][b] = static_cast<std::uint8_t>(bits);
        }
    }
    return table;
}

inline constexpr ShapeTable MoveShapes = MakeShapeTable();

// The same for attacks: a pawn attacks only by its captures.
constexpr ShapeTable MakeAttackTable() {
    ShapeTable table = MakeShapeTable();
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            const int rows = RowOf(b) - RowOf(a), files = FileOf(b) - FileOf(a);
            const bool beside = files == 1 || files == -1;
            int bits = table.Bits[a][b] & ~(ShapeBit(PAWN) | ShapeBit(-PAWN));
            if (rows == -1 && beside) bits |= ShapeBit(PAWN);
            if (rows == 1 && beside) bits |= ShapeBit(-PAWN);
            table.Bits[a][b] = static_cast<std::uint8_t>(bits);
        }
    }
    return table;
}

inline constexpr ShapeTable AttackShapes = MakeAttackTable();
