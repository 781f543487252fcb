/*
 * Plays a move on a position in place and takes it back, keeping board, bit boards, occupancy and
 * the two-way piece list (EntryAt from square to entry, PieceSquare from entry to square) in step.
 * In the full test the move is made first, then the king's square is tested; an attacked king
 * leads through TakeBackIllegal to UnmakeMove. Both directions share the one record in pos.Undo,
 * which must still describe the move being taken back.
 */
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

// Takes a piece off its square, or puts it there: board, bit boards and
// occupancy; the piece list is the caller's.
inline void LiftPiece(Position& pos, int square) {
    // The bit is flipped before the square is cleared, because the piece is read from the board.
    FlipPieceBit(pos, pos.Board[square], square);
    pos.Board[square] = EMPTY;
    pos.Occupied &= ~(std::uint64_t{1} << square);
}

inline void SetDownPiece(Position& pos, int piece, int square) {
    FlipPieceBit(pos, piece, square);
    pos.Board[square] = static_cast<std::int8_t>(piece);
    pos.Occupied |= std::uint64_t{1} << square;
}

// The king and the rook of a Chess960 castling to their squares: both are
// lifted first, since either may end where the other began, and the king
// may not move at all.
void PlaceCastlers(Position& pos, int kingFrom, int kingTo, int rookFrom, int rookTo, int side) {
    const int sign = side == WHITE ? 1 : -1;
    // Both entries are read before anything is cleared. King f1 and rook g1 swap squares, so
    // setting the king down before lifting the rook would lose the rook.
    const std::uint8_t kingEntry = pos.EntryAt[kingFrom], rookEntry = pos.EntryAt[rookFrom];
    LiftPiece(pos, kingFrom);
    LiftPiece(pos, rookFrom);
    pos.EntryAt[kingFrom] = pos.EntryAt[rookFrom] = NO_ENTRY;
    SetDownPiece(pos, sign * KING, kingTo);
    SetDownPiece(pos, sign * ROOK, rookTo);
    pos.EntryAt[kingTo] = kingEntry;
    pos.EntryAt[rookTo] = rookEntry;
    pos.PieceSquare[kingEntry] = static_cast<std::uint8_t>(kingTo);
    pos.PieceSquare[rookEntry] = static_cast<std::uint8_t>(rookTo);
}

// The squares of the right's castling: king and rook, from and to.
struct Chess960Castling {
    int KingFrom, KingTo, RookFrom, RookTo;
};

Chess960Castling CastlingOf(const Position& pos, Move move, int side) {
    // The rook ends beside the king: an even right puts it one below the king's target (62 gives
    // 61), an odd one above (58 gives 59).
    const int right = CastleRightIndex(side, move.To);
    return {move.From, move.To, pos.Castling.RookSquare[right], move.To + (right % 2 == 0 ? -1 : 1)};
}

// A Chess960 castling: the king not in check, and every square it crosses
// to its target unattacked with the two castling pieces lifted; then the
// king's square tested in full, as for any king move.
[[gnu::noinline]] bool MakeChess960Castling(Position& pos, Move move) {
    const Color mover = pos.SideToMove(), opponent = Opponent(mover);
    if (pos.SideInCheck) return false;
    const Chess960Castling castling = CastlingOf(pos, move, mover);
    // With king d1, rook b1 and an enemy rook on a1, c1 looks covered, yet the castling rook
    // leaves for d1 and opens the line.
    const std::uint64_t lifted = pos.Occupied & ~(std::uint64_t{1} << castling.KingFrom) &
                                 ~(std::uint64_t{1} << castling.RookFrom);
    const int step = castling.KingTo > castling.KingFrom ? 1 : -1;
    for (int square = castling.KingFrom; square != castling.KingTo;) {
        square += step;
        if (SquareAttackedAmong(pos, opponent, square, lifted, 0)) return false;
    }
    UndoRecord& undo = pos.Undo;
    // The record is filled before the first change, since a failed test below takes the castling
    // back from it.
    undo.Played = move;
    undo.Captured = EMPTY;
    undo.SavedCastleRights = pos.CastleRights;
    undo.SavedEpSquare = pos.EpSquare;
    undo.SavedHalfmoveClock = pos.HalfmoveClock;
    undo.SavedSideInCheck = pos.SideInCheck;
    undo.SavedOccupied = pos.Occupied;
    PlaceCastlers(pos, castling.KingFrom, castling.KingTo, castling.RookFrom, castling.RookTo, mover);
    // White's rights are bits 0 and 1, Black's bits 2 and 3: 15 becomes 12 when White castles.
    pos.CastleRights &= static_cast<std::uint8_t>(mover == WHITE ? ~3 : ~12);
    pos.HalfmoveClock = 0;
    pos.EpSquare = NO_SQUARE;
    pos.XSide = static_cast<std::uint8_t>(mover);
    pos.Side = static_cast<std::int8_t>(1 - mover);
    // Needed for a king that stays put: with king c1, rook b1 and an enemy rook on a1 the loop
    // tests no square, but the rook's move to d1 exposes the king.
    if (SquareAttacked(pos, opponent, castling.KingTo)) return TakeBackIllegal(pos);
    pos.SideInCheck = SquareAttacked(pos, mover, pos.PieceSquare[mover == WHITE ? 16 : 0]);
    return true;
}

}  // namespace

// The move left the mover's king attacked: taken back.
bool TakeBackIllegal(Position& pos) {
    UnmakeMove(pos);
    return false;
}

// Castling, en passant, a king move and any move out of check: the king's
// square is tested in full.
bool MakeMoveTestedInFull(Position& pos, Move move) {
    const Color mover = pos.SideToMove();
    const Color opponent = Opponent(mover);
    const std::uint64_t occupiedBefore = pos.Occupied;
    if ((move.Flags & MOVE_CASTLE) && pos.Castling.Chess960) return MakeChess960Castling(pos, move);
    if (move.Flags & MOVE_CASTLE) {
        if (pos.SideInCheck) return false;
        CastleLayout layout = LayoutFor(move.To);
        // Nothing has changed yet, so a refusal needs no taking back. The king may stay on the
        // board: an enemy slider it shielded these squares from would already give check.
        if (SquareAttacked(pos, opponent, layout.Tested1) || SquareAttacked(pos, opponent, layout.Tested2)) return false;
        const int rook = pos.Board[layout.RookFrom];
        FlipPieceBit(pos, rook, layout.RookFrom);
        FlipPieceBit(pos, rook, layout.RookTo);
        pos.Board[layout.RookTo] = static_cast<std::int8_t>(rook);
        pos.Board[layout.RookFrom] = EMPTY;
        MoveEntry(pos, layout.RookFrom, layout.RookTo);
        pos.Occupied ^= (std::uint64_t{1} << layout.RookFrom) | (std::uint64_t{1} << layout.RookTo);
    }
    PlacePiece(pos, move, mover);
    // The occupancy from before the castling rook moved, so that UnmakeMove restores both pieces.
    pos.Undo.SavedOccupied = occupiedBefore;
    if (move.Flags & MOVE_EN_PASSANT) {
        // Rows count from the eighth rank: White taking on d6 (19) removes the pawn on d5 (27). It
        // goes before the king test, as its square may open a line.
        const int victim = mover == WHITE ? move.To + 8 : move.To - 8;
        const int index = pos.EntryAt[victim];
        pos.Undo.CapturedIndex = static_cast<std::int8_t>(index);
        pos.PieceSquare[index] = OFF_BOARD;
        pos.EntryAt[victim] = NO_ENTRY;
        FlipPieceBit(pos, pos.Board[victim], victim);
        pos.Board[victim] = EMPTY;
        pos.Occupied &= ~(std::uint64_t{1} << victim);
    }

    if (SquareAttacked(pos, opponent, pos.PieceSquare[mover == WHITE ? 0 : 16])) return TakeBackIllegal(pos);
    const int enemyKing = pos.PieceSquare[mover == WHITE ? 16 : 0];
    // Other moves empty one square, so a check comes from the arriving piece or along a line
    // through move.From. Castling also moves a rook and en passant empties a second square.
    if (move.Flags & (MOVE_CASTLE | MOVE_EN_PASSANT))
        pos.SideInCheck = SquareAttacked(pos, mover, enemyKing);
    else
        pos.SideInCheck = PieceAttacksSquare(pos, move.To, enemyKing) || LineThroughAttacked(pos, mover, enemyKing, move.From);
    return true;
}

bool MakeMove(Position& pos, Move move) { return MakeMoveInPlace(pos, move); }

void UnmakeMove(Position& pos) {
    // Switched back first, so that mover is the side that played the move.
    pos.XSide = static_cast<std::uint8_t>(pos.Side);
    pos.Side = static_cast<std::int8_t>(1 - pos.Side);
    const Color mover = pos.SideToMove();
    const UndoRecord& undo = pos.Undo;
    const Move move = undo.Played;

    pos.CastleRights = undo.SavedCastleRights;
    pos.EpSquare = undo.SavedEpSquare;
    pos.HalfmoveClock = undo.SavedHalfmoveClock;
    pos.SideInCheck = undo.SavedSideInCheck;
    if ((move.Flags & MOVE_CASTLE) && pos.Castling.Chess960) {
        const Chess960Castling castling = CastlingOf(pos, move, mover);
        // The same placement with from and to exchanged, as king and rook squares may overlap.
        PlaceCastlers(pos, castling.KingTo, castling.KingFrom, castling.RookTo, castling.RookFrom, mover);
        pos.Occupied = undo.SavedOccupied;
        return;
    }
    // This already covers the castling rook and an en passant victim, so the steps below leave
    // Occupied alone.
    pos.Occupied = undo.SavedOccupied;

    // Must precede writing a captured piece's entry to move.To, or that entry would be carried to
    // move.From.
    MoveEntry(pos, move.To, move.From);
    const int arrived = pos.Board[move.To];
    // After a promotion the board holds the new piece, so the bits of two kinds change.
    const int moved = move.Flags & MOVE_PROMOTION ? (mover == WHITE ? PAWN : -PAWN) : arrived;
    FlipPieceBit(pos, arrived, move.To);
    FlipPieceBit(pos, moved, move.From);
    pos.Board[move.From] = static_cast<std::int8_t>(moved);

    if (undo.Captured != EMPTY) {
        FlipPieceBit(pos, undo.Captured, move.To);
        pos.Board[move.To] = undo.Captured;
        pos.PieceSquare[undo.CapturedIndex] = move.To;
        pos.EntryAt[move.To] = static_cast<std::uint8_t>(undo.CapturedIndex);
        return;
    }
    pos.Board[move.To] = EMPTY;
    if (move.Flags & MOVE_CASTLE) {
        CastleLayout layout = LayoutFor(move.To);
        const int rook = mover == WHITE ? ROOK : -ROOK;
        FlipPieceBit(pos, rook, layout.RookTo);
        FlipPieceBit(pos, rook, layout.RookFrom);
        pos.Board[layout.RookTo] = EMPTY;
        MoveEntry(pos, layout.RookTo, layout.RookFrom);
        pos.Board[layout.RookFrom] = static_cast<std::int8_t>(rook);
    } else if (move.Flags & MOVE_EN_PASSANT) {
        // Captured is EMPTY on this path, so the pawn's colour follows from the mover; only its
        // list entry comes from the record.
        const int victim = mover == WHITE ? move.To + 8 : move.To - 8;
        FlipPieceBit(pos, mover == WHITE ? -PAWN : PAWN, victim);
        pos.Board[victim] = static_cast<std::int8_t>(mover == WHITE ? -PAWN : PAWN);
        pos.PieceSquare[undo.CapturedIndex] = static_cast<std::uint8_t>(victim);
        pos.EntryAt[victim] = static_cast<std::uint8_t>(undo.CapturedIndex);
    }
}
