#include "output/held_texts.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// Texts of many lengths, some longer than a block, added and the latest
// let go in any mix, as the page adds and drops the sections of a level:
// every text held reads back as it was added, and the bytes let go are
// taken by the texts after them; the same with the blocks made ready on
// another thread, shared by two stores as the page's levels share them.
TEST(HeldTexts, TextsReadBackAsAddedThroughReleasesOfTheLatest) {
    for (const bool madeAhead : {false, true})
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(madeAhead ? "blocks made ahead" : "blocks mapped by the store");
        std::mt19937 random(seed);
        ReadyBlocks ready(4096);
        HeldTexts texts(4096), other(4096);
        if (madeAhead) {
            texts.TakeBlocksFrom(ready);
            other.TakeBlocksFrom(ready);
        }
        std::vector<std::pair<HeldTextPlace, std::string>> held;  // in the order added
        std::size_t inUse = 0;
        int releases = 0;
        const auto check = [&] {
            for (std::size_t i = 0; i < held.size(); ++i) ASSERT_EQ(texts.View(held[i].first), held[i].second) << i;
            ASSERT_EQ(texts.BytesInUse(), inUse);
        };
        for (int step = 0; step < 3000; ++step) {
            if (held.empty() || random() % 3 != 0) {
                const std::size_t length = random() % 10 == 0 ? random() % 9000 : random() % 300;
                std::string text(length, ' ');
                for (char& c : text) c = static_cast<char>('a' + random() % 26);
                held.push_back({texts.Add(text), text});
                inUse += length;
                if (step % 7 == 0) {
                    ASSERT_EQ(other.View(other.Add(text)), text);
                }
            } else {
                texts.ReleaseLast(held.back().first);
                inUse -= held.back().second.size();
                held.pop_back();
                ++releases;
            }
            if (step % 100 == 0) check();
        }
        check();
        EXPECT_GT(releases, 500) << seed;
    }
}

// A block a store lets go is given back to the blocks made ready, and is
// the next one taken, by that store or another: no block is unmapped and
// mapped again for it.
TEST(HeldTexts, ABlockLetGoIsTakenAgain) {
    ReadyBlocks ready(4096);
    HeldTexts texts(4096), other(4096);
    texts.TakeBlocksFrom(ready);
    other.TakeBlocksFrom(ready);
    // The first block taken is mapped by the taker (none is made ahead
    // before the second), so none is ready when it is let go.
    const HeldTextPlace first = texts.Add(std::string(300, 'a'));
    const char* block = texts.View(first).data();
    texts.ReleaseLast(first);
    const HeldTextPlace again = other.Add(std::string(100, 'b'));
    ASSERT_EQ(other.View(again).data(), block);
    EXPECT_EQ(other.View(again), std::string(100, 'b'));
    // The block was not mapped anew (a new one is all zeros): the bytes
    // let go lie after the text.
    EXPECT_EQ(std::string_view(block + 100, 200), std::string(200, 'a'));
    EXPECT_EQ(texts.BytesInUse(), 0u);
}

// A place that is not the text added last is refused, whatever it is:
// letting it go would leave a hole the next text is written over.
TEST(HeldTexts, OnlyTheTextAddedLastCanBeLetGo) {
    HeldTexts texts(4096);
    const HeldTextPlace first = texts.Add(std::string(100, 'a'));
    const HeldTextPlace second = texts.Add(std::string(5000, 'b'));  // a block of its own
    const HeldTextPlace third = texts.Add(std::string(100, 'c'));
    EXPECT_THROW(texts.ReleaseLast(first), std::logic_error);
    EXPECT_THROW(texts.ReleaseLast(second), std::logic_error);
    texts.ReleaseLast(third);
    texts.ReleaseLast(second);
    const HeldTextPlace again = texts.Add(std::string(50, 'd'));  // after the first, in its block
    EXPECT_EQ(again.Block, first.Block);
    EXPECT_EQ(again.At, first.At + first.Length);
    EXPECT_EQ(texts.View(first), std::string(100, 'a'));
    EXPECT_EQ(texts.BytesInUse(), 150u);
    EXPECT_EQ(texts.View(texts.Add("")), "");
}

// Pieces, some empty, together longer than a block or not, are held as
// the one text they make one after the other.
TEST(HeldTexts, PiecesAreHeldAsTheOneTextTheyMake) {
    HeldTexts texts(4096);
    const std::string head = "<section>", long_(5000, 'm'), tail = "</section>\n";
    const std::vector<std::vector<std::string_view>> cases = {
        {head, "", tail, ""}, {"", "", "", ""}, {head, long_, "", tail}, {long_, long_}};
    std::vector<std::pair<HeldTextPlace, std::string>> held;
    for (const std::vector<std::string_view>& pieces : cases) {
        std::string whole;
        for (const std::string_view piece : pieces) whole += piece;
        held.push_back({texts.Add(pieces), whole});
    }
    for (const auto& [place, whole] : held) EXPECT_EQ(texts.View(place), whole);
    EXPECT_EQ(texts.BytesInUse(), 2 * head.size() + 2 * tail.size() + 3 * long_.size());
}
