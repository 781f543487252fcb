// Texts held until the run ends (the page's sections, ten thousand and
// more), in large blocks in the order they were added, rather than an
// allocation each: the run's thread makes them, and every allocation of
// its own there may wait on a heap that worker threads share. A text let
// go leaves its bytes unused until they come to a quarter of those in
// use; the texts held then close up in place, in their order, and the
// blocks left empty go.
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
    void Release(HeldTextPlace place);
    std::size_t BytesInUse() const { return InUse; }

    // Whether the bytes let go have come to a quarter of those in use, and
    // to a block.
    bool WantsCompacting() const { return Unused > InUse / 4 && Unused >= BlockBytes; }
    // Closes up the texts held: `places` are all the places held, in the
    // order their texts were added (which it keeps), and are updated.
    void Compact(const std::vector<HeldTextPlace*>& places);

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
    std::size_t Unused = 0;
};
