// The ratings' statistics on small matches worked out by hand from the
// formulas (the README's "Ratings"): a pocket calculator's figures.
#include <gtest/gtest.h>

#include <cmath>

#include "output/elo.h"

namespace {

constexpr double Z = 1.959963984540054;
const double C = std::log(10.0) / 400;

}  // namespace

TEST(Elo, AScoreAndItsDifferenceEachWay) {
    EXPECT_NEAR(*EloOfScore(0.75), 400 * std::log10(3.0), 1e-9);  // 190.85
    EXPECT_NEAR(*EloOfScore(0.25), -400 * std::log10(3.0), 1e-9);
    EXPECT_NEAR(*EloOfScore(0.5), 0, 1e-12);
    EXPECT_FALSE(EloOfScore(0).has_value());
    EXPECT_FALSE(EloOfScore(1).has_value());
    EXPECT_NEAR(ScoreOfElo(400 * std::log10(9.0)), 0.9, 1e-12);
}

// 6 won, 2 drawn, 2 lost: s = 0.7; Elo = -400 log10(1/0.7 - 1) = 147.19;
// variance 0.6 * 0.3^2 + 0.2 * 0.2^2 + 0.2 * 0.7^2 = 0.16, standard error
// 0.4 / sqrt(10) = 0.126491; s +- 1.96 * that = 0.947921 and 0.452079,
// whose Elo are 504.03 and -33.40: half the distance 268.72. LOS = 0.5 +
// 0.5 erf(4 / 4) = 0.92135.
TEST(Elo, WonDrawnAndLostGames) {
    const EloEstimate estimate = EstimateFromGames({6, 2, 2});
    EXPECT_DOUBLE_EQ(estimate.Score, 0.7);
    EXPECT_NEAR(*estimate.Elo, 147.1907, 1e-4);
    EXPECT_NEAR(*estimate.Error, 268.7163, 1e-4);
    EXPECT_NEAR(*estimate.Los, 0.921350, 1e-6);
    EXPECT_DOUBLE_EQ(estimate.DrawRatio, 0.2);
    // All drawn: no spread at all; no decisive game, no LOS.
    const EloEstimate draws = EstimateFromGames({0, 4, 0});
    EXPECT_NEAR(*draws.Elo, 0, 1e-12);
    EXPECT_EQ(*draws.Error, 0);
    EXPECT_FALSE(draws.Los.has_value());
    // Every game won: no finite difference, nor interval.
    const EloEstimate won = EstimateFromGames({3, 0, 0});
    EXPECT_FALSE(won.Elo.has_value());
    EXPECT_FALSE(won.Error.has_value());
    EXPECT_NEAR(*won.Los, 0.5 + 0.5 * std::erf(3 / std::sqrt(6.0)), 1e-12);
    // An interval reaching past a score of 1 has no finite half.
    EXPECT_FALSE(EstimateFromGames({4, 0, 1}).Error.has_value());
}

// Pairs of 0, 1/2, 1, 3/2 and 2 points: 1, 2, 3, 3, 1 of them. Their mean
// share (0 + 2 * 0.25 + 3 * 0.5 + 3 * 0.75 + 1) / 10 = 0.525, Elo 17.386;
// variance (0.525^2 + 2 * 0.275^2 + 3 * 0.025^2 + 3 * 0.225^2 + 0.475^2) / 10
// = 0.069375, standard error sqrt(0.0069375) = 0.083292; the bounds 0.361749
// and 0.688251 give -99.15 and 157.15: half 128.15.
TEST(Elo, PentanomialCountsOfGamePairs) {
    Pentanomial pairs;
    const std::int64_t counts[5] = {1, 2, 3, 3, 1};
    for (int k = 0; k < 5; ++k) pairs.Counts[k] = counts[k];
    const EloEstimate estimate = EstimateFromPairs(pairs);
    EXPECT_NEAR(estimate.Score, 0.525, 1e-12);
    EXPECT_NEAR(*estimate.Elo, 17.3863, 1e-4);
    EXPECT_NEAR(*estimate.Error, 128.1509, 1e-4);
    EXPECT_NEAR(*estimate.Los, 0.609656, 1e-6);
    EXPECT_FALSE(EstimateFromPairs(Pentanomial{}).Elo.has_value());
}

// Two players, 3 points of 4 to A: the difference 190.85, each 95.42 from
// the mean. The information is C^2 * 4 * 0.75 * 0.25; the difference's
// variance its inverse, each rating's a quarter of that.
TEST(Elo, TwoPlayersHeldToTheirMean) {
    const std::vector<RatedGame> games = {{0, 1, 2}, {1, 0, 0}, {0, 1, 2}, {1, 0, 2}};
    const std::vector<PlayerRating> ratings = FitRatings(2, games, -1);
    EXPECT_NEAR(*ratings[0].Elo, 95.4243, 1e-4);
    EXPECT_NEAR(*ratings[1].Elo, -95.4243, 1e-4);
    const double information = C * C * 4 * 0.75 * 0.25;
    EXPECT_NEAR(*ratings[0].Error, Z * std::sqrt(1 / information) / 2, 1e-6);  // 196.58
    // B anchored: A at the whole difference, its interval the difference's.
    const std::vector<PlayerRating> anchored = FitRatings(2, games, 1);
    EXPECT_NEAR(*anchored[0].Elo, 190.8485, 1e-4);
    EXPECT_NEAR(*anchored[1].Elo, 0, 1e-9);
    EXPECT_NEAR(*anchored[0].Error, Z * std::sqrt(1 / information), 1e-6);  // 393.15
    EXPECT_NEAR(*anchored[1].Error, 0, 1e-9);
}

// A three-player round robin whose scores the model meets exactly: A 3 of
// 4 against B, B 3 of 4 against C, A 9 of 10 against C; 0.75 is 190.85
// Elo and 0.9 twice that, so the likelihood is at its top for A 190.85,
// B 0, C -190.85. The intervals: the information matrix is C^2 times the
// Laplacian of the weights 0.75 (A-B, 4 games of 0.75 * 0.25), 0.75 (B-C)
// and 0.9 (A-C, 10 games of 0.9 * 0.1); held to the mean its
// pseudo-inverse's diagonal, C held at 0 the inverse of the rest.
TEST(Elo, AThreePlayerRoundRobinByMaximumLikelihood) {
    std::vector<RatedGame> games;
    const auto play = [&](std::int32_t white, std::int32_t black, int wins, int draws, int losses) {
        for (int i = 0; i < wins; ++i) games.push_back({white, black, 2});
        for (int i = 0; i < draws; ++i) games.push_back({black, white, 1});
        for (int i = 0; i < losses; ++i) games.push_back({black, white, 2});
    };
    play(0, 1, 2, 2, 0);  // A: 2 won, 2 drawn against B = 3 of 4
    play(1, 2, 3, 0, 1);  // B: 3 won, 1 lost against C
    play(0, 2, 8, 2, 0);  // A: 8 won, 2 drawn against C = 9 of 10
    const double d = 400 * std::log10(3.0);
    const std::vector<PlayerRating> ratings = FitRatings(3, games, -1);
    EXPECT_NEAR(*ratings[0].Elo, d, 1e-6);
    EXPECT_NEAR(*ratings[1].Elo, 0, 1e-6);
    EXPECT_NEAR(*ratings[2].Elo, -d, 1e-6);
    EXPECT_NEAR(*ratings[0].Error, 176.9689, 1e-3);
    EXPECT_NEAR(*ratings[1].Error, 185.3342, 1e-3);
    EXPECT_NEAR(*ratings[2].Error, 176.9689, 1e-3);
    // C at 0: the inverse of C^2 [[1.65, -0.75], [-0.75, 1.5]] has the
    // diagonal (1.5, 1.65) / (C^2 * 1.9125).
    const std::vector<PlayerRating> anchored = FitRatings(3, games, 2);
    EXPECT_NEAR(*anchored[0].Elo, 2 * d, 1e-6);
    EXPECT_NEAR(*anchored[1].Elo, d, 1e-6);
    EXPECT_NEAR(*anchored[0].Error, Z * std::sqrt(1.5 / (C * C * 1.9125)), 1e-6);  // 301.53
    EXPECT_NEAR(*anchored[1].Error, Z * std::sqrt(1.65 / (C * C * 1.9125)), 1e-6);  // 316.25
    for (const PlayerRating& rating : ratings) EXPECT_EQ(rating.Group, 0);
}

TEST(Elo, PlayersWithoutAFiniteRatingAndSeparateGroups) {
    // D beat A in every game: no finite rating, and A's others stand as
    // before; E and F met only each other, a group of their own.
    std::vector<RatedGame> games = {{0, 1, 2}, {1, 0, 0}, {0, 1, 1}, {0, 1, 0}, {3, 0, 2}, {0, 3, 0},
                                    {4, 5, 2}, {5, 4, 1}};
    const std::vector<PlayerRating> ratings = FitRatings(6, games, -1);
    EXPECT_FALSE(ratings[3].Elo.has_value());
    EXPECT_FALSE(ratings[2].Elo.has_value());  // no games at all
    EXPECT_NEAR(*ratings[0].Elo + *ratings[1].Elo, 0, 1e-6);
    EXPECT_NEAR(*ratings[0].Elo - *ratings[1].Elo, 400 * std::log10(2.5 / 1.5), 1e-4);
    EXPECT_NEAR(*ratings[4].Elo, 95.4243, 1e-4);  // 1.5 of 2
    EXPECT_NE(ratings[4].Group, ratings[0].Group);
}
