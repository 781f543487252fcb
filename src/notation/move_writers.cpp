/*
 * Writes a move as SAN or as coordinates, both from the position before the move is made.
 * FormatSan reads pos.MoveList to find other pieces that could make the same move, so the list
 * must already hold that position's moves. It then plays the move on pos to learn whether it
 * checks or mates, and takes it back.
 */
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

std::string FormatSan(Position& pos, Move move) {
    std::string text;
    if (move.Flags & MOVE_CASTLE) {
        text = (move.To == 62 || move.To == 6) ? "O-O" : "O-O-O";
    } else {
        const int kind = KindOf(pos.Board[move.From]);
        if (kind != PAWN) text += SanPieceLetter[kind];

        int rivals = 0;
        int firstRival = -1;
        for (int i = 0; i < pos.MoveCount; ++i) {
            const Move& other = pos.MoveList[i];
            if (other.To != move.To || other.From == move.From) continue;
            if (KindOf(pos.Board[other.From]) != kind) continue;
            if (other.Flags != move.Flags || other.Promote != move.Promote) continue;
            if (rivals++ == 0) firstRival = other.From;
        }
        // One rival is told apart by file, or by rank when both share the file: rooks on a1 and a5
        // give R1a3. More rivals bring the whole square.
        if (rivals == 1) {
            if (FileOf(firstRival) != FileOf(move.From))
                text += static_cast<char>('a' + FileOf(move.From));
            else
                text += static_cast<char>('8' - RowOf(move.From));
        } else if (rivals > 1) {
            AppendSquare(text, move.From);
        }

        if (move.Flags & (MOVE_CAPTURE | MOVE_EN_PASSANT)) {
            // A pawn with a rival already has its file written, so the test for empty text
            // prevents a second one.
            if ((move.Flags & MOVE_PAWN) && text.empty()) text += static_cast<char>('a' + FileOf(move.From));
            text += 'x';
        }
        AppendSquare(text, move.To);
        if (move.Flags & MOVE_PROMOTION) {
            text += '=';
            text += PieceLetter[move.Promote];
        }
    }

    MakeMove(pos, move);
    // Keeps this move's undo record for UnmakeMove, whatever GenerateMoves leaves in pos.Undo.
    const UndoRecord undo = pos.Undo;
    GenerateMoves(pos);
    // No reply while in check is mate; stalemate gets no mark.
    if (InCheck(pos, pos.SideToMove())) text += pos.MoveCount == 0 ? '#' : '+';
    pos.Undo = undo;
    UnmakeMove(pos);
    return text;
}

// King e1 castling with the h1 rook gives e1h1 under Chess960, otherwise e1g1.
std::string FormatCoordinates(const Position& pos, Move move) {
    std::string text;
    AppendSquare(text, move.From);
    // A Chess960 castling is written as the king's move onto its rook: its
    // target square may be the king's own.
    if ((move.Flags & MOVE_CASTLE) && pos.Castling.Chess960)
        AppendSquare(text, pos.Castling.RookSquare[CastleRightIndex(pos.Side, move.To)]);
    else
        AppendSquare(text, move.To);
    if (move.Flags & MOVE_PROMOTION) text += PieceLetter[move.Promote];
    return text;
}
