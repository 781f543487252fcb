// Playing and taking back one move on a position.
#pragma once

#include "engine/attacks.h"
#include "engine/position.h"

// Plays a move that GenerateMoves produced for this position. False when it
// would leave the mover's king attacked, or castles out of, through or into
// check; the position is then exactly as before.
bool MakeMove(Position& pos, Move move);

// Takes back the move in pos.Undo; valid only right after the accepted
// MakeMove that filled it.
void UnmakeMove(Position& pos);

// The move step as the replay of a game takes it, inline where a move
// token is played (MakeMoveInPlace, below): the ordinary move out of
// check, besides the king's, whose legality is the line its leaving
// opens. Every other move is made out of line:
//
// castling, en passant, a king move and any move out of check: the king's
// square is tested in full.
[[gnu::noinline]] bool MakeMoveTestedInFull(Position& pos, Move move);

// The move left the mover's king attacked: taken back.
[[gnu::noinline]] bool TakeBackIllegal(Position& pos);

// Moves the piece-list entry of the piece on `from` to `to`.
inline void MoveEntry(Position& pos, int from, int to) {
    const std::uint8_t entry = pos.EntryAt[from];
    pos.PieceSquare[entry] = static_cast<std::uint8_t>(to);
    pos.EntryAt[to] = entry;
    pos.EntryAt[from] = NO_ENTRY;
}

// What every move changes: the undo record, the rights, the clock and the
// en-passant square, the moved (and promoted) piece, a piece taken on the
// arrival square, the side to move. The rook of a castling and the pawn
// taken en passant are the caller's.
inline void PlacePiece(Position& pos, Move move, Color mover) {
    UndoRecord& undo = pos.Undo;
    undo.Played = move;
    undo.Captured = pos.Board[move.To];
    undo.SavedCastleRights = pos.CastleRights;
    undo.SavedEpSquare = pos.EpSquare;
    undo.SavedHalfmoveClock = pos.HalfmoveClock;
    undo.SavedSideInCheck = pos.SideInCheck;

    pos.CastleRights = pos.CastleRights & pos.CastleMask[move.From] & pos.CastleMask[move.To];

    // Castling resets the clock as a capture or a pawn move does.
    if (move.Flags & (MOVE_CASTLE | MOVE_CAPTURE | MOVE_PAWN))
        pos.HalfmoveClock = 0;
    else
        pos.HalfmoveClock = pos.HalfmoveClock + 1;

    pos.EpSquare = NO_SQUARE;
    if (move.Flags & MOVE_DOUBLE_STEP) {
        const int enemyPawn = mover == WHITE ? -PAWN : PAWN;
        const int to = move.To;
        if ((FileOf(to) > 0 && pos.Board[to - 1] == enemyPawn) || (FileOf(to) < 7 && pos.Board[to + 1] == enemyPawn))
            pos.EpSquare = static_cast<std::int8_t>(mover == WHITE ? to + 8 : to - 8);
    }

    const int moving = pos.Board[move.From];
    const int arriving = move.Flags & MOVE_PROMOTION ? (mover == WHITE ? move.Promote : -move.Promote) : moving;
    if (undo.Captured != EMPTY) {
        FlipPieceBit(pos, undo.Captured, move.To);
        const int index = pos.EntryAt[move.To];
        undo.CapturedIndex = static_cast<std::int8_t>(index);
        pos.PieceSquare[index] = OFF_BOARD;
    }
    FlipPieceBit(pos, moving, move.From);
    FlipPieceBit(pos, arriving, move.To);
    pos.Board[move.To] = static_cast<std::int8_t>(arriving);
    pos.Board[move.From] = EMPTY;

    MoveEntry(pos, move.From, move.To);
    pos.Occupied = (pos.Occupied & ~(std::uint64_t{1} << move.From)) | (std::uint64_t{1} << move.To);

    pos.XSide = static_cast<std::uint8_t>(mover);
    pos.Side = static_cast<std::int8_t>(1 - mover);
}

// MakeMove, inline.
[[gnu::always_inline]] inline bool MakeMoveInPlace(Position& pos, Move move) {
    const Color mover = pos.SideToMove();
    const int king = pos.PieceSquare[mover == WHITE ? 0 : 16];
    if (pos.SideInCheck || (move.Flags & (MOVE_CASTLE | MOVE_EN_PASSANT)) || move.From == king)
        return MakeMoveTestedInFull(pos, move);

    // Out of check, a move of another piece than the king can expose the
    // king only along the line that its leaving opens.
    pos.Undo.SavedOccupied = pos.Occupied;
    PlacePiece(pos, move, mover);
    if (LineThroughAttacked(pos, Opponent(mover), king, move.From)) return TakeBackIllegal(pos);

    // The other king was safe before the move, so only the piece moved or
    // a line opened behind it can attack it now.
    const int enemyKing = pos.PieceSquare[mover == WHITE ? 16 : 0];
    pos.SideInCheck = PieceAttacksSquare(pos, move.To, enemyKing) || LineThroughAttacked(pos, mover, enemyKing, move.From);
    return true;
}

