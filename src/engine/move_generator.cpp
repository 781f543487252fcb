#include "engine/move_generator.h"

#include <algorithm>

#include "engine/attacks.h"
#include "engine/geometry.h"
#include "engine/make_move.h"
#include "engine/position.h"

namespace {

// One generator serves both lists: with kLegalOnly every candidate is
// kept only if MakeMove would accept it; without, every candidate is
// kept, in the same order.
template <bool kLegalOnly>
struct MoveSink {
    Position& Pos;
    Move* List;
    std::int16_t* Count;
    // Set up once a list for the legal moves: the mover's king, its pieces
    // that stand alone between it and an enemy slider on their line, and
    // the squares a move of another piece must reach (any out of check;
    // the checker or a square between in check by one piece; none in
    // double check).
    int King;
    std::uint64_t Pinned;
    std::uint64_t Targets;
};

// The mover's pieces pinned to its king on `king`: each alone between it
// and an enemy slider on their line.
std::uint64_t PinnedPieces(const Position& pos, int king) {
    const bool white = pos.Side == WHITE;
    std::uint64_t pinned = 0;
    for (std::uint64_t snipers = SlidersAimingAt(pos, Opponent(pos.SideToMove()), king); snipers != 0;
         snipers &= snipers - 1) {
        const std::uint64_t between = Rays.Between[__builtin_ctzll(snipers)][king] & pos.Occupied;
        if (between != 0 && (between & (between - 1)) == 0 && (pos.Board[__builtin_ctzll(between)] > 0) == white)
            pinned |= between;
    }
    return pinned;
}

MoveSink<true> LegalSink(Position& pos) {
    MoveSink<true> sink{pos, pos.MoveList, &pos.MoveCount, pos.PieceSquare[pos.Side == WHITE ? 0 : 16], 0,
                        ~std::uint64_t{0}};
    sink.Pinned = PinnedPieces(pos, sink.King);
    if (pos.SideInCheck) {
        const std::uint64_t checkers = AttackersOf(pos, Opponent(pos.SideToMove()), sink.King);
        sink.Targets =
            (checkers & (checkers - 1)) != 0 ? 0 : checkers | Rays.Between[sink.King][__builtin_ctzll(checkers)];
    }
    return sink;
}

// MakeMove's answer for the move: the mover's king is not attacked after
// it. A move of another piece than the king (not en passant, not
// castling) must reach one of the sink's targets, and a pinned piece must
// stay on the line of its pin.
inline bool AcceptedByMakeMove(const MoveSink<true>& sink, const Move& move) {
    Position& pos = sink.Pos;
    if (move.From == sink.King && !(move.Flags & MOVE_CASTLE)) {
        // The king's new square with the king gone from its old one and the
        // piece it takes gone from the board, as MakeMove would test it.
        const std::uint64_t to = std::uint64_t{1} << move.To;
        return !SquareAttackedAmong(pos, Opponent(pos.SideToMove()), move.To,
                                    (pos.Occupied & ~(std::uint64_t{1} << move.From)) | to, to);
    }
    if (move.Flags & (MOVE_EN_PASSANT | MOVE_CASTLE)) {
        if (!MakeMove(pos, move)) return false;
        UnmakeMove(pos);
        return true;
    }
    if (!(sink.Targets & (std::uint64_t{1} << move.To))) return false;
    if (!(sink.Pinned & (std::uint64_t{1} << move.From))) return true;
    return Lines.Step[sink.King][move.To] == Lines.Step[sink.King][move.From];
}

template <bool kLegalOnly>
inline void Offer(const MoveSink<kLegalOnly>& sink, int from, int to, int promote, int flags) {
    Move& slot = sink.List[*sink.Count];
    slot.From = static_cast<std::uint8_t>(from);
    slot.To = static_cast<std::uint8_t>(to);
    slot.Promote = static_cast<std::uint8_t>(promote);
    slot.Flags = static_cast<std::uint8_t>(flags);
    if constexpr (kLegalOnly) {
        if (!AcceptedByMakeMove(sink, slot)) return;
    }
    ++*sink.Count;
}

template <bool kLegalOnly>
void AddPromotions(const MoveSink<kLegalOnly>& sink, int from, int to, int flags) {
    for (int kind = KNIGHT; kind <= QUEEN; ++kind) Offer(sink, from, to, kind, flags + MOVE_PROMOTION);
}

template <bool kLegalOnly>
inline void AddMove(const MoveSink<kLegalOnly>& sink, int from, int to, int flags) {
    const Position& pos = sink.Pos;
    if ((flags & MOVE_PAWN) && (pos.Side == WHITE ? to <= 7 : to >= 56)) {
        AddPromotions(sink, from, to, flags);
        return;
    }
    Offer(sink, from, to, 0, flags);
}

template <bool kLegalOnly>
void AddPawnMoves(const MoveSink<kLegalOnly>& sink, int s) {
    const Position& pos = sink.Pos;
    const auto& board = pos.Board;
    if (pos.Side == WHITE) {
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
    const Position& pos = sink.Pos;
    const int kind = KindOf(piece);
    const bool white = piece > 0;
    for (int d = 0; d < OffsetCount[kind]; ++d) {
        const int step = Offset[kind][d];
        int t = s;
        for (;;) {
            t = Mailbox[Mailbox64[t] + step];
            if (t == OFF_BOARD) break;
            const int target = pos.Board[t];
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
    const Position& pos = sink.Pos;
    const int s = pos.PieceSquare[index];
    if (s == OFF_BOARD) return;
    const int piece = pos.Board[s];
    if (piece == (pos.Side == WHITE ? PAWN : -PAWN))
        AddPawnMoves(sink, s);
    else
        AddPieceMoves(sink, s, piece);
}

// A Chess960 castling of the right's rook: every square between the king
// and its target and between the rook and its target empty but for the
// two of them. Whether the king passes through check is left to MakeMove.
template <bool kLegalOnly>
void AddChess960Castling(const MoveSink<kLegalOnly>& sink, int right) {
    const Position& pos = sink.Pos;
    if (!(pos.CastleRights & (1 << right))) return;
    const int side = right / 2;
    const int base = side == WHITE ? 56 : 0;
    const bool kingSide = right % 2 == 0;
    const int king = pos.Castling.KingSquare[side], rook = pos.Castling.RookSquare[right];
    const int kingTo = base + (kingSide ? 6 : 2), rookTo = base + (kingSide ? 5 : 3);
    const std::uint64_t span = Rays.Between[std::min(king, kingTo)][std::max(king, kingTo)] |
                               Rays.Between[std::min(rook, rookTo)][std::max(rook, rookTo)] |
                               (std::uint64_t{1} << kingTo) | (std::uint64_t{1} << rookTo);
    const std::uint64_t castlers = (std::uint64_t{1} << king) | (std::uint64_t{1} << rook);
    if ((span & pos.Occupied & ~castlers) != 0) return;
    AddMove(sink, king, kingTo, MOVE_CASTLE);
}

// Whether the king passes through check is left to MakeMove.
template <bool kLegalOnly>
void AddCastlings(const MoveSink<kLegalOnly>& sink) {
    const Position& pos = sink.Pos;
    if (pos.Castling.Chess960) {
        const int first = pos.Side == WHITE ? 0 : 2;
        AddChess960Castling(sink, first);
        AddChess960Castling(sink, first + 1);
        return;
    }
    // King side, then queen side.
    const int first = pos.Side == WHITE ? 0 : 2;
    for (int right = first; right < first + 2; ++right)
        if (StandardCastlingOpen(pos, right))
            AddMove(sink, STANDARD_CASTLINGS[right].KingFrom, STANDARD_CASTLINGS[right].KingTo, MOVE_CASTLE);
}

template <bool kLegalOnly>
void AddEnPassants(const MoveSink<kLegalOnly>& sink) {
    const Position& pos = sink.Pos;
    const auto& board = pos.Board;
    const int e = pos.EpSquare;
    if (e != NO_SQUARE) {
        const int flags = MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT;
        if (pos.Side == WHITE) {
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
    const Position& pos = sink.Pos;
    *sink.Count = 0;
    const int base = pos.Side == WHITE ? 0 : 16;
    for (int index = base; index < base + 16; ++index) AddMovesOfPiece(sink, index);
    AddCastlings(sink);
    AddEnPassants(sink);
}

inline MoveSink<false> CandidateSink(Position& pos) {
    return MoveSink<false>{pos, pos.Candidates.List, &pos.Candidates.Count, 0, 0, 0};
}

}  // namespace

void GenerateMoves(Position& pos) {
    Generate(LegalSink(pos));
}

bool HasLegalMove(Position& pos) {
    // Whether a move exists, not which comes first: the pieces' target
    // squares as bit boards, cut to what keeps the king safe. The king's
    // squares are tested one by one, as in the list; castling adds
    // nothing (a legal castling makes the king's step beside it legal), en
    // passant is tried as in the list.
    const MoveSink<true> sink = LegalSink(pos);
    const bool white = pos.Side == WHITE;
    const int sign = white ? 1 : -1;
    const std::uint64_t* pieces = pos.PieceBits + PIECE_BITS_ZERO;
    std::uint64_t own = 0;
    for (int kind = PAWN; kind <= KING; ++kind) own |= pieces[sign * kind];
    const std::uint64_t empty = ~pos.Occupied;
    const std::uint64_t enemy = pos.Occupied & ~own;

    if (sink.Targets != 0) {
        for (std::uint64_t movers = own & ~pieces[sign * KING]; movers != 0; movers &= movers - 1) {
            const int from = __builtin_ctzll(movers);
            const int kind = KindOf(pos.Board[from]);
            std::uint64_t targets;
            if (kind == PAWN) {
                constexpr std::uint64_t FILE_A = 0x0101010101010101ULL, FILE_H = FILE_A << 7;
                const std::uint64_t at = std::uint64_t{1} << from;
                const std::uint64_t single = (white ? at >> 8 : at << 8) & empty;
                const std::uint64_t fromFirstRank =
                    white ? (from >= 48 ? single >> 8 : 0) : (from <= 15 ? single << 8 : 0);
                const std::uint64_t captures = white ? ((at >> 9) & ~FILE_H) | ((at >> 7) & ~FILE_A)
                                                     : ((at << 7) & ~FILE_H) | ((at << 9) & ~FILE_A);
                targets = single | (fromFirstRank & empty) | (captures & enemy);
            } else if (kind == KNIGHT) {
                targets = Origins.Move[KNIGHT][from] & ~own;
            } else {
                targets = 0;
                for (int direction = 0; direction < 8; ++direction)
                    if (kind != (IsDiagonalDirection(direction) ? ROOK : BISHOP))
                        targets |= RayUpToFirst(from, direction, pos.Occupied) & ~own;
            }
            targets &= sink.Targets;
            if (sink.Pinned & (std::uint64_t{1} << from))
                targets &= Rays.Ray[sink.King][DirectionOfStep(Lines.Step[sink.King][from])];
            if (targets != 0) return true;
        }
    }

    const std::uint64_t kingAt = std::uint64_t{1} << sink.King;
    for (std::uint64_t targets = Origins.Move[KING][sink.King] & ~own; targets != 0; targets &= targets - 1) {
        const std::uint64_t to = targets & (~targets + 1);
        if (!SquareAttackedAmong(pos, Opponent(pos.SideToMove()), __builtin_ctzll(targets), (pos.Occupied & ~kingAt) | to,
                                 to))
            return true;
    }

    // In Chess960 a castling may be the only move: a king already on its
    // target square moves only its rook.
    Move list[4];
    std::int16_t count = 0;
    MoveSink<true> passing = sink;
    passing.List = list;
    passing.Count = &count;
    if (pos.Castling.Chess960) AddCastlings(passing);
    AddEnPassants(passing);
    return count != 0;
}

void GenerateCandidateMoves(Position& pos) {
    Generate(CandidateSink(pos));
}

void GeneratePieceCandidates(Position& pos, int index) {
    pos.Candidates.Count = 0;
    AddMovesOfPiece(CandidateSink(pos), index);
}

void GenerateCastlingCandidates(Position& pos) {
    pos.Candidates.Count = 0;
    AddCastlings(CandidateSink(pos));
}

void GenerateEnPassantCandidates(Position& pos) {
    pos.Candidates.Count = 0;
    AddEnPassants(CandidateSink(pos));
}

bool IsLegalMove(Position& pos, Move move) {
    if (!MakeMove(pos, move)) return false;
    UnmakeMove(pos);
    return true;
}
