#include "engine/move_generator.h"

#include "engine/attacks.h"
#include "engine/geometry.h"
#include "engine/make_move.h"
#include "engine/position.h"

constinit thread_local CandidateMoves Candidates{};

namespace {

// One generator serves both lists: with kLegalOnly every candidate is
// played and kept only if MakeMove accepts it; without, every candidate
// is kept, in the same order.
template <bool kLegalOnly>
struct MoveSink {
    Move* List;
    std::int16_t* Count;
};

// MakeMove's answer for the move. Out of check, a move of another piece
// than the king (not en passant, not castling) exposes the king only
// along the line from the king through the square it leaves, up to the
// square it goes to; that is looked at without playing the move.
inline bool AcceptedByMakeMove(const Move& move) {
    const int king = PieceSquare[Pos.Side == WHITE ? 0 : 16];
    if (move.From == king && !(move.Flags & MOVE_CASTLE)) {
        // The king's new square with the king gone from its old one and the
        // piece it takes gone from the board, as MakeMove would test it.
        const std::uint64_t to = std::uint64_t{1} << move.To;
        return !SquareAttackedAmong(Pos.XSide, move.To, (Pos.Occupied & ~(std::uint64_t{1} << move.From)) | to, to);
    }
    if (Pos.SideInCheck || (move.Flags & (MOVE_EN_PASSANT | MOVE_CASTLE))) {
        if (!MakeMove(move)) return false;
        UnmakeMove();
        return true;
    }
    const int step = Lines.Step[king][move.From];
    if (step == 0) return true;
    // The board after the move, along that line: the square left empty,
    // the square reached held.
    const std::uint64_t occupied = (Pos.Occupied & ~(std::uint64_t{1} << move.From)) | (std::uint64_t{1} << move.To);
    const int first = FirstPieceOnLine(king, step, occupied);
    return first == NO_SQUARE || first == move.To || !SliderAlong(Pos.XSide, step, Pos.Board[first]);
}

template <bool kLegalOnly>
inline void Offer(const MoveSink<kLegalOnly>& sink, int from, int to, int promote, int flags) {
    Move& slot = sink.List[*sink.Count];
    slot.From = static_cast<std::uint8_t>(from);
    slot.To = static_cast<std::uint8_t>(to);
    slot.Promote = static_cast<std::uint8_t>(promote);
    slot.Flags = static_cast<std::uint8_t>(flags);
    if constexpr (kLegalOnly) {
        if (!AcceptedByMakeMove(slot)) return;
    }
    ++*sink.Count;
}

template <bool kLegalOnly>
void AddPromotions(const MoveSink<kLegalOnly>& sink, int from, int to, int flags) {
    for (int kind = KNIGHT; kind <= QUEEN; ++kind) Offer(sink, from, to, kind, flags + MOVE_PROMOTION);
}

template <bool kLegalOnly>
inline void AddMove(const MoveSink<kLegalOnly>& sink, int from, int to, int flags) {
    if ((flags & MOVE_PAWN) && (Pos.Side == WHITE ? to <= 7 : to >= 56)) {
        AddPromotions(sink, from, to, flags);
        return;
    }
    Offer(sink, from, to, 0, flags);
}

template <bool kLegalOnly>
void AddPawnMoves(const MoveSink<kLegalOnly>& sink, int s) {
    const auto& board = Pos.Board;
    if (Pos.Side == WHITE) {
        if (FileOf(s) > 0 && board[s - 9] < 0) AddMove(sink, s, s - 9, MOVE_PAWN | MOVE_CAPTURE);
        if (FileOf(s) < 7 && board[s - 7] < 0) AddMove(sink, s, s - 7, MOVE_PAWN | MOVE_CAPTURE);
        if (board[s - 8] == EMPTY) {
            AddMove(sink, s, s - 8, MOVE_PAWN);
            if (s >= 48 && board[s - 16] == EMPTY) AddMove(sink, s, s - 16, MOVE_PAWN | MOVE_DOUBLE_STEP);
        }
    } else {
        if (FileOf(s) > 0 && board[s + 7] > 0) AddMove(sink, s, s + 7, MOVE_PAWN | MOVE_CAPTURE);
        if (FileOf(s) < 7 && board[s + 9] > 0) AddMove(sink, s, s + 9, MOVE_PAWN | MOVE_CAPTURE);
        if (board[s + 8] == EMPTY) {
            AddMove(sink, s, s + 8, MOVE_PAWN);
            if (s <= 15 && board[s + 16] == EMPTY) AddMove(sink, s, s + 16, MOVE_PAWN | MOVE_DOUBLE_STEP);
        }
    }
}

template <bool kLegalOnly>
void AddPieceMoves(const MoveSink<kLegalOnly>& sink, int s, int piece) {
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
                if ((target > 0) != white) AddMove(sink, s, t, MOVE_CAPTURE);
                break;
            }
            AddMove(sink, s, t, 0);
            if (!Slide[kind]) break;
        }
    }
}

template <bool kLegalOnly>
inline void AddMovesOfPiece(const MoveSink<kLegalOnly>& sink, int index) {
    const int s = PieceSquare[index];
    if (s == OFF_BOARD) return;
    const int piece = Pos.Board[s];
    if (piece == (Pos.Side == WHITE ? PAWN : -PAWN))
        AddPawnMoves(sink, s);
    else
        AddPieceMoves(sink, s, piece);
}

// Whether the king passes through check is left to MakeMove.
template <bool kLegalOnly>
void AddCastlings(const MoveSink<kLegalOnly>& sink) {
    const auto& board = Pos.Board;
    if (Pos.Side == WHITE) {
        if ((Pos.CastleRights & CASTLE_WHITE_KING) && board[61] == EMPTY && board[62] == EMPTY)
            AddMove(sink, 60, 62, MOVE_CASTLE);
        if ((Pos.CastleRights & CASTLE_WHITE_QUEEN) && board[57] == EMPTY && board[58] == EMPTY && board[59] == EMPTY)
            AddMove(sink, 60, 58, MOVE_CASTLE);
    } else {
        if ((Pos.CastleRights & CASTLE_BLACK_KING) && board[5] == EMPTY && board[6] == EMPTY)
            AddMove(sink, 4, 6, MOVE_CASTLE);
        if ((Pos.CastleRights & CASTLE_BLACK_QUEEN) && board[1] == EMPTY && board[2] == EMPTY && board[3] == EMPTY)
            AddMove(sink, 4, 2, MOVE_CASTLE);
    }
}

template <bool kLegalOnly>
void AddEnPassants(const MoveSink<kLegalOnly>& sink) {
    const auto& board = Pos.Board;
    const int e = Pos.EpSquare;
    if (e != NO_SQUARE) {
        const int flags = MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT;
        if (Pos.Side == WHITE) {
            if (FileOf(e) > 0 && board[e + 7] == PAWN) AddMove(sink, e + 7, e, flags);
            if (FileOf(e) < 7 && board[e + 9] == PAWN) AddMove(sink, e + 9, e, flags);
        } else {
            if (FileOf(e) > 0 && board[e - 9] == -PAWN) AddMove(sink, e - 9, e, flags);
            if (FileOf(e) < 7 && board[e - 7] == -PAWN) AddMove(sink, e - 7, e, flags);
        }
    }
}

// Pieces in piece-list order, then castling, then en passant.
template <bool kLegalOnly>
void Generate(const MoveSink<kLegalOnly>& sink) {
    *sink.Count = 0;
    const int base = Pos.Side == WHITE ? 0 : 16;
    for (int index = base; index < base + 16; ++index) AddMovesOfPiece(sink, index);
    AddCastlings(sink);
    AddEnPassants(sink);
}

inline MoveSink<false> CandidateSink() {
    return MoveSink<false>{Candidates.List, &Candidates.Count};
}

}  // namespace

void GenerateMoves() {
    Generate(MoveSink<true>{Pos.MoveList, &Pos.MoveCount});
}

void GenerateCandidateMoves() {
    Generate(CandidateSink());
}

void GeneratePieceCandidates(int index) {
    Candidates.Count = 0;
    AddMovesOfPiece(CandidateSink(), index);
}

void GenerateCastlingCandidates() {
    Candidates.Count = 0;
    AddCastlings(CandidateSink());
}

void GenerateEnPassantCandidates() {
    Candidates.Count = 0;
    AddEnPassants(CandidateSink());
}

bool IsLegalMove(Move move) {
    if (!MakeMove(move)) return false;
    UnmakeMove();
    return true;
}
