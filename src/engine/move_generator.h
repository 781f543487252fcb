// Move generation: the legal moves into Pos.MoveList, or every candidate
// (legal or not) into Candidates, in the same order.
#pragma once

#include <cstdint>

#include "engine/position.h"

// Lists the legal moves of the side to move. The order is behaviour: the
// move readers and the analysis take the first entry that matches. Leaves
// the position as it was, but Pos.Undo holds one of the tried candidates.
void GenerateMoves();

// The moves GenerateMoves would try, before the king-safety test: the
// legal moves are exactly the legal entries of this list, in its order.
// Bounded by nine queens, two each of the other pieces and castling.
inline constexpr int CANDIDATE_CAPACITY = 384;

struct CandidateMoves {
    Move List[CANDIDATE_CAPACITY];
    std::int16_t Count;
};

// Written only by GenerateCandidateMoves; read by the move-token reader.
extern constinit thread_local CandidateMoves Candidates;

void GenerateCandidateMoves();

// The same list in its three parts, each replacing Candidates: the moves
// of the piece with this piece-list index, the castlings, the en-passant
// captures. Concatenated in this order for every index of the side to
// move, they give GenerateCandidateMoves' list.
void GeneratePieceCandidates(int index);
void GenerateCastlingCandidates();
void GenerateEnPassantCandidates();

// The candidate of the piece with this piece-list index that goes to
// `to` and promotes to `promote` (0 for none), as GeneratePieceCandidates
// would list it: false when there is none. A piece has at most one.
bool FindPieceCandidate(int index, int to, int promote, Move& move);

// Plays and takes back the move; true when MakeMove accepts it. Pos.Undo
// is overwritten.
bool IsLegalMove(Move move);
