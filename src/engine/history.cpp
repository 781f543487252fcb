#include "engine/history.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t INITIAL_SLOTS = 64;

std::uint64_t HashPacked(const PackedPosition& packed) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (int word = 0; word < 4; ++word) {
        std::uint64_t value;
        std::memcpy(&value, packed.Bytes + 8 * word, 8);
        hash = (hash ^ value) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 29;
    }
    std::uint32_t tail;
    std::memcpy(&tail, packed.Bytes + 32, 4);
    hash = (hash ^ tail) * 0x94D049BB133111EBull;
    return hash ^ (hash >> 31);
}

bool SamePacked(const PackedPosition& a, const PackedPosition& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The slot of the position in the index, or of the empty slot where it
// would go.
std::size_t FindSlot(PositionHistory& history, const PackedPosition& packed, std::uint64_t hash) {
    const std::size_t mask = history.Slots.size() - 1;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    for (;;) {
        const PositionHistory::Slot& slot = history.Slots[at];
        if (slot.Generation != history.Generation) return at;
        if (slot.Hash == hash && SamePacked(HistoryEntryAt(history, slot.Newest).Position, packed)) return at;
        at = (at + 1) & mask;
    }
}

bool SlotInUse(const PositionHistory& history, std::size_t at) { return history.Slots[at].Generation == history.Generation; }

void IndexEntry(PositionHistory& history, std::int32_t entry) {
    HistoryEntry& held = HistoryEntryAt(history, entry);
    const std::size_t at = FindSlot(history, held.Position, held.Hash);
    PositionHistory::Slot& slot = history.Slots[at];
    if (SlotInUse(history, at)) {
        held.PreviousOccurrence = slot.Newest;
    } else {
        held.PreviousOccurrence = -1;
        slot.Generation = history.Generation;
        slot.Hash = held.Hash;
        ++history.DistinctCount;
    }
    slot.Newest = entry;
}

// Plies a run needs before its newest position can have stood three
// times: a position recurs at the earliest four plies later.
constexpr std::int32_t THIRD_OCCURRENCE_FROM = 8;

void EnsureBlockFor(PositionHistory& history, std::int32_t entry) {
    const auto block = static_cast<std::size_t>(entry >> HISTORY_BLOCK_BITS);
    while (history.Blocks.size() <= block) history.Blocks.emplace_back(new HistoryEntry[HISTORY_BLOCK]);
}

// Brings the index up to entry Top, growing it when it gets half full.
void CatchUpIndex(PositionHistory& history, const Position& pos) {
    if (history.IndexedTop < history.Top) PackRecordedPositions(history, pos);
    while (history.IndexedTop < history.Top) {
        if (static_cast<std::size_t>(history.DistinctCount + 1) * 2 > history.Slots.size()) {
            history.Slots.assign(history.Slots.size() * 2, PositionHistory::Slot{0, 0, -1});
            DropHistoryIndex(history);
            continue;
        }
        const std::int32_t entry = history.IndexedTop + 1;
        HistoryEntry& held = HistoryEntryAt(history, entry);
        held.Hash = HashPacked(held.Position);
        IndexEntry(history, entry);
        history.IndexedTop = entry;
    }
}

// Counts, up to `enough`, the entries at or below `highest` that hold the
// snapshot's position.
int CountOccurrences(PositionHistory& history, const PackedPosition& packed, std::uint64_t hash, std::int32_t highest,
                     int enough) {
    if (highest < 0) return 0;
    const std::size_t at = FindSlot(history, packed, hash);
    if (!SlotInUse(history, at)) return 0;
    int count = 0;
    for (std::int32_t entry = history.Slots[at].Newest; entry >= 0; entry = HistoryEntryAt(history, entry).PreviousOccurrence) {
        if (entry > highest) continue;
        if (++count >= enough) break;
    }
    return count;
}

}  // namespace

void CreatePositionHistory(PositionHistory& history) {
    // The first block is kept from run to run (a thread of the threaded
    // run starts one for every chunk); the others go.
    if (history.Blocks.size() > 1) history.Blocks.resize(1);
    history.Base = 0;
    history.Top = -1;
    history.IndexedTop = -1;
    history.PackedTop = -1;
    history.Slots.assign(INITIAL_SLOTS, PositionHistory::Slot{0, 0, -1});
    history.Generation = 1;
    history.DistinctCount = 0;
    for (PositionHistory::RecentStep& step : history.Recent) step = {};
}

void TrimPositionHistory(PositionHistory& history) {
    if (history.Blocks.size() > 1) history.Blocks.resize(1);
    // The entries past the first block are gone; a new game starts a run.
    history.Top = -1;
    history.IndexedTop = -1;
    history.PackedTop = -1;
}

void ReleasePositionHistory(PositionHistory& history) {
    history.Blocks = std::vector<std::unique_ptr<HistoryEntry[]>>();
    history.Slots = {};
    history.Top = -1;
    history.IndexedTop = -1;
    history.PackedTop = -1;
}

void PackRecordedPositions(PositionHistory& history, const Position& pos) {
    const std::int32_t last = history.Top < PositionHistory::RECENT_ENTRIES ? history.Top
                                                                            : PositionHistory::RECENT_ENTRIES - 1;
    if (history.PackedTop >= last) return;
    EnsureBlockFor(history, last);
    // Within a run every move is a quiet move of a piece, taken back by
    // moving the piece back to an empty square.
    PositionSnapshot snapshot = pos;
    std::int32_t entry = pos.HalfmoveClock - history.Base;
    const auto takeBack = [&snapshot](std::uint8_t from, std::uint8_t to) {
        snapshot.Board[from & 63] = snapshot.Board[to & 63];
        snapshot.Board[to & 63] = EMPTY;
        snapshot.Side = static_cast<std::int8_t>(1 - snapshot.Side);
    };
    if (entry > history.Top) {
        takeBack(pos.Undo.Played.From, pos.Undo.Played.To);
        entry = history.Top;
    }
    // (Entries past the recent ones are packed as they are recorded, and
    // the recent ones first: the newest unpacked entry is a recent one.)
    if (entry > last) entry = last;
    for (; entry > history.PackedTop; --entry) {
        const PositionHistory::RecentStep& step = history.Recent[entry];
        snapshot.CastleRights = step.CastleRights;
        snapshot.EpSquare = step.EpSquare;
        HistoryEntryAt(history, entry).Position = PackPosition(snapshot);
        takeBack(step.From, step.To);
    }
    history.PackedTop = last;
}

PackedPosition PackPosition(const PositionSnapshot& snapshot) {
    PackedPosition packed;
#if defined(__SSE2__)
    // Each byte pair (a, b), as piece codes plus 6 (0 to 12), becomes the
    // byte a | b << 4.
    const __m128i six = _mm_set1_epi8(6), low = _mm_set1_epi16(0x000F), high = _mm_set1_epi16(0x00F0);
    for (int half = 0; half < 2; ++half) {
        __m128i pairs[2];
        for (int i = 0; i < 2; ++i) {
            const __m128i bytes = _mm_add_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(snapshot.Board + 32 * half + 16 * i)), six);
            pairs[i] = _mm_or_si128(_mm_and_si128(bytes, low), _mm_and_si128(_mm_srli_epi16(bytes, 4), high));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(packed.Bytes + 16 * half), _mm_packus_epi16(pairs[0], pairs[1]));
    }
#else
    for (int i = 0; i < 32; ++i)
        packed.Bytes[i] = static_cast<std::uint8_t>((snapshot.Board[2 * i] + 6) | (snapshot.Board[2 * i + 1] + 6) << 4);
#endif
    packed.Bytes[32] = static_cast<std::uint8_t>(snapshot.Side);
    packed.Bytes[33] = snapshot.CastleRights;
    packed.Bytes[34] = static_cast<std::uint8_t>(snapshot.EpSquare);
    packed.Bytes[35] = 0;
    return packed;
}

bool SamePosition(const PositionSnapshot& a, const PositionSnapshot& b) {
    return std::memcmp(&a, &b, sizeof(PositionSnapshot)) == 0;
}

void StartGameHistory(PositionHistory& history, const Position& pos) {
    history.Base = pos.HalfmoveClock;
    history.Top = -1;
    history.PackedTop = -1;
    DropHistoryIndex(history);
}

void RecordPositionInFull(PositionHistory& history, const Position& pos) {
    // The clock back at 0 starts a new run, whatever the game's first clock.
    if (pos.HalfmoveClock < history.Base) history.Base = 0;
    const std::int32_t clock = pos.HalfmoveClock - history.Base;
    if (clock < PositionHistory::RECENT_ENTRIES) {
        history.Recent[clock] = {pos.Undo.Played.From, pos.Undo.Played.To, pos.CastleRights, pos.EpSquare};
        if (history.PackedTop >= clock) history.PackedTop = clock - 1;
    } else {
        if (history.PackedTop < clock - 1) PackRecordedPositions(history, pos);
        EnsureBlockFor(history, clock);
        HistoryEntryAt(history, clock).Position = PackPosition(pos);
        history.PackedTop = clock;
    }
    // A new run (the clock went back to 0) or an entry rewritten in place:
    // the entries above the clock no longer belong to the run.
    if (clock != history.Top + 1) DropHistoryIndex(history);
    history.Top = clock;
    if (clock >= THIRD_OCCURRENCE_FROM) CatchUpIndex(history, pos);
}

bool ThreefoldNow(PositionHistory& history, const Position& pos) {
    const std::int32_t highest = pos.HalfmoveClock - history.Base - 2;
    if (highest < 0) return false;
    CatchUpIndex(history, pos);
    const PackedPosition live = PackPosition(pos);
    return CountOccurrences(history, live, HashPacked(live), highest, 2) >= 2;
}

bool ThreefoldAtLastRecord(PositionHistory& history) {
    if (history.Top < THIRD_OCCURRENCE_FROM) return false;
    const std::int32_t earlier = HistoryEntryAt(history, history.Top).PreviousOccurrence;
    return earlier >= 0 && HistoryEntryAt(history, earlier).PreviousOccurrence >= 0;
}

bool ThreefoldBefore(PositionHistory& history, const Position& pos) {
    const std::int32_t before = pos.HalfmoveClock - history.Base - 1;
    if (before < 2) return false;
    CatchUpIndex(history, pos);
    const HistoryEntry& held = HistoryEntryAt(history, before);
    return CountOccurrences(history, held.Position, held.Hash, before - 2, 2) >= 2;
}
