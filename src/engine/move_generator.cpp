#include "engine/move_generator.h"

#include "engine/make_move.h"
#include "engine/position.h"

namespace {

// Keeps the candidate in the next free slot only if MakeMove accepts it.
inline void TryCandidate(int from, int to, int promote, int flags) {
    Move& slot = Pos.MoveList[Pos.MoveCount];
    slot.From = static_cast<std::uint8_t>(from);
    slot.To = static_cast<std::uint8_t>(to);
    slot.Promote = static_cast<std::uint8_t>(promote);
    slot.Flags = static_cast<std::uint8_t>(flags);
    if (MakeMove(slot)) {
        UnmakeMove();
        ++Pos.MoveCount;
    }
}

void AddPromotions(int from, int to, int flags) {
    for (int kind = KNIGHT; kind <= QUEEN; ++kind) TryCandidate(from, to, kind, flags + MOVE_PROMOTION);
}

void AddMove(int from, int to, int flags) {
    if ((flags & MOVE_PAWN) && (Pos.Side == WHITE ? to <= 7 : to >= 56)) {
        AddPromotions(from, to, flags);
        return;
    }
    TryCandidate(from, to, 0, flags);
}

void AddPawnMoves(int s) {
    const auto& board = Pos.Board;
    if (Pos.Side == WHITE) {
        if (FileOf(s) > 0 && board[s - 9] < 0) AddMove(s, s - 9, MOVE_PAWN | MOVE_CAPTURE);
        if (FileOf(s) < 7 && board[s - 7] < 0) AddMove(s, s - 7, MOVE_PAWN | MOVE_CAPTURE);
        if (board[s - 8] == EMPTY) {
            AddMove(s, s - 8, MOVE_PAWN);
            if (s >= 48 && board[s - 16] == EMPTY) AddMove(s, s - 16, MOVE_PAWN | MOVE_DOUBLE_STEP);
        }
    } else {
        if (FileOf(s) > 0 && board[s + 7] > 0) AddMove(s, s + 7, MOVE_PAWN | MOVE_CAPTURE);
        if (FileOf(s) < 7 && board[s + 9] > 0) AddMove(s, s + 9, MOVE_PAWN | MOVE_CAPTURE);
        if (board[s + 8] == EMPTY) {
            AddMove(s, s + 8, MOVE_PAWN);
            if (s <= 15 && board[s + 16] == EMPTY) AddMove(s, s + 16, MOVE_PAWN | MOVE_DOUBLE_STEP);
        }
    }
}

void AddPieceMoves(int s, int piece) {
    const int kind = KindOf(piece);
    const bool white = piece > 0;
    for (int d = 0; d < OffsetCount[kind]; ++d) {
        const int step = Offset[kind][d];
        int t = s;
        for (;;) {
            t = Mailbox[Mailbox64[t] + step];
            if (t == OFF_BOARD) break;
            const int target = Pos.Board[t];
            if (target != EMPTY) {
                if ((target > 0) != white) AddMove(s, t, MOVE_CAPTURE);
                break;
            }
            AddMove(s, t, 0);
            if (!Slide[kind]) break;
        }
    }
}

}  // namespace

void GenerateMoves() {
    Pos.MoveCount = 0;
    const bool white = Pos.Side == WHITE;
    const int base = white ? 0 : 16;
    for (int index = base; index < base + 16; ++index) {
        const int s = PieceSquare[index];
        if (s == OFF_BOARD) continue;
        const int piece = Pos.Board[s];
        if (piece == (white ? PAWN : -PAWN))
            AddPawnMoves(s);
        else
            AddPieceMoves(s, piece);
    }

    const auto& board = Pos.Board;
    if (white) {
        if ((Pos.CastleRights & CASTLE_WHITE_KING) && board[61] == EMPTY && board[62] == EMPTY)
            AddMove(60, 62, MOVE_CASTLE);
        if ((Pos.CastleRights & CASTLE_WHITE_QUEEN) && board[57] == EMPTY && board[58] == EMPTY &&
            board[59] == EMPTY)
            AddMove(60, 58, MOVE_CASTLE);
    } else {
        if ((Pos.CastleRights & CASTLE_BLACK_KING) && board[5] == EMPTY && board[6] == EMPTY)
            AddMove(4, 6, MOVE_CASTLE);
        if ((Pos.CastleRights & CASTLE_BLACK_QUEEN) && board[1] == EMPTY && board[2] == EMPTY &&
            board[3] == EMPTY)
            AddMove(4, 2, MOVE_CASTLE);
    }

    const int e = Pos.EpSquare;
    if (e != NO_SQUARE) {
        if (white) {
            if (FileOf(e) > 0 && board[e + 7] == PAWN) AddMove(e + 7, e, MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT);
            if (FileOf(e) < 7 && board[e + 9] == PAWN) AddMove(e + 9, e, MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT);
        } else {
            if (FileOf(e) > 0 && board[e - 9] == -PAWN) AddMove(e - 9, e, MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT);
            if (FileOf(e) < 7 && board[e - 7] == -PAWN) AddMove(e - 7, e, MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT);
        }
    }
}
