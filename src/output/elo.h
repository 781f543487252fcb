// The statistics of ratings: the Elo difference a score gives, its 95 %
// interval, the likelihood of superiority, the same from the pentanomial
// counts of game pairs, and a rating list fitted by maximum likelihood.
// The formulas and their sources are in the README ("Ratings").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The logistic Elo model: the Elo difference a score (0 to 1) stands for;
// none for a score of 0 or 1.
std::optional<double> EloOfScore(double score);

// The share of the points that a difference of `elo` gives.
double ScoreOfElo(double elo);

struct Trinomial {
    std::int64_t Won = 0, Drawn = 0, Lost = 0;
    std::int64_t Games() const { return Won + Drawn + Lost; }
};

struct EloEstimate {
    double Score = 0;                // the share of the points
    std::optional<double> Elo;       // none for a score of 0 or 1
    std::optional<double> Error;     // half the 95 % interval; none where it has no finite bound
    std::optional<double> Los;       // likelihood of superiority, 0 to 1; none without a decisive game
    double DrawRatio = 0;
};

// From won, drawn and lost games: the score, its Elo difference, the
// interval from the games' own variance, the LOS and the draw ratio.
EloEstimate EstimateFromGames(const Trinomial& games);

// Game pairs by the points the player took in both games: Counts[k] pairs
// of k half points (0 two losses ... 4 two wins).
struct Pentanomial {
    std::int64_t Counts[5] = {};
    std::int64_t Pairs() const { return Counts[0] + Counts[1] + Counts[2] + Counts[3] + Counts[4]; }
};

// The same from game pairs: the interval from the pairs' variance, which
// leaves out what the shared opening makes alike in both games.
EloEstimate EstimateFromPairs(const Pentanomial& pairs);

// One game for the rating list: the players' indices and White's points
// in half points (0, 1 or 2).
struct RatedGame {
    std::int32_t White, Black;
    std::int8_t WhiteHalves;
};

struct PlayerRating {
    std::optional<double> Elo;    // none for a player who won or lost every game
    std::optional<double> Error;  // half the 95 % interval
    std::int32_t Group = 0;       // players who met, directly or through others
};

// The ratings by maximum likelihood of the logistic model, draws as half
// a point, each group of players who met held to a mean of 0, or with the
// `anchor` player (an index, or -1) at 0 in its group.
std::vector<PlayerRating> FitRatings(std::int32_t players, const std::vector<RatedGame>& games, std::int32_t anchor);
