// Move generation: the legal moves into pos.MoveList, or every candidate
// (legal or not) into pos.Candidates, in the same order.
#pragma once

#include <cstdint>

#include "engine/geometry.h"
#include "engine/position.h"

// Lists the legal moves of the side to move. The order is behaviour: the
// move readers and the analysis take the first entry that matches. Leaves
// the position as it was, but pos.Undo may hold one of the tried candidates.
void GenerateMoves(Position& pos);

// Whether the side to move has a legal move: GenerateMoves' count is not
// zero. Leaves pos.MoveList and pos.MoveCount alone.
bool HasLegalMove(Position& pos);

// The moves GenerateMoves would try, before the king-safety test, into
// pos.Candidates: the legal moves are exactly the legal entries of this
// list, in its order.
void GenerateCandidateMoves(Position& pos);

// The same list in its three parts, each replacing pos.Candidates: the
// moves of the piece with this piece-list index, the castlings, the
// en-passant captures. Concatenated in this order for every index of the
// side to move, they give GenerateCandidateMoves' list.
void GeneratePieceCandidates(Position& pos, int index);
void GenerateCastlingCandidates(Position& pos);
void GenerateEnPassantCandidates(Position& pos);

// A standard game's castling of a right (by index, as CastleRightIndex
// gives it): the king's squares, and the squares between king and rook.
struct StandardCastlingMove {
    int KingFrom, KingTo;
    std::uint64_t Between;
};

inline constexpr StandardCastlingMove STANDARD_CASTLINGS[4] = {
    {60, 62, std::uint64_t{0x3} << 61},  // f1 g1
    {60, 58, std::uint64_t{0x7} << 57},  // b1 c1 d1
    {4, 6, std::uint64_t{0x3} << 5},     // f8 g8
    {4, 2, std::uint64_t{0x7} << 1},     // b8 c8 d8
};

// Whether the castling of the right is a candidate in a standard game: the
// right is held and nothing stands between king and rook. Whether the
// squares the king crosses are attacked is the move's test.
inline bool StandardCastlingOpen(const Position& pos, int right) {
    return (pos.CastleRights & (1 << right)) != 0 && (pos.Occupied & STANDARD_CASTLINGS[right].Between) == 0;
}

// The candidate of the piece on square `s` (of the side to move) that
// goes to `to` and promotes to `promote` (0 for none), as
// GeneratePieceCandidates would list it: false when there is none. A
// piece has at most one.
inline bool FindCandidateFrom(const Position& pos, int s, int to, int promote, Move& move) {
    if (s == to) return false;
    const int piece = pos.Board[s];
    const int target = pos.Board[to];
    const bool white = pos.Side == WHITE;
    int flags;
    if (piece == (white ? PAWN : -PAWN)) {
        const int ahead = white ? -8 : 8;
        const bool enemyOnTarget = white ? target < 0 : target > 0;
        if (to == s + ahead - 1 && FileOf(s) > 0 && enemyOnTarget)
            flags = MOVE_PAWN | MOVE_CAPTURE;
        else if (to == s + ahead + 1 && FileOf(s) < 7 && enemyOnTarget)
            flags = MOVE_PAWN | MOVE_CAPTURE;
        else if (to == s + ahead && target == EMPTY)
            flags = MOVE_PAWN;
        else if (to == s + 2 * ahead && (white ? s >= 48 : s <= 15) && target == EMPTY && pos.Board[s + ahead] == EMPTY)
            flags = MOVE_PAWN | MOVE_DOUBLE_STEP;
        else
            return false;
        const bool lastRank = white ? to <= 7 : to >= 56;
        if (lastRank != (promote != 0)) return false;
        if (lastRank) flags |= MOVE_PROMOTION;
    } else {
        if (promote != 0) return false;
        if (target != EMPTY && (target > 0) == (piece > 0)) return false;
        // Only the pattern of the kind reaches the square; a slider then
        // needs the squares between to be empty.
        if (!(MoveShapes.Bits[s][to] & ShapeBit(piece))) return false;
        const int kind = KindOf(piece);
        if (kind != KNIGHT && kind != KING && (Rays.Between[s][to] & pos.Occupied) != 0) return false;
        flags = target != EMPTY ? MOVE_CAPTURE : 0;
    }
    move.From = static_cast<std::uint8_t>(s);
    move.To = static_cast<std::uint8_t>(to);
    move.Promote = static_cast<std::uint8_t>(promote);
    move.Flags = static_cast<std::uint8_t>(flags);
    return true;
}

// The same for the piece with this piece-list index.
inline bool FindPieceCandidate(const Position& pos, int index, int to, int promote, Move& move) {
    const int s = pos.PieceSquare[index];
    return s != OFF_BOARD && FindCandidateFrom(pos, s, to, promote, move);
}

// Plays and takes back the move; true when MakeMove accepts it. pos.Undo
// is overwritten.
bool IsLegalMove(Position& pos, Move move);
