#include "output/held_texts.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

std::size_t WholePages(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

}  // namespace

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
    // once it goes. (Its pages mapped at once, MAP_POPULATE, measured no
    // faster than faulted in as they are first written.)
    const std::size_t size = length > BlockBytes ? WholePages(length) : BlockBytes;
    void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) throw std::bad_alloc();
    Blocks.push_back(Block{static_cast<char*>(bytes), size, 0});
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
    Free(block);
    Blocks.pop_back();
}
