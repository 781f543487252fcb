#include "engine/make_move.h"

#include "engine/attacks.h"

namespace {

constexpr int A8 = 0, C8 = 2, D8 = 3, F8 = 5, G8 = 6, H8 = 7;
constexpr int A1 = 56, C1 = 58, D1 = 59, F1 = 61, G1 = 62, H1 = 63;

struct CastleLayout {
    int Tested1, Tested2;  // squares besides the king's own that must be safe
    int RookFrom, RookTo;
};

CastleLayout LayoutFor(int kingTo) {
    switch (kingTo) {
        case G1:
            return {F1, G1, H1, F1};
        case C1:
            return {C1, D1, A1, D1};
        case G8:
            return {F8, G8, H8, F8};
        default:
            return {C8, D8, A8, D8};
    }
}

// Moves the piece-list entry of the piece on `from` to `to`.
inline void MoveEntry(int from, int to) {
    const std::uint8_t entry = Pos.EntryAt[from];
    PieceSquare[entry] = static_cast<std::uint8_t>(to);
    Pos.EntryAt[to] = entry;
    Pos.EntryAt[from] = NO_ENTRY;
}

// What every move changes: the undo record, the rights, the clock and the
// en-passant square, the moved (and promoted) piece, a piece taken on the
// arrival square, the side to move. The rook of a castling and the pawn
// taken en passant are the caller's.
inline void PlacePiece(Move move, int mover) {
    UndoRecord& undo = Pos.Undo;
    undo.Played = move;
    undo.Captured = Pos.Board[move.To];
    undo.SavedCastleRights = Pos.CastleRights;
    undo.SavedEpSquare = Pos.EpSquare;
    undo.SavedHalfmoveClock = Pos.HalfmoveClock;
    undo.SavedSideInCheck = Pos.SideInCheck;

    Pos.CastleRights = Pos.CastleRights & Pos.CastleMask[move.From] & Pos.CastleMask[move.To];

    // Castling resets the clock as a capture or a pawn move does.
    if (move.Flags & (MOVE_CASTLE | MOVE_CAPTURE | MOVE_PAWN))
        Pos.HalfmoveClock = 0;
    else
        Pos.HalfmoveClock = Pos.HalfmoveClock + 1;

    Pos.EpSquare = NO_SQUARE;
    if (move.Flags & MOVE_DOUBLE_STEP) {
        const int enemyPawn = mover == WHITE ? -PAWN : PAWN;
        const int to = move.To;
        if ((FileOf(to) > 0 && Pos.Board[to - 1] == enemyPawn) || (FileOf(to) < 7 && Pos.Board[to + 1] == enemyPawn))
            Pos.EpSquare = static_cast<std::int8_t>(mover == WHITE ? to + 8 : to - 8);
    }

    const int moving = Pos.Board[move.From];
    const int arriving = move.Flags & MOVE_PROMOTION ? (mover == WHITE ? move.Promote : -move.Promote) : moving;
    if (undo.Captured != EMPTY) {
        FlipPieceBit(undo.Captured, move.To);
        const int index = Pos.EntryAt[move.To];
        undo.CapturedIndex = static_cast<std::int8_t>(index);
        PieceSquare[index] = OFF_BOARD;
    }
    FlipPieceBit(moving, move.From);
    FlipPieceBit(arriving, move.To);
    Pos.Board[move.To] = static_cast<std::int8_t>(arriving);
    Pos.Board[move.From] = EMPTY;

    MoveEntry(move.From, move.To);
    Pos.Occupied = (Pos.Occupied & ~(std::uint64_t{1} << move.From)) | (std::uint64_t{1} << move.To);

    Pos.XSide = static_cast<std::uint8_t>(mover);
    Pos.Side = static_cast<std::int8_t>(1 - mover);
}

// The move left the mover's king attacked: taken back.
[[gnu::noinline]] bool TakeBackIllegal() {
    UnmakeMove();
    return false;
}

// Takes a piece off its square, or puts it there: board, bit boards and
// occupancy; the piece list is the caller's.
inline void LiftPiece(int square) {
    FlipPieceBit(Pos.Board[square], square);
    Pos.Board[square] = EMPTY;
    Pos.Occupied &= ~(std::uint64_t{1} << square);
}

inline void SetDownPiece(int piece, int square) {
    FlipPieceBit(piece, square);
    Pos.Board[square] = static_cast<std::int8_t>(piece);
    Pos.Occupied |= std::uint64_t{1} << square;
}

// The king and the rook of a Chess960 castling to their squares: both are
// lifted first, since either may end where the other began, and the king
// may not move at all.
void PlaceCastlers(int kingFrom, int kingTo, int rookFrom, int rookTo, int side) {
    const int sign = side == WHITE ? 1 : -1;
    const std::uint8_t kingEntry = Pos.EntryAt[kingFrom], rookEntry = Pos.EntryAt[rookFrom];
    LiftPiece(kingFrom);
    LiftPiece(rookFrom);
    Pos.EntryAt[kingFrom] = Pos.EntryAt[rookFrom] = NO_ENTRY;
    SetDownPiece(sign * KING, kingTo);
    SetDownPiece(sign * ROOK, rookTo);
    Pos.EntryAt[kingTo] = kingEntry;
    Pos.EntryAt[rookTo] = rookEntry;
    PieceSquare[kingEntry] = static_cast<std::uint8_t>(kingTo);
    PieceSquare[rookEntry] = static_cast<std::uint8_t>(rookTo);
}

// The squares of the right's castling: king and rook, from and to.
struct Chess960Castling {
    int KingFrom, KingTo, RookFrom, RookTo;
};

Chess960Castling CastlingOf(Move move, int side) {
    const int right = CastleRightIndex(side, move.To);
    return {move.From, move.To, Pos.Castling.RookSquare[right], move.To + (right % 2 == 0 ? -1 : 1)};
}

// A Chess960 castling: the king not in check, and every square it crosses
// to its target unattacked with the two castling pieces lifted; then the
// king's square tested in full, as for any king move.
[[gnu::noinline]] bool MakeChess960Castling(Move move) {
    const int mover = Pos.Side, opponent = Pos.XSide;
    if (Pos.SideInCheck) return false;
    const Chess960Castling castling = CastlingOf(move, mover);
    const std::uint64_t lifted = Pos.Occupied & ~(std::uint64_t{1} << castling.KingFrom) &
                                 ~(std::uint64_t{1} << castling.RookFrom);
    const int step = castling.KingTo > castling.KingFrom ? 1 : -1;
    for (int square = castling.KingFrom; square != castling.KingTo;) {
        square += step;
        if (SquareAttackedAmong(opponent, square, lifted, 0)) return false;
    }
    UndoRecord& undo = Pos.Undo;
    undo.Played = move;
    undo.Captured = EMPTY;
    undo.SavedCastleRights = Pos.CastleRights;
    undo.SavedEpSquare = Pos.EpSquare;
    undo.SavedHalfmoveClock = Pos.HalfmoveClock;
    undo.SavedSideInCheck = Pos.SideInCheck;
    undo.SavedOccupied = Pos.Occupied;
    PlaceCastlers(castling.KingFrom, castling.KingTo, castling.RookFrom, castling.RookTo, mover);
    Pos.CastleRights &= static_cast<std::uint8_t>(mover == WHITE ? ~3 : ~12);
    Pos.HalfmoveClock = 0;
    Pos.EpSquare = NO_SQUARE;
    Pos.XSide = static_cast<std::uint8_t>(mover);
    Pos.Side = static_cast<std::int8_t>(1 - mover);
    if (SquareAttacked(opponent, castling.KingTo)) return TakeBackIllegal();
    Pos.SideInCheck = SquareAttacked(mover, PieceSquare[mover == WHITE ? 16 : 0]);
    return true;
}

// Castling, en passant, a king move and any move out of check: the king's
// square is tested in full.
[[gnu::noinline]] bool MakeMoveTestedInFull(Move move) {
    const int mover = Pos.Side;
    const int opponent = Pos.XSide;
    const std::uint64_t occupiedBefore = Pos.Occupied;
    if ((move.Flags & MOVE_CASTLE) && Pos.Castling.Chess960) return MakeChess960Castling(move);
    if (move.Flags & MOVE_CASTLE) {
        if (Pos.SideInCheck) return false;
        CastleLayout layout = LayoutFor(move.To);
        if (SquareAttacked(opponent, layout.Tested1) || SquareAttacked(opponent, layout.Tested2)) return false;
        const int rook = Pos.Board[layout.RookFrom];
        FlipPieceBit(rook, layout.RookFrom);
        FlipPieceBit(rook, layout.RookTo);
        Pos.Board[layout.RookTo] = static_cast<std::int8_t>(rook);
        Pos.Board[layout.RookFrom] = EMPTY;
        MoveEntry(layout.RookFrom, layout.RookTo);
        Pos.Occupied ^= (std::uint64_t{1} << layout.RookFrom) | (std::uint64_t{1} << layout.RookTo);
    }
    PlacePiece(move, mover);
    Pos.Undo.SavedOccupied = occupiedBefore;
    if (move.Flags & MOVE_EN_PASSANT) {
        const int victim = mover == WHITE ? move.To + 8 : move.To - 8;
        const int index = Pos.EntryAt[victim];
        Pos.Undo.CapturedIndex = static_cast<std::int8_t>(index);
        PieceSquare[index] = OFF_BOARD;
        Pos.EntryAt[victim] = NO_ENTRY;
        FlipPieceBit(Pos.Board[victim], victim);
        Pos.Board[victim] = EMPTY;
        Pos.Occupied &= ~(std::uint64_t{1} << victim);
    }

    if (SquareAttacked(opponent, PieceSquare[mover == WHITE ? 0 : 16])) return TakeBackIllegal();
    const int enemyKing = PieceSquare[mover == WHITE ? 16 : 0];
    if (move.Flags & (MOVE_CASTLE | MOVE_EN_PASSANT))
        Pos.SideInCheck = SquareAttacked(mover, enemyKing);
    else
        Pos.SideInCheck = PieceAttacksSquare(move.To, enemyKing) || LineThroughAttacked(mover, enemyKing, move.From);
    return true;
}

}  // namespace

bool MakeMove(Move move) {
    const int mover = Pos.Side;
    const int king = PieceSquare[mover == WHITE ? 0 : 16];
    if (Pos.SideInCheck || (move.Flags & (MOVE_CASTLE | MOVE_EN_PASSANT)) || move.From == king)
        return MakeMoveTestedInFull(move);

    // Out of check, a move of another piece than the king can expose the
    // king only along the line that its leaving opens.
    Pos.Undo.SavedOccupied = Pos.Occupied;
    PlacePiece(move, mover);
    if (LineThroughAttacked(1 - mover, king, move.From)) return TakeBackIllegal();

    // The other king was safe before the move, so only the piece moved or
    // a line opened behind it can attack it now.
    const int enemyKing = PieceSquare[mover == WHITE ? 16 : 0];
    Pos.SideInCheck = PieceAttacksSquare(move.To, enemyKing) || LineThroughAttacked(mover, enemyKing, move.From);
    return true;
}

void UnmakeMove() {
    Pos.XSide = static_cast<std::uint8_t>(Pos.Side);
    Pos.Side = static_cast<std::int8_t>(1 - Pos.Side);
    const int mover = Pos.Side;
    const UndoRecord& undo = Pos.Undo;
    const Move move = undo.Played;

    Pos.CastleRights = undo.SavedCastleRights;
    Pos.EpSquare = undo.SavedEpSquare;
    Pos.HalfmoveClock = undo.SavedHalfmoveClock;
    Pos.SideInCheck = undo.SavedSideInCheck;
    if ((move.Flags & MOVE_CASTLE) && Pos.Castling.Chess960) {
        const Chess960Castling castling = CastlingOf(move, mover);
        PlaceCastlers(castling.KingTo, castling.KingFrom, castling.RookTo, castling.RookFrom, mover);
        Pos.Occupied = undo.SavedOccupied;
        return;
    }
    Pos.Occupied = undo.SavedOccupied;

    MoveEntry(move.To, move.From);
    const int arrived = Pos.Board[move.To];
    const int moved = move.Flags & MOVE_PROMOTION ? (mover == WHITE ? PAWN : -PAWN) : arrived;
    FlipPieceBit(arrived, move.To);
    FlipPieceBit(moved, move.From);
    Pos.Board[move.From] = static_cast<std::int8_t>(moved);

    if (undo.Captured != EMPTY) {
        FlipPieceBit(undo.Captured, move.To);
        Pos.Board[move.To] = undo.Captured;
        PieceSquare[undo.CapturedIndex] = move.To;
        Pos.EntryAt[move.To] = static_cast<std::uint8_t>(undo.CapturedIndex);
        return;
    }
    Pos.Board[move.To] = EMPTY;
    if (move.Flags & MOVE_CASTLE) {
        CastleLayout layout = LayoutFor(move.To);
        const int rook = mover == WHITE ? ROOK : -ROOK;
        FlipPieceBit(rook, layout.RookTo);
        FlipPieceBit(rook, layout.RookFrom);
        Pos.Board[layout.RookTo] = EMPTY;
        MoveEntry(layout.RookTo, layout.RookFrom);
        Pos.Board[layout.RookFrom] = static_cast<std::int8_t>(rook);
    } else if (move.Flags & MOVE_EN_PASSANT) {
        const int victim = mover == WHITE ? move.To + 8 : move.To - 8;
        FlipPieceBit(mover == WHITE ? -PAWN : PAWN, victim);
        Pos.Board[victim] = static_cast<std::int8_t>(mover == WHITE ? -PAWN : PAWN);
        PieceSquare[undo.CapturedIndex] = static_cast<std::uint8_t>(victim);
        Pos.EntryAt[victim] = static_cast<std::uint8_t>(undo.CapturedIndex);
    }
}
