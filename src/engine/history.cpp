#include "engine/history.h"

#include <cstring>

constinit thread_local PositionHistory History{};

namespace {

constexpr std::size_t INITIAL_SLOTS = 64;

std::uint64_t HashSnapshot(const PositionSnapshot& snapshot) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&snapshot);
    std::uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (int word = 0; word < 8; ++word) {
        std::uint64_t value;
        std::memcpy(&value, bytes + 8 * word, 8);
        hash = (hash ^ value) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 29;
    }
    std::uint64_t tail = bytes[64] | (std::uint64_t{bytes[65]} << 8) | (std::uint64_t{bytes[66]} << 16);
    hash = (hash ^ tail) * 0x94D049BB133111EBull;
    return hash ^ (hash >> 31);
}

const PositionSnapshot& LiveSnapshot() { return Pos; }

// The slot of the snapshot's position in the index, or of the empty slot
// where it would go.
std::size_t FindSlot(const PositionSnapshot& snapshot, std::uint64_t hash) {
    const std::size_t mask = History.Slots.size() - 1;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    for (;;) {
        const PositionHistory::Slot& slot = History.Slots[at];
        if (slot.Generation != History.Generation) return at;
        if (slot.Hash == hash && SamePosition(History.Entries[static_cast<std::size_t>(slot.Newest)], snapshot))
            return at;
        at = (at + 1) & mask;
    }
}

bool SlotInUse(std::size_t at) { return History.Slots[at].Generation == History.Generation; }

void IndexEntry(std::int32_t entry) {
    const auto k = static_cast<std::size_t>(entry);
    const std::size_t at = FindSlot(History.Entries[k], History.EntryHash[k]);
    PositionHistory::Slot& slot = History.Slots[at];
    if (SlotInUse(at)) {
        History.PreviousOccurrence[k] = slot.Newest;
    } else {
        History.PreviousOccurrence[k] = -1;
        slot.Generation = History.Generation;
        slot.Hash = History.EntryHash[k];
        ++History.DistinctCount;
    }
    slot.Newest = entry;
}

// Plies a run needs before its newest position can have stood three
// times: a position recurs at the earliest four plies later.
constexpr std::int32_t THIRD_OCCURRENCE_FROM = 8;

// Drops the index; it is built again from entry 0 when next needed.
void DropIndex() {
    ++History.Generation;
    History.DistinctCount = 0;
    History.IndexedTop = -1;
}

// Brings the index up to entry Top, growing it when it gets half full.
void CatchUpIndex() {
    while (History.IndexedTop < History.Top) {
        if (static_cast<std::size_t>(History.DistinctCount + 1) * 2 > History.Slots.size()) {
            History.Slots.assign(History.Slots.size() * 2, PositionHistory::Slot{0, 0, -1});
            DropIndex();
            continue;
        }
        const std::int32_t entry = History.IndexedTop + 1;
        const auto k = static_cast<std::size_t>(entry);
        History.EntryHash[k] = HashSnapshot(History.Entries[k]);
        IndexEntry(entry);
        History.IndexedTop = entry;
    }
}

// Counts, up to `enough`, the entries at or below `highest` that hold the
// snapshot's position.
int CountOccurrences(const PositionSnapshot& snapshot, std::uint64_t hash, std::int32_t highest, int enough) {
    if (highest < 0) return 0;
    const std::size_t at = FindSlot(snapshot, hash);
    if (!SlotInUse(at)) return 0;
    int count = 0;
    for (std::int32_t entry = History.Slots[at].Newest; entry >= 0;
         entry = History.PreviousOccurrence[static_cast<std::size_t>(entry)]) {
        if (entry > highest) continue;
        if (++count >= enough) break;
    }
    return count;
}

}  // namespace

void CreatePositionHistory() {
    History.Entries.clear();
    History.EntryHash.clear();
    History.PreviousOccurrence.clear();
    History.Base = 0;
    History.Top = -1;
    History.IndexedTop = -1;
    History.Slots.assign(INITIAL_SLOTS, PositionHistory::Slot{0, 0, -1});
    History.Generation = 1;
    History.DistinctCount = 0;
}

void ReleasePositionHistory() {
    History.Entries = {};
    History.EntryHash = {};
    History.PreviousOccurrence = {};
    History.Slots = {};
    History.Top = -1;
    History.IndexedTop = -1;
}

bool SamePosition(const PositionSnapshot& a, const PositionSnapshot& b) {
    return std::memcmp(&a, &b, sizeof(PositionSnapshot)) == 0;
}

void StartGameHistory() {
    History.Base = Pos.HalfmoveClock;
    History.Top = -1;
    DropIndex();
}

void RecordPosition() {
    // The clock back at 0 starts a new run, whatever the game's first clock.
    if (Pos.HalfmoveClock < History.Base) History.Base = 0;
    const std::int32_t clock = Pos.HalfmoveClock - History.Base;
    const auto k = static_cast<std::size_t>(clock);
    if (History.Entries.size() <= k) {
        std::size_t size = History.Entries.size() < 64 ? 64 : History.Entries.size();
        while (size <= k) size *= 2;
        History.Entries.resize(size);
        History.EntryHash.resize(size);
        History.PreviousOccurrence.resize(size);
    }
    History.Entries[k] = LiveSnapshot();
    // A new run (the clock went back to 0) or an entry rewritten in place:
    // the entries above the clock no longer belong to the run.
    if (clock != History.Top + 1) DropIndex();
    History.Top = clock;
    if (clock >= THIRD_OCCURRENCE_FROM) CatchUpIndex();
}

bool ThreefoldNow() {
    CatchUpIndex();
    const PositionSnapshot& live = LiveSnapshot();
    return CountOccurrences(live, HashSnapshot(live), Pos.HalfmoveClock - History.Base - 2, 2) >= 2;
}

bool ThreefoldAtLastRecord() {
    if (History.Top < THIRD_OCCURRENCE_FROM) return false;
    const std::int32_t earlier = History.PreviousOccurrence[static_cast<std::size_t>(History.Top)];
    return earlier >= 0 && History.PreviousOccurrence[static_cast<std::size_t>(earlier)] >= 0;
}

bool ThreefoldBefore() {
    const std::int32_t before = Pos.HalfmoveClock - History.Base - 1;
    if (before < 2) return false;
    CatchUpIndex();
    const auto k = static_cast<std::size_t>(before);
    return CountOccurrences(History.Entries[k], History.EntryHash[k], before - 2, 2) >= 2;
}
