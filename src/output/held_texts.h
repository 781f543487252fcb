// Texts held until the run ends (the page's sections, ten thousand and
// more), in large blocks in the order they were added, rather than an
// allocation each: the run's thread makes them, and every allocation of
// its own there may wait on a heap that worker threads share. Only the
// text added last is ever let go, so the blocks never have holes to close
// up: the page keeps one store for each level, and lets go the latest
// section of a level.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

struct HeldTextPlace {
    std::uint32_t Block = 0;
    std::uint32_t At = 0;
    std::uint32_t Length = 0;
};

// Blocks of memory made ready two ahead on a thread of their own, mapped
// and their pages written in (MADV_POPULATE_WRITE): the thread that takes
// one fills it without a fault a page. Each fault of a fresh page cost the
// run's thread a microsecond or two, and a page may hold 20 MB and more
// of sections. The thread starts at the second block taken: most pages
// need no more than one. (One ahead, the thread, waiting for a core among
// the workers', was late for a block in four.)
class ReadyBlocks {
public:
    explicit ReadyBlocks(std::size_t blockBytes);
    ~ReadyBlocks();
    ReadyBlocks(const ReadyBlocks&) = delete;
    ReadyBlocks& operator=(const ReadyBlocks&) = delete;
    std::size_t BlockBytes() const { return Bytes; }
    // A block of BlockBytes(), to be unmapped by the taker: the one made
    // ready if there is one, else mapped now. Throws std::bad_alloc when
    // the system gives no memory.
    char* Take();
    // Takes back a block of BlockBytes() that was taken, to be taken again
    // next; false when a block is ready already (the giver unmaps its own).
    bool GiveBack(char* block);

private:
    void MakeAhead();
    const std::size_t Bytes;
    std::mutex Lock;
    std::condition_variable Wanted;
    // Blocks made ready, up to READY_AHEAD (under Lock).
    static constexpr int READY_AHEAD = 2;
    char* Spare[READY_AHEAD] = {};
    int SpareCount = 0;
    bool Stopping = false;
    int Taken = 0;  // by the taker's thread alone
    std::thread Maker;
};

class HeldTexts {
public:
    // Blocks of `blockBytes` at least (whole pages); a longer text has one of its own.
    explicit HeldTexts(std::size_t blockBytes = 1 << 20);
    ~HeldTexts();
    HeldTexts(const HeldTexts&) = delete;
    HeldTexts& operator=(const HeldTexts&) = delete;
    // Blocks of the store's size come from `ready` from now on; it must
    // outlive the store.
    void TakeBlocksFrom(ReadyBlocks& ready) {
        if (ready.BlockBytes() == BlockBytes) Ready = &ready;
    }

    // The pieces one after the other, as one text. Throws std::bad_alloc
    // when the system gives no memory.
    HeldTextPlace Add(std::span<const std::string_view> pieces);
    HeldTextPlace Add(std::string_view text) { return Add(std::span<const std::string_view>(&text, 1)); }
    std::string_view View(HeldTextPlace place) const {
        if (place.Length == 0) return {};
        return std::string_view(Blocks[place.Block].Bytes + place.At, place.Length);
    }
    // Lets go the text added last of those held, whose place this is: its
    // bytes are the next text's, and a block it leaves empty goes. Throws
    // std::logic_error for any other place.
    void ReleaseLast(HeldTextPlace place);
    std::size_t BytesInUse() const { return InUse; }

private:
    struct Block {
        char* Bytes;
        std::size_t Size;
        std::size_t Used;
    };
    // Room for `length` more bytes in the last block, or a new one.
    std::size_t BlockFor(std::size_t length);
    static void Free(Block& block);

    std::size_t BlockBytes;
    ReadyBlocks* Ready = nullptr;
    std::vector<Block> Blocks;
    std::size_t InUse = 0;
};
