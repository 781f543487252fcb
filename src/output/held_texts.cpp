#include "output/held_texts.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>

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

void HeldTexts::Release(HeldTextPlace place) {
    InUse -= place.Length;
    Unused += place.Length;
}

void HeldTexts::Compact(const std::vector<HeldTextPlace*>& places) {
    // Each text moves to where the one before it ends, or to the start of
    // a later block when it does not fit there: never past where it was,
    // as those before it were never moved past theirs. So the blocks are
    // filled again in place, and those left empty at the end go.
    std::size_t block = 0, at = 0;
    for (HeldTextPlace* place : places) {
        if (place->Length == 0) continue;
        // Its own block at the latest, where it fits where it was or sooner.
        while (block < place->Block && at + place->Length > Blocks[block].Size) {
            Blocks[block].Used = at;
            ++block;
            at = 0;
        }
        std::memmove(Blocks[block].Bytes + at, Blocks[place->Block].Bytes + place->At, place->Length);
        *place = HeldTextPlace{static_cast<std::uint32_t>(block), static_cast<std::uint32_t>(at), place->Length};
        at += place->Length;
    }
    Unused = 0;
    if (Blocks.empty()) return;
    Blocks[block].Used = at;
    for (std::size_t empty = block + 1; empty < Blocks.size(); ++empty) Free(Blocks[empty]);
    Blocks.resize(block + 1);
}
