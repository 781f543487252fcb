#include <gtest/gtest.h>

#include "engine/perft.h"
#include "support/set_position.h"

// The deep counts take seconds in an optimised build; the sanitizer build
// runs one level less of each, which still reaches every kind of move.
#ifdef __OPTIMIZE__
constexpr int DEPTH_REDUCTION = 0;
#else
constexpr int DEPTH_REDUCTION = 1;
#endif

TEST(Perft, StandardPositions) {
    const std::uint64_t shallower[] = {197281, 97862, 43238, 9467, 62379};
    int i = 0;
    for (const PerftCase& test : PERFT_CASES) {
        ASSERT_TRUE(SetPositionFromFen(test.Fen));
        const std::uint64_t expected = DEPTH_REDUCTION == 0 ? test.Nodes : shallower[i];
        EXPECT_EQ(Perft(test.Depth - DEPTH_REDUCTION), expected) << test.Fen;
        ++i;
    }
}
