/*
 * Counts games into two separate bases, one by the analysed result and one by the Result tag, and
 * turns them into aligned tables, rows of cells or CSV. TallyRatings gives a player an index on
 * first sight, and that index ties together the meetings, the rated games and the fitted lists.
 * MakeFigures joins the two bases and settles the ratings and the order of rows, so the table and
 * CSV forms rest on the same figures. Games must be tallied in input order, because a game pair is
 * recognised only from the one game kept open for its two players.
 */
#include "output/ratings_tally.h"

#include <algorithm>
#include <cstdio>

#include "output/table_text.h"

namespace {

// The index of a side's own player, made on first sight; -1 for a side
// without a tag of its own.
std::int32_t PlayerOf(RatingsTally& tally, bool hasTag, std::string_view name) {
    // Leaves before the index is touched, so a side without its own tag adds no player.
    if (!hasTag) return -1;
    std::string converted;
    const std::string key(PlayerKey(name, converted));
    // The next free index is the number of names so far: with two players known, a new one gets 2.
    // Index and Names must grow together, so that Names[index] is the key the index was made for.
    const auto [found, added] = tally.Index.try_emplace(key, static_cast<std::int32_t>(tally.Names.size()));
    if (added) tally.Names.push_back(key);
    return found->second;
}

// White's half points of a result; -1 for "*".
int WhiteHalves(ResultCode result) {
    switch (result) {
        case RESULT_WHITE_WINS: return 2;
        case RESULT_DRAW: return 1;
        case RESULT_BLACK_WINS: return 0;
        default: return -1;
    }
}

// Counts one game from the view of the player whose name sorts first, whichever colour that player
// had. The two indices must differ and whiteHalves must be 0 to 2, as it also helps to choose a
// slot of the pair counts.
void CountGame(RatingsBasis& basis, const std::vector<std::string>& names, std::int32_t white, std::int32_t black,
               int whiteHalves, std::uint64_t start) {
    basis.Games.push_back({white, black, static_cast<std::int8_t>(whiteHalves)});
    const bool whiteFirst = names[white] < names[black];
    const std::pair<std::int32_t, std::int32_t> key = whiteFirst ? std::pair{white, black} : std::pair{black, white};
    MeetingTally& meeting = basis.Meetings[key];
    // If Black wins (0) and Black's name comes first, this is 2 - 0 = 2, a win for the first
    // player.
    const int firstHalves = whiteFirst ? whiteHalves : 2 - whiteHalves;
    ++(firstHalves == 2 ? meeting.Games.Won : firstHalves == 1 ? meeting.Games.Drawn : meeting.Games.Lost);
    // Runners play each start twice, the colours reversed: the game before
    // of the two, when it came from the same start with the other colours,
    // makes a pair with this one.
    const auto open = basis.Open.find(key);
    // The key already says that the same two players met, so the earlier White being the present
    // Black is enough to show the colours reversed. A start of 0 never makes a pair.
    if (open != basis.Open.end() && start != 0 && open->second.Start == start && open->second.White == black) {
        // The first player had the other colour in the earlier game, so the turn to its view is
        // the opposite of the one above. A win as White now (2) after a draw as Black (2 - 1 = 1)
        // gives 3, the slot for 1.5 points.
        const int firstHalvesBefore = whiteFirst ? 2 - open->second.WhiteHalves : open->second.WhiteHalves;
        ++meeting.Pairs.Counts[firstHalves + firstHalvesBefore];
        // Both games are used up: a third game from the same start waits for a partner of its own
        // instead of pairing with either again.
        basis.Open.erase(open);
        return;
    }
    // Only the latest unpaired game of the two players waits. With starts S, T, S the first S game
    // is replaced by T, so the last S finds no partner and waits in its turn.
    basis.Open[key] = {white, start, static_cast<std::int8_t>(whiteHalves)};
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Optional(const std::optional<double>& value, int decimals, const char* none) {
    return value ? Fixed(*value, decimals) : none;
}

std::string Number(std::int64_t value) { return std::to_string(value); }

// Each player's games in one basis.
std::vector<Trinomial> GamesOfPlayers(const RatingsBasis& basis, std::size_t players) {
    // Indexed by player, so `players` must cover every index in the games; a player with no game
    // in this basis keeps zeros.
    std::vector<Trinomial> totals(players);
    for (const RatedGame& game : basis.Games) {
        Trinomial& white = totals[game.White];
        Trinomial& black = totals[game.Black];
        if (game.WhiteHalves == 2) ++white.Won, ++black.Lost;
        if (game.WhiteHalves == 1) ++white.Drawn, ++black.Drawn;
        if (game.WhiteHalves == 0) ++white.Lost, ++black.Won;
    }
    return totals;
}

// All the figures, computed once, and written by each form.
struct Figures {
    // The pointers lead into the tally's own maps, so the tally must outlive the figures.
    struct Pair {
        std::int32_t First, Second;
        const MeetingTally* ByAnalysis;  // null when they met in no such game
        const MeetingTally* ByTags;
    };
    std::vector<Pair> Pairs;
    bool AnyGamePairs = false;
    std::vector<PlayerRating> AnalysisList, TagsList;
    std::vector<Trinomial> AnalysisGames, TagsGames;
    // Player indices in the order of the rating list; the rating and game vectors above stay in
    // index order and are read through it.
    std::vector<std::int32_t> ListOrder;
    // The anchor's player index; -1 when no name was given or no such player was seen.
    std::int32_t Anchor = -1;
};

Figures MakeFigures(const RatingsTally& tally, const std::string& anchorName) {
    Figures figures;
    // Both bases order a key by name, so the same two players have the same key in each and fall
    // into one entry here. A pair counted in one basis only keeps null for the other.
    std::map<std::pair<std::int32_t, std::int32_t>, Figures::Pair> pairs;
    for (const auto& [key, meeting] : tally.ByAnalysis.Meetings)
        pairs.try_emplace(key, Figures::Pair{key.first, key.second, nullptr, nullptr}).first->second.ByAnalysis = &meeting;
    for (const auto& [key, meeting] : tally.ByTags.Meetings)
        pairs.try_emplace(key, Figures::Pair{key.first, key.second, nullptr, nullptr}).first->second.ByTags = &meeting;
    for (const auto& [key, pair] : pairs) {
        figures.Pairs.push_back(pair);
        for (const MeetingTally* meeting : {pair.ByAnalysis, pair.ByTags})
            if (meeting != nullptr && meeting->Pairs.Pairs() > 0) figures.AnyGamePairs = true;
    }
    // The map runs by player index, which is the order of first sight; the output goes by name
    // instead.
    const auto byNames = [&](const Figures::Pair& a, const Figures::Pair& b) {
        return std::tie(tally.Names[a.First], tally.Names[a.Second]) < std::tie(tally.Names[b.First], tally.Names[b.Second]);
    };
    std::sort(figures.Pairs.begin(), figures.Pairs.end(), byNames);

    const auto players = static_cast<std::int32_t>(tally.Names.size());
    std::string converted;
    // The asked name goes through the same PlayerKey as the names in the tally, otherwise the two
    // might not compare equal.
    const auto anchor = tally.Index.find(std::string(PlayerKey(anchorName, converted)));
    figures.Anchor = anchorName.empty() || anchor == tally.Index.end() ? -1 : anchor->second;
    // Both fits take the same anchor and cover all players, so entry p of either list is player p
    // and the two can be subtracted.
    figures.AnalysisList = FitRatings(players, tally.ByAnalysis.Games, figures.Anchor);
    figures.TagsList = FitRatings(players, tally.ByTags.Games, figures.Anchor);
    figures.AnalysisGames = GamesOfPlayers(tally.ByAnalysis, tally.Names.size());
    figures.TagsGames = GamesOfPlayers(tally.ByTags, tally.Names.size());
    // A player can be in Names without a counted game, for instance when every opponent lacked a
    // tag; such a player is not listed.
    for (std::int32_t p = 0; p < players; ++p)
        if (figures.AnalysisGames[p].Games() + figures.TagsGames[p].Games() > 0) figures.ListOrder.push_back(p);
    // Highest by the analysis first; players without a rating last; then by name.
    std::sort(figures.ListOrder.begin(), figures.ListOrder.end(), [&](std::int32_t a, std::int32_t b) {
        const std::optional<double>& ea = figures.AnalysisList[a].Elo;
        const std::optional<double>& eb = figures.AnalysisList[b].Elo;
        // Settling this first means the values are compared only when both exist. A player rated
        // by the tags alone counts as unrated here. Equal ratings, or none on either side, fall
        // through to the names, which are distinct, so the order does not vary.
        if (ea.has_value() != eb.has_value()) return ea.has_value();
        if (ea && eb && *ea != *eb) return *ea > *eb;
        return tally.Names[a] < tally.Names[b];
    });
    return figures;
}

// One basis's nine cells of a pair's row, in the order of the trinomial headers. The row for a
// null meeting must have nine cells too, or the second basis would slide under the wrong headers.
std::vector<std::string> TrinomialCells(const MeetingTally* meeting, int decimals) {
    if (meeting == nullptr) return {"0", "-", "-", "-", "-", "-", "-", "-", "-"};
    const Trinomial& games = meeting->Games;
    const EloEstimate estimate = EstimateFromGames(games);
    return {Number(games.Games()), Number(games.Won), Number(games.Drawn), Number(games.Lost),
            Fixed(estimate.Score, 3), Optional(estimate.Elo, decimals, "-"), Optional(estimate.Error, decimals, "-"),
            estimate.Los ? Fixed(*estimate.Los * 100, 1) : "-", Fixed(estimate.DrawRatio * 100, 1)};
}

// Eight cells: the number of pairs, the five counts from 0 to 2 points, the Elo and its error. A
// meeting may exist without any pair, so both cases give the same placeholder and no estimate is
// made from zero pairs.
std::vector<std::string> PentanomialCells(const MeetingTally* meeting, int decimals) {
    if (meeting == nullptr || meeting->Pairs.Pairs() == 0) return {"0", "-", "-", "-", "-", "-", "-", "-"};
    const Pentanomial& pairs = meeting->Pairs;
    const EloEstimate estimate = EstimateFromPairs(pairs);
    std::vector<std::string> cells = {Number(pairs.Pairs())};
    for (const std::int64_t count : pairs.Counts) cells.push_back(Number(count));
    cells.push_back(Optional(estimate.Elo, decimals, "-"));
    cells.push_back(Optional(estimate.Error, decimals, "-"));
    return cells;
}

std::string ListNote(const RatingsTally& tally, const Figures& figures, const std::string& anchorName) {
    if (figures.Anchor >= 0) return PrintableName(tally.Names[figures.Anchor]) + " at 0";
    // An anchor that played no game here is said, not passed over.
    if (!anchorName.empty()) return "each group's mean 0: no player " + PrintableName(anchorName);
    return "each group's mean 0";
}

// Aligned columns: the first `leftColumns` padded on the right, the rest
// on the left, two blanks apart.
void AppendTable(std::string& out, const std::vector<std::string>& headers,
                 const std::vector<std::vector<std::string>>& rows, std::size_t leftColumns) {
    // Widths are taken from DisplayWidth, not from byte counts, since names may hold characters of
    // several bytes. A row must not have more cells than there are headers, as the widths are
    // indexed by cell.
    std::vector<std::size_t> widths(headers.size(), 0);
    for (std::size_t i = 0; i < headers.size(); ++i) widths[i] = DisplayWidth(headers[i]);
    for (const std::vector<std::string>& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) text += "  ";
            if (i < leftColumns)
                PadRight(text, cells[i], widths[i]);
            else
                PadLeft(text, cells[i], widths[i]);
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text;
        out += '\n';
    };
    line(headers);
    for (const std::vector<std::string>& row : rows) line(row);
}

}  // namespace

void TallyRatings(RatingsTally& tally, const CheckedGame& game) {
    if (game.DuplicateOf != 0) return;
    // Both sides are looked up before the game is judged fit, so a player may be registered by a
    // game that is then left out.
    const std::int32_t white = PlayerOf(tally, game.HasWhiteTag, game.WhiteTag);
    const std::int32_t black = PlayerOf(tally, game.HasBlackTag, game.BlackTag);
    if (white < 0 || black < 0 || white == black) return;
    // The two bases are filled independently: a game analysed as "*" but tagged as a win counts by
    // the tags only, and one with differing results counts differently in each.
    const int analysed = WhiteHalves(game.Judged->Analysed);
    if (analysed >= 0) CountGame(tally.ByAnalysis, tally.Names, white, black, analysed, game.StartKey);
    const int tagged = game.HasResultTag ? WhiteHalves(game.HeaderResult) : -1;
    if (tagged >= 0) CountGame(tally.ByTags, tally.Names, white, black, tagged, game.StartKey);
}

RatingsTables MakeRatingsTables(const RatingsTally& tally, const std::string& anchor) {
    const Figures figures = MakeFigures(tally, anchor);
    RatingsTables tables;
    const std::vector<std::string> trinomial = {"games", "won", "drawn", "lost", "score", "elo", "+/-", "los %", "draws %"};
    tables.PairHeaders = {"player", "opponent"};
    // Once for the analysis and once for the tags, which gives 2 + 2 * 9 = 20 columns; the rows
    // below add their cells in the same order.
    for (int side = 0; side < 2; ++side)
        tables.PairHeaders.insert(tables.PairHeaders.end(), trinomial.begin(), trinomial.end());
    for (const Figures::Pair& pair : figures.Pairs) {
        std::vector<std::string> row = {PrintableName(tally.Names[pair.First]), PrintableName(tally.Names[pair.Second])};
        for (const MeetingTally* meeting : {pair.ByAnalysis, pair.ByTags}) {
            const std::vector<std::string> cells = TrinomialCells(meeting, 1);
            row.insert(row.end(), cells.begin(), cells.end());
        }
        tables.PairRows.push_back(std::move(row));
    }
    // Without any game pair the headers and rows both stay empty, and RatingsTableText leaves the
    // table out. With at least one, every pair of players gets a row, some perhaps with 0 and
    // dashes.
    if (figures.AnyGamePairs) {
        const std::vector<std::string> pentanomial = {"pairs", "0", "0.5", "1", "1.5", "2", "elo", "+/-"};
        tables.GamePairHeaders = {"player", "opponent"};
        for (int side = 0; side < 2; ++side)
            tables.GamePairHeaders.insert(tables.GamePairHeaders.end(), pentanomial.begin(), pentanomial.end());
        for (const Figures::Pair& pair : figures.Pairs) {
            std::vector<std::string> row = {PrintableName(tally.Names[pair.First]),
                                            PrintableName(tally.Names[pair.Second])};
            for (const MeetingTally* meeting : {pair.ByAnalysis, pair.ByTags}) {
                const std::vector<std::string> cells = PentanomialCells(meeting, 1);
                row.insert(row.end(), cells.begin(), cells.end());
            }
            tables.GamePairRows.push_back(std::move(row));
        }
    }
    tables.ListHeaders = {"player", "games", "elo", "+/-", "games", "elo", "+/-", "claims' worth"};
    for (const std::int32_t p : figures.ListOrder) {
        const PlayerRating& analysed = figures.AnalysisList[p];
        const PlayerRating& tagged = figures.TagsList[p];
        std::string worth = "-";
        // Analysis minus tags: 12.0 against 20.0 gives -8.0, so it is negative when the tags rate
        // the player higher. It needs a rating in both lists.
        if (analysed.Elo && tagged.Elo) worth = Fixed(*analysed.Elo - *tagged.Elo, 1);
        tables.ListRows.push_back({PrintableName(tally.Names[p]), Number(figures.AnalysisGames[p].Games()),
                                   Optional(analysed.Elo, 1, "-"), Optional(analysed.Error, 1, "-"),
                                   Number(figures.TagsGames[p].Games()), Optional(tagged.Elo, 1, "-"),
                                   Optional(tagged.Error, 1, "-"), worth});
    }
    tables.ListNote = ListNote(tally, figures, anchor);
    return tables;
}

std::string RatingsTableText(const RatingsTally& tally, const std::string& anchor) {
    const RatingsTables tables = MakeRatingsTables(tally, anchor);
    std::string out = "\nPairs: by the analysed results, then by the Result tags\n";
    AppendTable(out, tables.PairHeaders, tables.PairRows, 2);
    if (!tables.GamePairRows.empty()) {
        out += "\nGame pairs (one start, the colours reversed), by points of the pair: by the analysed results, then "
               "by the Result tags\n";
        AppendTable(out, tables.GamePairHeaders, tables.GamePairRows, 2);
    }
    out += "\nRating list (maximum likelihood, " + tables.ListNote +
           "): by the analysed results, then by the Result tags; what the false claims were worth\n";
    AppendTable(out, tables.ListHeaders, tables.ListRows, 1);
    return out;
}

// One table of 22 columns holds two kinds of row, for each basis first the pairs of players and
// then the single players. Fields that do not apply stay blank, so each row must write all its
// commas.
std::string RatingsCsvText(const RatingsTally& tally, const std::string& anchor) {
    const Figures figures = MakeFigures(tally, anchor);
    std::string out =
        "by,player,opponent,games,won,drawn,lost,score,elo,elo_error,los,draw_ratio,pairs,pairs_0,pairs_1,pairs_2,"
        "pairs_3,pairs_4,pairs_elo,pairs_elo_error,group,claims_worth\r\n";
    // A missing value is a blank field here, not the dash of the aligned tables.
    const auto field = [](const std::optional<double>& value, int decimals) {
        return value ? Fixed(*value, decimals) : std::string();
    };
    for (int basis = 0; basis < 2; ++basis) {
        const char* by = basis == 0 ? "analysis" : "tags";
        for (const Figures::Pair& pair : figures.Pairs) {
            const MeetingTally* meeting = basis == 0 ? pair.ByAnalysis : pair.ByTags;
            // Unlike the aligned table, which fills in dashes, a pair gets a row only under a
            // basis that counted its games.
            if (meeting == nullptr) continue;
            const EloEstimate games = EstimateFromGames(meeting->Games);
            out += std::string(by) + "," + CsvField(PrintableName(tally.Names[pair.First])) + "," +
                   CsvField(PrintableName(tally.Names[pair.Second])) + "," + Number(meeting->Games.Games()) + "," +
                   Number(meeting->Games.Won) + "," + Number(meeting->Games.Drawn) + "," +
                   Number(meeting->Games.Lost) + "," + Fixed(games.Score, 4) + "," + field(games.Elo, 2) + "," +
                   field(games.Error, 2) + "," + field(games.Los, 4) + "," + Fixed(games.DrawRatio, 4) + ",";
            const Pentanomial& pairs = meeting->Pairs;
            if (pairs.Pairs() > 0) {
                const EloEstimate paired = EstimateFromPairs(pairs);
                out += Number(pairs.Pairs());
                for (const std::int64_t count : pairs.Counts) out += "," + Number(count);
                out += "," + field(paired.Elo, 2) + "," + field(paired.Error, 2);
            } else {
                // Zero and seven blanks, to fill the same eight fields as the branch above.
                out += "0,,,,,,,";
            }
            // Closes the pair fields and leaves the group and the claims' worth blank, as those
            // belong to single players.
            out += ",,\r\n";
        }
        const std::vector<PlayerRating>& list = basis == 0 ? figures.AnalysisList : figures.TagsList;
        const std::vector<Trinomial>& played = basis == 0 ? figures.AnalysisGames : figures.TagsGames;
        // The rows by the tags also follow the order of the analysis ratings, so their own Elo
        // column need not descend.
        for (const std::int32_t p : figures.ListOrder) {
            const Trinomial& games = played[p];
            if (games.Games() == 0) continue;
            const EloEstimate estimate = EstimateFromGames(games);
            std::string worth;
            // Written in the analysis rows only, so that it stands once for a player.
            if (basis == 0 && list[p].Elo && figures.TagsList[p].Elo) worth = Fixed(*list[p].Elo - *figures.TagsList[p].Elo, 2);
            // A player's row has no opponent, no los and no pair fields. Its Elo and error come
            // from the fitted list, while score and draw ratio come from the player's own game
            // counts.
            out += std::string(by) + "," + CsvField(PrintableName(tally.Names[p])) + ",," + Number(games.Games()) + "," +
                   Number(games.Won) + "," + Number(games.Drawn) + "," + Number(games.Lost) + "," +
                   Fixed(estimate.Score, 4) + "," + field(list[p].Elo, 2) + "," + field(list[p].Error, 2) + ",," +
                   Fixed(estimate.DrawRatio, 4) + ",,,,,,,,," + Number(list[p].Group) + "," + worth + "\r\n";
        }
    }
    return out;
}
