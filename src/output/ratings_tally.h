// The ratings of a run's players (--ratings): for each pair of players who
// met, their games and their game pairs, and the games for the rating
// list, by the analysed results and by the Result tags, tallied game by
// game in input order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/checked_game.h"
#include "output/elo.h"

// Two players who met: the games and the game pairs from the view of the
// first, the one whose name comes first.
struct MeetingTally {
    Trinomial Games;
    Pentanomial Pairs;
};

// The games counted by one kind of result.
struct RatingsBasis {
    std::map<std::pair<std::int32_t, std::int32_t>, MeetingTally> Meetings;  // by player indices, first < second by name
    std::vector<RatedGame> Games;
    // The last game of each two players not yet in a pair, waiting for the
    // next one with the colours reversed from the same start.
    struct Waiting {
        std::int32_t White;
        std::uint64_t Start;
        std::int8_t WhiteHalves;
    };
    std::map<std::pair<std::int32_t, std::int32_t>, Waiting> Open;
};

struct RatingsTally {
    std::unordered_map<std::string, std::int32_t> Index;  // by the name in UTF-8
    std::vector<std::string> Names;
    RatingsBasis ByAnalysis, ByTags;
};

// Counts a settled game: not one that repeats an earlier game, nor a side
// without its own tag, nor a player against itself; by the analysis unless
// its analysed result is "*", by the tags when it has its own Result tag
// other than "*".
void TallyRatings(RatingsTally& tally, const CheckedGame& game);

// The tables: the pairs, the game pairs (when there are any) and the
// rating list, each by the analysis and by the tags side by side, as
// aligned text with LF line ends; or one CSV table, CR LF line ends.
// `anchor` names the player held at 0 (empty: each group's mean is 0).
std::string RatingsTableText(const RatingsTally& tally, const std::string& anchor);
std::string RatingsCsvText(const RatingsTally& tally, const std::string& anchor);

// The same figures as rows of cells, for the page: headers, then rows.
struct RatingsTables {
    std::vector<std::string> PairHeaders;
    std::vector<std::vector<std::string>> PairRows;
    std::vector<std::string> GamePairHeaders;
    std::vector<std::vector<std::string>> GamePairRows;
    std::vector<std::string> ListHeaders;
    std::vector<std::vector<std::string>> ListRows;
    std::string ListNote;  // how the list is held: "mean 0", "X at 0"
};
RatingsTables MakeRatingsTables(const RatingsTally& tally, const std::string& anchor);
