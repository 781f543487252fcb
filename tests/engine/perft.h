// Counting the leaf nodes of the legal-move tree, saving the whole
// position around each level as the analysis does.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "support/test_position.h"

// Depth must be at least 1, since the recursion ends only there; at that level the length of the
// legal list is the count, with no move played.
inline std::uint64_t Perft(int depth) {
    GenerateMoves(Pos);
    if (depth == 1) return static_cast<std::uint64_t>(Pos.MoveCount);
    const Position saved = Pos;
    std::uint8_t savedPieces[32];
    std::memcpy(savedPieces, Pos.PieceSquare, sizeof savedPieces);
    std::uint64_t nodes = 0;
    // Each child call regenerates Pos.MoveList, so the loop takes its moves and count from the
    // saved copy.
    for (int i = 0; i < saved.MoveCount; ++i) {
        MakeMove(Pos, saved.MoveList[i]);
        nodes += Perft(depth - 1);
        Pos = saved;
        std::memcpy(Pos.PieceSquare, savedPieces, sizeof savedPieces);
    }
    return nodes;
}

struct PerftCase {
    const char* Fen;
    int Depth;
    std::uint64_t Nodes;
};

// perft_test.cpp pairs its shallower counts with these rows by index, so a row added, dropped or
// moved here needs the same there.
inline constexpr PerftCase PERFT_CASES[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 5, 4865609},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4, 4085603},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 4, 422333},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 4, 2103487},
};
