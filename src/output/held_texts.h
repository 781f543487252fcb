// Texts held until the run ends (the page's sections, ten thousand and
// more), in large blocks in the order they were added, rather than an
// allocation each: the run's thread makes them, and every allocation of
// its own there may wait on a heap that worker threads share. Only the
// text added last is ever let go, so the blocks never have holes to close
// up: the page keeps one store for each level, and lets go the latest
// section of a level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct HeldTextPlace {
    std::uint32_t Block = 0;
    std::uint32_t At = 0;
    std::uint32_t Length = 0;
};

class HeldTexts {
public:
    // Blocks of `blockBytes` at least (whole pages); a longer text has one of its own.
    explicit HeldTexts(std::size_t blockBytes = 1 << 20);
    ~HeldTexts();
    HeldTexts(const HeldTexts&) = delete;
    HeldTexts& operator=(const HeldTexts&) = delete;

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
    std::vector<Block> Blocks;
    std::size_t InUse = 0;
};
