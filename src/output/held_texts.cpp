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

std::size_t HeldTexts::BlockFor(std::vector<Block>& blocks, std::size_t length) {
    if (!blocks.empty() && blocks.back().Size - blocks.back().Used >= length) return blocks.size() - 1;
    // Mapped and unmapped whole: the heaps do not keep a block's memory
    // once it goes. (Its pages mapped at once, MAP_POPULATE, measured no
    // faster than faulted in as they are first written.)
    const std::size_t size = length > BlockBytes ? WholePages(length) : BlockBytes;
    void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) throw std::bad_alloc();
    blocks.push_back(Block{static_cast<char*>(bytes), size, 0});
    return blocks.size() - 1;
}

HeldTextPlace HeldTexts::Add(std::string_view text) {
    if (text.empty()) return {};
    const std::size_t index = BlockFor(Blocks, text.size());
    Block& block = Blocks[index];
    std::memcpy(block.Bytes + block.Used, text.data(), text.size());
    const HeldTextPlace place{static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(block.Used),
                              static_cast<std::uint32_t>(text.size())};
    block.Used += text.size();
    InUse += text.size();
    return place;
}

void HeldTexts::Release(HeldTextPlace place) {
    InUse -= place.Length;
    Unused += place.Length;
}

void HeldTexts::Compact(const std::vector<HeldTextPlace*>& places) {
    std::vector<Block> fresh;
    std::size_t freed = 0;  // the old blocks before this one are emptied and gone
    for (HeldTextPlace* place : places) {
        if (place->Length == 0) continue;
        for (; freed < place->Block; ++freed) Free(Blocks[freed]);
        const std::size_t index = BlockFor(fresh, place->Length);
        Block& block = fresh[index];
        std::memcpy(block.Bytes + block.Used, Blocks[place->Block].Bytes + place->At, place->Length);
        *place = HeldTextPlace{static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(block.Used),
                               place->Length};
        block.Used += place->Length;
    }
    for (Block& block : Blocks) Free(block);
    Blocks = std::move(fresh);
    Unused = 0;
}
