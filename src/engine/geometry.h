// Constant tables of board geometry between two squares.
#pragma once

#include <cstdint>

#include "engine/position.h"

// For two squares on one rank, file or diagonal: the step from the first
// towards the second; 0 when they share no line.
struct LineTables {
    std::int8_t Step[64][64];
};

constexpr LineTables MakeLineTables() {
    LineTables tables{};
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            const int rows = RowOf(b) - RowOf(a), files = FileOf(b) - FileOf(a);
            if (a == b || (rows != 0 && files != 0 && rows != files && rows != -files)) continue;
            const int rowStep = (rows > 0) - (rows < 0), fileStep = (files > 0) - (files < 0);
            tables.Step[a][b] = static_cast<std::int8_t>(rowStep * 8 + fileStep);
        }
    }
    return tables;
}

inline constexpr LineTables Lines = MakeLineTables();

constexpr bool IsDiagonalStep(int step) {
    return step == 7 || step == 9 || step == -7 || step == -9;
}

// Which pieces' move patterns lead from one square to another, ignoring
// what stands between or on them: a bit per ShapeBit.
constexpr int ShapeBit(int piece) {
    return piece == -PAWN ? 1 << 7 : 1 << (piece < 0 ? -piece : piece);
}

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

// Bit masks of squares: the line from a square in each of the eight
// directions to the edge (the square itself not included), and the squares
// strictly between two squares on one line (none when they share no line).
inline constexpr int DirectionOfStep(int step) {
    switch (step) {
        case -9:
            return 0;
        case -8:
            return 1;
        case -7:
            return 2;
        case -1:
            return 3;
        case 1:
            return 4;
        case 7:
            return 5;
        case 8:
            return 6;
        default:
            return 7;  // 9
    }
}

struct RayTables {
    std::uint64_t Ray[64][8];
    std::uint64_t Between[64][64];
};

constexpr RayTables MakeRayTables() {
    RayTables tables{};
    constexpr int rowSteps[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    constexpr int fileSteps[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    for (int a = 0; a < 64; ++a) {
        for (int d = 0; d < 8; ++d) {
            std::uint64_t passed = 0;
            int row = RowOf(a) + rowSteps[d], file = FileOf(a) + fileSteps[d];
            for (; row >= 0 && row < 8 && file >= 0 && file < 8; row += rowSteps[d], file += fileSteps[d]) {
                const int b = row * 8 + file;
                tables.Between[a][b] = passed;
                passed |= std::uint64_t{1} << b;
            }
            tables.Ray[a][d] = passed;
        }
    }
    return tables;
}

inline constexpr RayTables Rays = MakeRayTables();

// Whether direction `direction` (DirectionOfStep's numbering) runs along a
// diagonal.
constexpr bool IsDiagonalDirection(int direction) {
    return direction == 0 || direction == 2 || direction == 5 || direction == 7;
}

// The squares along direction `direction` from `square` up to and with the
// first one set in `occupied`: where a slider there can go, its own pieces
// aside.
inline std::uint64_t RayUpToFirst(int square, int direction, std::uint64_t occupied) {
    const std::uint64_t ray = Rays.Ray[square][direction];
    const std::uint64_t blockers = ray & occupied;
    if (blockers == 0) return ray;
    const int first = direction >= 4 ? __builtin_ctzll(blockers) : 63 - __builtin_clzll(blockers);
    return ray & ~Rays.Ray[first][direction];
}

// The first square along the line from `square` by `step` among `squares`
// (not empty): the nearest is the lowest bit going up the numbering, the
// highest going down.
inline int FirstOnRay(std::uint64_t squares, int step) {
    return step > 0 ? __builtin_ctzll(squares) : 63 - __builtin_clzll(squares);
}

// For each square, as bit masks, the squares from which a piece of each
// shape (ShapeBit, by its bit number: 1 white pawn .. 6 king, 7 black
// pawn) could move to it, and from which it could attack it.
struct OriginTables {
    std::uint64_t Move[8][64];
    std::uint64_t Attack[8][64];
};

constexpr OriginTables MakeOriginTables() {
    OriginTables tables{};
    for (int from = 0; from < 64; ++from) {
        for (int to = 0; to < 64; ++to) {
            for (int shape = 1; shape < 8; ++shape) {
                if (MoveShapes.Bits[from][to] & (1 << shape)) tables.Move[shape][to] |= std::uint64_t{1} << from;
                if (AttackShapes.Bits[from][to] & (1 << shape)) tables.Attack[shape][to] |= std::uint64_t{1} << from;
            }
        }
    }
    return tables;
}

inline constexpr OriginTables Origins = MakeOriginTables();

// The bit number of ShapeBit(piece).
constexpr int ShapeIndex(int piece) {
    return piece == -PAWN ? 7 : (piece < 0 ? -piece : piece);
}
