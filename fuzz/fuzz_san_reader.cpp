// libFuzzer target: a move token read in a position reached by a short
// random game. The reader must change nothing and name only legal moves,
// and the playing reader must play the move it names.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/san_reader.h"
#include "support/test_position.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the game: its length and its moves.
    std::uint32_t random = 0x9E3779B9u * (data[1] + 1u);
    const int plies = data[0] % 80;
    SetStartPosition(Pos);
    for (int ply = 0; ply < plies; ++ply) {
        GenerateMoves(Pos);
        if (Pos.MoveCount == 0) break;
        random = random * 1664525u + 1013904223u;
        MakeMove(Pos, Pos.MoveList[(random >> 8) % static_cast<std::uint32_t>(Pos.MoveCount)]);
    }
    GenerateMoves(Pos);

    const Position before = Pos;
    std::uint8_t pieces[32];
    std::memcpy(pieces, Pos.PieceSquare, sizeof pieces);
    const std::string_view token(reinterpret_cast<const char*>(data + 2), size - 2 > 255 ? 255 : size - 2);
    const int index = ParseSan(Pos, token);
    if (std::memcmp(&before, &Pos, sizeof Pos) != 0 || std::memcmp(pieces, Pos.PieceSquare, sizeof pieces) != 0)
        std::abort();
    if (index < -1 || index >= Pos.MoveCount) std::abort();
    if (index >= 0 && !MakeMove(Pos, Pos.MoveList[index])) std::abort();

    // The playing reader, which looks among the candidates without the
    // list, plays exactly the move the list reader names, or nothing.
    Pos = before;
    std::memcpy(Pos.PieceSquare, pieces, sizeof pieces);
    const bool played = PlayTokenMove(Pos, token);
    if (played != (index >= 0)) std::abort();
    if (played) {
        if (std::memcmp(&Pos.Undo.Played, &before.MoveList[index], sizeof(Move)) != 0) std::abort();
        UnmakeMove(Pos);
    }
    if (std::memcmp(static_cast<const PositionSnapshot*>(&Pos), static_cast<const PositionSnapshot*>(&before),
                    sizeof(PositionSnapshot)) != 0 ||
        std::memcmp(pieces, Pos.PieceSquare, sizeof pieces) != 0)
        std::abort();
    return 0;
}
