// The positions of the current run of moves (since the last capture, pawn
// move or castling), indexed by the halfmove clock, and the threefold
// repetition questions asked of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/position.h"

// Entry k is the position that stood when the clock was Base + k; entries
// above the live clock are stale and never read. Base is 0 but for a game
// set up with a running clock, until its first capture or pawn move: the
// positions before the set-up one are unknown. An index of the distinct
// positions of the run, keyed by a hash of the snapshot, answers the
// repetition questions without scanning the run.
// A snapshot packed in 36 bytes: two squares a byte (the piece code plus
// 6), then the side, the castling rights and the en-passant square. Two
// positions are the same exactly when their packed bytes are.
struct PackedPosition {
    std::uint8_t Bytes[36];
};

struct HistoryEntry {
    PackedPosition Position;
    std::int32_t PreviousOccurrence;  // older entry of the same position, or -1
    std::uint64_t Hash;               // set once the entry is in the index
};

inline constexpr int HISTORY_BLOCK_BITS = 12;
inline constexpr std::int32_t HISTORY_BLOCK = 1 << HISTORY_BLOCK_BITS;

struct PositionHistory {
    std::int32_t Base;
    // Blocks of HISTORY_BLOCK entries, added as the run grows and never
    // copied: 48 bytes a ply.
    std::vector<std::unique_ptr<HistoryEntry[]>> Blocks;
    std::int32_t Top;  // newest recorded entry, -1 when none
    // The first RECENT_ENTRIES entries of a run are packed only once the
    // run grows past them or a question is asked: most runs end sooner.
    // Until then each keeps only the move that reached it (a quiet move of
    // a piece: every other move starts a run) and its own rights and
    // en-passant square; their boards are found again from the live one by
    // taking those moves back. Entries 0..PackedTop are packed in Blocks.
    static constexpr std::int32_t RECENT_ENTRIES = 8;
    struct RecentStep {
        std::uint8_t From, To;  // the move from the entry before (none for entry 0)
        std::uint8_t CastleRights;
        std::int8_t EpSquare;
    };
    RecentStep Recent[RECENT_ENTRIES];
    std::int32_t PackedTop;
    // Entries 0..IndexedTop are in the index. A run shorter than eight
    // plies cannot hold a third occurrence, so short runs, the most
    // common, are indexed only when a question is asked of them.
    std::int32_t IndexedTop;

    struct Slot {
        std::uint64_t Generation;
        std::uint64_t Hash;
        std::int32_t Newest;  // newest entry holding this position
    };
    std::vector<Slot> Slots;   // open addressing, size a power of two
    std::uint64_t Generation;  // slots of older generations are empty
    std::int32_t DistinctCount;
};

// Each thread that replays games keeps one in its reading state, made
// ready once before its first game.
void CreatePositionHistory(PositionHistory& history);
void ReleasePositionHistory(PositionHistory& history);
// Gives back the blocks past the first, between games.
void TrimPositionHistory(PositionHistory& history);

// Starts the run of a new game at the position's clock; the game's first
// position is then recorded as entry 0.
void StartGameHistory(PositionHistory& history, const Position& pos);

// Drops the index of the run's positions; it is built again from entry 0
// when next needed.
inline void DropHistoryIndex(PositionHistory& history) {
    ++history.Generation;
    history.DistinctCount = 0;
    history.IndexedTop = -1;
}

// Records the position as entry HalfmoveClock - Base. The entry before it
// must hold the position the move in pos.Undo was made from, unless the
// position starts a run (a clock of 0, or the game's first position).
void RecordPositionInFull(PositionHistory& history, const Position& pos);

// The same; inline for the common case, an entry of a short run, which
// is only its step (a run shorter than eight plies is never indexed).
inline void RecordPosition(PositionHistory& history, const Position& pos) {
    const std::int32_t clock = pos.HalfmoveClock - history.Base;
    if (pos.HalfmoveClock >= history.Base && clock < PositionHistory::RECENT_ENTRIES) {
        history.Recent[clock] = {pos.Undo.Played.From, pos.Undo.Played.To, pos.CastleRights, pos.EpSquare};
        if (history.PackedTop >= clock) history.PackedTop = clock - 1;
        // A new run (the clock went back to 0) or an entry rewritten in
        // place: the index no longer holds the run.
        if (clock != history.Top + 1) DropHistoryIndex(history);
        history.Top = clock;
        return;
    }
    RecordPositionInFull(history, pos);
}

bool SamePosition(const PositionSnapshot& a, const PositionSnapshot& b);

PackedPosition PackPosition(const PositionSnapshot& snapshot);

// Packs every recorded entry, so that HistoryEntryAt may read any of them.
// The position is the newest entry's, or one quiet move on from it (the
// move in pos.Undo): the boards of the entries not yet packed are taken
// back from it.
void PackRecordedPositions(PositionHistory& history, const Position& pos);

// Entry `entry` of the run, once packed.
inline HistoryEntry& HistoryEntryAt(PositionHistory& history, std::int32_t entry) {
    return history.Blocks[static_cast<std::size_t>(entry >> HISTORY_BLOCK_BITS)][entry & (HISTORY_BLOCK - 1)];
}

// The position has stood at least twice before within the run.
bool ThreefoldNow(PositionHistory& history, const Position& pos);

// ThreefoldNow for the position RecordPosition has just stored, read from
// the index without looking the position up again.
bool ThreefoldAtLastRecord(PositionHistory& history);

// The position before the last move (clock HalfmoveClock - 1) had stood at
// least twice before that.
bool ThreefoldBefore(PositionHistory& history, const Position& pos);
