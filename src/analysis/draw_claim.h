// Judging a draw that the movetext claims.
#pragma once

#include "analysis/material.h"
#include "analysis/verdict.h"
#include "common/game_record.h"
#include "common/result.h"
#include "engine/history.h"

// Confirms the claim (fifty moves, repetition), accepts it with a warning
// (agreement, a claim one ply late or one move early, thin material,
// adjudication) or finds no draw, into the verdict's level, kind and text.
// pos.MoveList must hold the legal moves of the final position; the
// position is unchanged afterwards.
ResultCode DrawClaimVerdict(Position& pos, const MaterialCensus& census, const GameRecord& game,
                            PositionHistory& history, Verdict& verdict);
