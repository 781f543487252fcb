#include "output/held_texts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>
#include <vector>

// Texts of many lengths, some longer than a block, added and let go in
// any order, and the store closed up whenever it asks and at random
// moments besides: every text held reads back as it was added.
TEST(HeldTexts, TextsReadBackAsAddedThroughReleasesAndCompactions) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        HeldTexts texts(4096);
        std::map<int, std::pair<HeldTextPlace, std::string>> held;  // by the order added
        int added = 0, compactions = 0;
        std::size_t inUse = 0;
        const auto check = [&] {
            for (const auto& [order, entry] : held) ASSERT_EQ(texts.View(entry.first), entry.second) << order;
            ASSERT_EQ(texts.BytesInUse(), inUse);
        };
        for (int step = 0; step < 3000; ++step) {
            if (held.empty() || random() % 3 != 0) {
                const std::size_t length = random() % 10 == 0 ? random() % 9000 : random() % 300;
                std::string text(length, ' ');
                for (char& c : text) c = static_cast<char>('a' + random() % 26);
                held[added++] = {texts.Add(text), text};
                inUse += length;
            } else {
                auto victim = std::next(held.begin(), static_cast<long>(random() % held.size()));
                texts.Release(victim->second.first);
                inUse -= victim->second.second.size();
                held.erase(victim);
            }
            if (texts.WantsCompacting() || random() % 200 == 0) {
                std::vector<HeldTextPlace*> places;
                for (auto& entry : held) places.push_back(&entry.second.first);
                texts.Compact(places);
                ++compactions;
                check();
            }
        }
        check();
        EXPECT_GT(compactions, 10) << seed;
    }
}

// The store asks to be closed up only once the bytes let go come to a
// quarter of those in use, and to a block.
TEST(HeldTexts, AsksForCompactingAtAQuarterOfTheBytesInUse) {
    if (sysconf(_SC_PAGESIZE) != 4096) GTEST_SKIP() << "blocks are whole pages: the figures are for 4 KB";
    HeldTexts texts(4096);
    std::vector<HeldTextPlace> places;
    for (int i = 0; i < 400; ++i) places.push_back(texts.Add(std::string(100, 'x')));
    const auto release = [&](int from, int to) {
        for (int i = from; i < to; ++i) texts.Release(places[static_cast<std::size_t>(i)]);
    };
    release(0, 40);
    EXPECT_FALSE(texts.WantsCompacting());  // 4,000 let go: less than a block
    release(40, 80);
    EXPECT_FALSE(texts.WantsCompacting());  // 8,000 of 32,000 in use: a quarter, not more
    release(80, 81);
    EXPECT_TRUE(texts.WantsCompacting());  // 8,100 of 31,900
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
