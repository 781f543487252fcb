#include "notation/move_writers.h"

#include "engine/attacks.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"

namespace {

void AppendSquare(std::string& text, int square) {
    text += static_cast<char>('a' + FileOf(square));
    text += static_cast<char>('8' - RowOf(square));
}

const char SanPieceLetter[7] = {' ', ' ', 'N', 'B', 'R', 'Q', 'K'};

}  // namespace

std::string FormatSan(Move move) {
    std::string text;
    if (move.Flags & MOVE_CASTLE) {
        text = (move.To == 62 || move.To == 6) ? "O-O" : "O-O-O";
    } else {
        const int kind = KindOf(Pos.Board[move.From]);
        if (kind != PAWN) text += SanPieceLetter[kind];

        int rivals = 0;
        int firstRival = -1;
        for (int i = 0; i < Pos.MoveCount; ++i) {
            const Move& other = Pos.MoveList[i];
            if (other.To != move.To || other.From == move.From) continue;
            if (KindOf(Pos.Board[other.From]) != kind) continue;
            if (other.Flags != move.Flags || other.Promote != move.Promote) continue;
            if (rivals++ == 0) firstRival = other.From;
        }
        if (rivals == 1) {
            if (FileOf(firstRival) != FileOf(move.From))
                text += static_cast<char>('a' + FileOf(move.From));
            else
                text += static_cast<char>('8' - RowOf(move.From));
        } else if (rivals > 1) {
            AppendSquare(text, move.From);
        }

        if (move.Flags & (MOVE_CAPTURE | MOVE_EN_PASSANT)) {
            if ((move.Flags & MOVE_PAWN) && text.empty()) text += static_cast<char>('a' + FileOf(move.From));
            text += 'x';
        }
        AppendSquare(text, move.To);
        if (move.Flags & MOVE_PROMOTION) {
            text += '=';
            text += PieceLetter[move.Promote];
        }
    }

    MakeMove(move);
    const UndoRecord undo = Pos.Undo;
    GenerateMoves();
    if (InCheck(Pos.Side)) text += Pos.MoveCount == 0 ? '#' : '+';
    Pos.Undo = undo;
    UnmakeMove();
    return text;
}

std::string FormatCoordinates(Move move) {
    std::string text;
    AppendSquare(text, move.From);
    // A Chess960 castling is written as the king's move onto its rook: its
    // target square may be the king's own.
    if ((move.Flags & MOVE_CASTLE) && Pos.Castling.Chess960)
        AppendSquare(text, Pos.Castling.RookSquare[CastleRightIndex(Pos.Side, move.To)]);
    else
        AppendSquare(text, move.To);
    if (move.Flags & MOVE_PROMOTION) text += PieceLetter[move.Promote];
    return text;
}
