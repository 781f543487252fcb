#include "output/held_texts.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>

namespace {

std::size_t WholePages(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// A block mapped whole, or null when the system gives no memory.
char* MapBlockOrNull(std::size_t size) {
    void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return bytes == MAP_FAILED ? nullptr : static_cast<char*>(bytes);
}

char* MapBlock(std::size_t size) {
    char* bytes = MapBlockOrNull(size);
    if (bytes == nullptr) throw std::bad_alloc();
    return bytes;
}

}  // namespace

ReadyBlocks::ReadyBlocks(std::size_t blockBytes) : Bytes(WholePages(blockBytes)) {}

ReadyBlocks::~ReadyBlocks() {
    if (Maker.joinable()) {
        {
            std::lock_guard<std::mutex> hold(Lock);
            Stopping = true;
        }
        Wanted.notify_one();
        Maker.join();
    }
    for (int i = 0; i < SpareCount; ++i) munmap(Spare[i], Bytes);
}

void ReadyBlocks::MakeAhead() {
    std::unique_lock<std::mutex> hold(Lock);
    for (;;) {
        Wanted.wait(hold, [this] { return Stopping || SpareCount < READY_AHEAD; });
        if (Stopping) return;
        hold.unlock();
        char* bytes = MapBlockOrNull(Bytes);
#if defined(MADV_POPULATE_WRITE)
        // A kernel without it refuses the advice: the block is then faulted
        // in as it is written, as a block mapped by the taker is.
        if (bytes != nullptr) madvise(bytes, Bytes, MADV_POPULATE_WRITE);
#endif
        hold.lock();
        if (bytes == nullptr) return;  // the taker maps its own
        if (SpareCount == READY_AHEAD) {
            // Blocks were given back meanwhile: those are taken next.
            hold.unlock();
            munmap(bytes, Bytes);
            hold.lock();
            continue;
        }
        Spare[SpareCount++] = bytes;
    }
}

bool ReadyBlocks::GiveBack(char* block) {
    std::lock_guard<std::mutex> hold(Lock);
    if (SpareCount == READY_AHEAD) return false;
    Spare[SpareCount++] = block;
    return true;
}

char* ReadyBlocks::Take() {
    char* block;
    {
        std::lock_guard<std::mutex> hold(Lock);
        block = SpareCount > 0 ? Spare[--SpareCount] : nullptr;
    }
    if (++Taken == 2) {
        try {
            Maker = std::thread([this] { MakeAhead(); });
        } catch (const std::system_error&) {
            // No thread to be had: every block is mapped by the taker.
        }
    } else if (block != nullptr) {
        Wanted.notify_one();
    }
    return block != nullptr ? block : MapBlock(Bytes);
}

HeldTexts::HeldTexts(std::size_t blockBytes) : BlockBytes(WholePages(blockBytes)) {}

HeldTexts::~HeldTexts() {
    for (Block& block : Blocks) Free(block);
}

void HeldTexts::Free(Block& block) {
    if (block.Bytes != nullptr) munmap(block.Bytes, block.Size);
    block.Bytes = nullptr;
}

std::size_t HeldTexts::BlockFor(std::size_t length) {
    if (!Blocks.empty() && Blocks.back().Size - Blocks.back().Used >= length) return Blocks.size() - 1;
    // Mapped and unmapped whole: the heaps do not keep a block's memory
    // once it goes. (Its pages mapped at once here, MAP_POPULATE, measured
    // no faster than faulted in as they are first written: the same thread
    // does the same work; ready blocks are made on another.)
    const std::size_t size = length > BlockBytes ? WholePages(length) : BlockBytes;
    char* bytes = Ready != nullptr && size == BlockBytes ? Ready->Take() : MapBlock(size);
    Blocks.push_back(Block{bytes, size, 0});
    return Blocks.size() - 1;
}

HeldTextPlace HeldTexts::Add(std::span<const std::string_view> pieces) {
    std::size_t length = 0;
    for (const std::string_view piece : pieces) length += piece.size();
    if (length == 0) return {};
    const std::size_t index = BlockFor(length);
    Block& block = Blocks[index];
    const HeldTextPlace place{static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(block.Used),
                              static_cast<std::uint32_t>(length)};
    for (const std::string_view piece : pieces) {
        if (piece.empty()) continue;
        std::memcpy(block.Bytes + block.Used, piece.data(), piece.size());
        block.Used += piece.size();
    }
    InUse += length;
    return place;
}

void HeldTexts::ReleaseLast(HeldTextPlace place) {
    if (place.Length == 0) return;
    if (Blocks.empty() || place.Block != Blocks.size() - 1 || place.At + place.Length != Blocks.back().Used)
        throw std::logic_error("HeldTexts: only the text added last can be let go");
    Block& block = Blocks.back();
    block.Used = place.At;
    InUse -= place.Length;
    if (block.Used != 0) return;
    // Given back to be taken again rather than unmapped: an unmapping
    // stops every core the run's threads are on.
    if (Ready != nullptr && block.Size == BlockBytes && Ready->GiveBack(block.Bytes)) block.Bytes = nullptr;
    Free(block);
    Blocks.pop_back();
}
