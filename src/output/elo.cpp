/*
 * Turns game results into Elo figures: an estimate with error and likelihood of superiority from
 * win/draw/loss or pair counts, and a fitted rating list. The two estimators reduce their counts
 * to a mean score and its deviation, which HalfInterval maps to Elo through EloOfScore. FitRatings
 * first drops players without a finite rating, splits the rest into connected groups, merges their
 * games into meetings, fits a group by Newton steps or by sweeps according to its size, and reads
 * the errors from the information matrix at the fitted ratings. Nothing is shared between calls;
 * the helpers work on vectors handed to them.
 */
#include "output/elo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

namespace {

// The normal distribution's 97.5 % point: a 95 % interval is this many
// standard deviations on either side.
constexpr double Z_95 = 1.959963984540054;
// Each unit of the logistic model's Elo is this many of its natural scale.
const double ELO_SCALE = std::log(10.0) / 400.0;

// Half the Elo distance between the bounds of `score` plus and minus the
// interval; none when a bound leaves (0, 1).
std::optional<double> HalfInterval(double score, double deviation) {
    // The Elo curve is not linear, so both bounds are converted and half their distance taken. A
    // score of 0.6 with deviation 0.05 gives bounds near 0.502 and 0.698, about 1.4 and 145.5 Elo,
    // hence an error of about 72.
    const double low = score - Z_95 * deviation, high = score + Z_95 * deviation;
    if (deviation == 0) return 0.0;
    // EloOfScore returns none at these bounds, so this test must come before the two dereferences
    // below.
    if (low <= 0 || high >= 1) return std::nullopt;
    return (*EloOfScore(high) - *EloOfScore(low)) / 2;
}

// Players who met, directly or through others: one number each, from 0.
std::vector<std::int32_t> GroupsOf(std::int32_t players, const std::vector<RatedGame>& games) {
    // A union-find forest: a player whose parent is itself is the root that stands for its group.
    std::vector<std::int32_t> parent(static_cast<std::size_t>(players));
    std::iota(parent.begin(), parent.end(), 0);
    // Looks up the root and shortens the path on the way by pointing a node at its grandparent, so
    // long chains of opponents stay cheap.
    const auto root = [&](std::int32_t p) {
        while (parent[p] != p) p = parent[p] = parent[parent[p]];
        return p;
    };
    // Joins the two players' trees. For two players already joined this sets a root to itself, so
    // repeated meetings change nothing.
    for (const RatedGame& game : games) parent[root(game.White)] = root(game.Black);
    std::vector<std::int32_t> group(static_cast<std::size_t>(players), -1);
    // Roots are arbitrary indices; this renumbers them in order of first appearance. With four
    // players and one game between 0 and 2, the groups come out as 0, 1, 0, 2: a player without
    // games gets a group alone.
    std::map<std::int32_t, std::int32_t> numbers;
    for (std::int32_t p = 0; p < players; ++p)
        group[p] = numbers.try_emplace(root(p), static_cast<std::int32_t>(numbers.size())).first->second;
    return group;
}

// What two players did against each other: games, and the first's points.
struct Meeting {
    // Positions in GroupFit::Members, not player indices; the fitting vectors are indexed by them
    // directly.
    std::int32_t A, B;
    double Games = 0, PointsOfA = 0;
};

// Solves `matrix` x = `rhs` in place (Gauss-Jordan with partial pivots);
// false for a singular matrix.
bool Solve(std::vector<std::vector<double>>& matrix, std::vector<std::vector<double>>& rhs) {
    // `rhs` may have several columns: one gives a solution vector, the identity gives the inverse.
    // Both arguments are overwritten, and after a false return they are left half reduced.
    const std::size_t n = matrix.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        // Taking the largest remaining entry as pivot keeps the rounding errors from being
        // magnified by a division by a small number.
        for (std::size_t row = col + 1; row < n; ++row)
            if (std::abs(matrix[row][col]) > std::abs(matrix[pivot][col])) pivot = row;
        if (std::abs(matrix[pivot][col]) < 1e-300) return false;
        std::swap(matrix[pivot], matrix[col]);
        std::swap(rhs[pivot], rhs[col]);
        // Copied out first, because the loop below overwrites the pivot itself with 1.
        const double scale = 1 / matrix[col][col];
        for (double& value : matrix[col]) value *= scale;
        for (double& value : rhs[col]) value *= scale;
        // Rows above the pivot are cleared as well as those below, so no back substitution is
        // needed and `rhs` holds the answer at the end.
        for (std::size_t row = 0; row < n; ++row) {
            if (row == col || matrix[row][col] == 0) continue;
            // A copy, since the subtraction sets matrix[row][col] to 0 before the later columns
            // and `rhs` need the factor.
            const double factor = matrix[row][col];
            for (std::size_t k = 0; k < n; ++k) matrix[row][k] -= factor * matrix[col][k];
            for (std::size_t k = 0; k < rhs[row].size(); ++k) rhs[row][k] -= factor * rhs[col][k];
        }
    }
    return true;
}

// Up to this many players in a group the fit is Newton's on the exact
// likelihood and the intervals come from its whole information matrix;
// a larger group is fitted by minorization-maximization sweeps and each
// player's interval from its own information alone.
constexpr std::size_t EXACT_GROUP_MOST = 400;

struct GroupFit {
    std::vector<std::int32_t> Members;  // player indices
    std::vector<Meeting> Meetings;      // by member positions
};

double ExpectedOfA(const std::vector<double>& elo, const Meeting& m) { return ScoreOfElo(elo[m.A] - elo[m.B]); }

// A draw enters as half a win and half a loss through PointsOfA. Only differences between
// likelihoods matter to the caller, so constant factors are left out.
double LogLikelihood(const std::vector<double>& elo, const std::vector<Meeting>& meetings) {
    double sum = 0;
    for (const Meeting& m : meetings) {
        const double p = ExpectedOfA(elo, m);
        sum += m.PointsOfA * std::log(p) + (m.Games - m.PointsOfA) * std::log(1 - p);
    }
    return sum;
}

// The information matrix (the negated second derivatives of the
// log-likelihood, in Elo) and the gradient.
void InformationAndGradient(const std::vector<double>& elo, const std::vector<Meeting>& meetings, std::size_t n,
                            std::vector<std::vector<double>>& information, std::vector<double>& gradient) {
    information.assign(n, std::vector<double>(n, 0.0));
    gradient.assign(n, 0.0);
    for (const Meeting& m : meetings) {
        const double p = ExpectedOfA(elo, m);
        // Ten games between equals (p = 0.5) carry the most information ten games can: 2.5 times
        // ELO_SCALE squared.
        const double w = ELO_SCALE * ELO_SCALE * m.Games * p * (1 - p);
        // Points above expectation pull A up and B down equally. With 7 points from 10 games at p
        // = 0.5 the surplus is 2, times ELO_SCALE.
        const double g = ELO_SCALE * (m.PointsOfA - m.Games * p);
        information[m.A][m.A] += w;
        information[m.B][m.B] += w;
        // With these the entries of a row sum to 0: shifting all ratings alike changes no expected
        // score. That makes the whole matrix singular, which is why callers take one member out
        // before solving.
        information[m.A][m.B] -= w;
        information[m.B][m.A] -= w;
        gradient[m.A] += g;
        gradient[m.B] -= g;
    }
}

// Elo of each member, the member `reference` held at 0.
std::vector<double> FitExactly(const GroupFit& fit, std::size_t reference) {
    const std::size_t n = fit.Members.size();
    std::vector<double> elo(n, 0.0);
    std::vector<std::vector<double>> information;
    std::vector<double> gradient;
    // Starts from equal ratings. For two players with 7 points from 10 games the first step puts
    // them about 139 Elo apart, and later ones settle at 400 * log10(7 / 3), about 147.
    for (int iteration = 0; iteration < 200; ++iteration) {
        InformationAndGradient(elo, fit.Meetings, n, information, gradient);
        // The reference's row and column out: the rest is invertible.
        std::vector<std::vector<double>> reduced;
        std::vector<std::vector<double>> rhs;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == reference) continue;
            std::vector<double> row;
            for (std::size_t k = 0; k < n; ++k)
                if (k != reference) row.push_back(information[i][k]);
            reduced.push_back(std::move(row));
            rhs.push_back({gradient[i]});
        }
        // A singular system ends the fit with the ratings reached so far.
        if (!Solve(reduced, rhs)) break;
        // The reference keeps a step of 0 and so stays at 0; `r` counts the reduced rows, which
        // skip it.
        std::vector<double> step(n, 0.0);
        for (std::size_t i = 0, r = 0; i < n; ++i)
            if (i != reference) step[i] = rhs[r++][0];
        // Newton's step, halved while it does not raise the likelihood.
        const double before = LogLikelihood(elo, fit.Meetings);
        // Measured on the full step, before any halving, so a shortened step is not mistaken for
        // convergence.
        double largest = 0;
        for (double s : step) largest = std::max(largest, std::abs(s));
        std::vector<double> next(n);
        for (double scale = 1; scale > 1e-6; scale /= 2) {
            for (std::size_t i = 0; i < n; ++i) next[i] = elo[i] + scale * step[i];
            // The small tolerance accepts steps near the maximum, where rounding can make an equal
            // likelihood look slightly lower.
            if (LogLikelihood(next, fit.Meetings) >= before - 1e-12) break;
        }
        elo = next;
        if (largest < 1e-10) break;
    }
    return elo;
}

// The same by sweeps of the Bradley-Terry minorization-maximization
// update, for groups too large to invert.
std::vector<double> FitBySweeps(const GroupFit& fit, std::size_t reference) {
    const std::size_t n = fit.Members.size();
    // Strengths are on a multiplicative scale, where A's expected score is sA / (sA + sB); only
    // their ratios count. The Elo is 400 times the decimal logarithm.
    std::vector<double> strength(n, 1.0), points(n, 0.0);
    std::vector<std::vector<std::pair<std::size_t, double>>> opponents(n);
    for (const Meeting& m : fit.Meetings) {
        points[m.A] += m.PointsOfA;
        points[m.B] += m.Games - m.PointsOfA;
        opponents[m.A].push_back({static_cast<std::size_t>(m.B), m.Games});
        opponents[m.B].push_back({static_cast<std::size_t>(m.A), m.Games});
    }
    for (int sweep = 0; sweep < 100000; ++sweep) {
        double change = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // The new strength is the points taken over the sum of games / (own + opponent's
            // strength). With 7 points from 10 games and both strengths at 1, that is 7 / (10 / 2)
            // = 1.4. FitRatings has removed players with no points, so the logarithm below stays
            // finite.
            double denominator = 0;
            for (const auto& [j, games] : opponents[i]) denominator += games / (strength[i] + strength[j]);
            const double next = points[i] / denominator;
            change = std::max(change, std::abs(std::log(next / strength[i])));
            // Stored at once, so players later in the same sweep already use it.
            strength[i] = next;
        }
        // Copied before the loop, which would otherwise divide by 1 once it had passed the
        // reference.
        const double scale = strength[reference];
        for (double& s : strength) s /= scale;
        if (change < 1e-12) break;
    }
    std::vector<double> elo(n);
    for (std::size_t i = 0; i < n; ++i) elo[i] = 400 * std::log10(strength[i]);
    return elo;
}

}  // namespace

std::optional<double> EloOfScore(double score) {
    // Written as a negated conjunction so that a NaN score also yields none.
    if (!(score > 0 && score < 1)) return std::nullopt;
    // A score of 0.75 gives -400 * log10(1/3), about 191; ScoreOfElo is the inverse.
    return -400 * std::log10(1 / score - 1);
}

double ScoreOfElo(double elo) { return 1 / (1 + std::pow(10.0, -elo / 400)); }

EloEstimate EstimateFromGames(const Trinomial& games) {
    EloEstimate estimate;
    const std::int64_t n = games.Games();
    // Without games the optional fields stay empty, and the divisions by the total are avoided.
    if (n == 0) return estimate;
    const double total = static_cast<double>(n);
    const double won = games.Won / total, drawn = games.Drawn / total, lost = games.Lost / total;
    const double score = won + drawn / 2;
    estimate.Score = score;
    estimate.Elo = EloOfScore(score);
    // The variance of a single game's result; dividing by the number of games gives that of the
    // mean. With 5 won, 2 drawn and 3 lost the score is 0.6 and the variance 0.08 + 0.002 + 0.108
    // = 0.19.
    const double variance =
        won * (1 - score) * (1 - score) + drawn * (0.5 - score) * (0.5 - score) + lost * score * score;
    if (estimate.Elo) estimate.Error = HalfInterval(score, std::sqrt(variance / total));
    // Draws do not enter the likelihood of superiority. Five wins against three losses give 0.5 +
    // 0.5 * erf(2 / 4), about 0.76.
    const std::int64_t decisive = games.Won + games.Lost;
    if (decisive > 0)
        estimate.Los = 0.5 + 0.5 * std::erf(static_cast<double>(games.Won - games.Lost) / std::sqrt(2.0 * decisive));
    estimate.DrawRatio = drawn;
    return estimate;
}

EloEstimate EstimateFromPairs(const Pentanomial& pairs) {
    EloEstimate estimate;
    const std::int64_t n = pairs.Pairs();
    if (n == 0) return estimate;
    const double total = static_cast<double>(n);
    double score = 0;
    // A pair counts as one observation worth k quarters of its points: three half points are a
    // score of 0.75.
    for (int k = 0; k < 5; ++k) score += pairs.Counts[k] * (k / 4.0) / total;
    double variance = 0;
    for (int k = 0; k < 5; ++k) variance += pairs.Counts[k] * (k / 4.0 - score) * (k / 4.0 - score) / total;
    estimate.Score = score;
    estimate.Elo = EloOfScore(score);
    const double deviation = std::sqrt(variance / total);
    if (estimate.Elo) estimate.Error = HalfInterval(score, deviation);
    // The normal probability that the true score lies above one half. With identical pairs the
    // deviation is 0 and the field stays empty.
    if (deviation > 0) estimate.Los = 0.5 + 0.5 * std::erf((score - 0.5) / (deviation * std::sqrt(2.0)));
    // The share of pairs split evenly, whether by two draws or by a win and a loss.
    estimate.DrawRatio = pairs.Counts[2] / total;
    return estimate;
}

std::vector<PlayerRating> FitRatings(std::int32_t players, const std::vector<RatedGame>& games, std::int32_t anchor) {
    std::vector<PlayerRating> ratings(static_cast<std::size_t>(players));
    // A player who took every point or none has no finite rating; without
    // that player's games another may come to that too.
    std::vector<bool> rated(static_cast<std::size_t>(players), true);
    // Repeats until a pass drops nobody. If A beat B and B beat C, the first pass drops A and C,
    // and the second drops B, who has no games left.
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<double> points(static_cast<std::size_t>(players), 0.0), played(static_cast<std::size_t>(players), 0.0);
        for (const RatedGame& game : games) {
            if (!rated[game.White] || !rated[game.Black]) continue;
            played[game.White] += 1;
            played[game.Black] += 1;
            points[game.White] += game.WhiteHalves / 2.0;
            points[game.Black] += (2 - game.WhiteHalves) / 2.0;
        }
        for (std::int32_t p = 0; p < players; ++p) {
            if (!rated[p]) continue;
            // The exact comparison works because points are sums of halves, which a double
            // represents without rounding.
            if (played[p] == 0 || points[p] == 0 || points[p] == played[p]) {
                rated[p] = false;
                changed = true;
            }
        }
    }
    std::vector<RatedGame> kept;
    for (const RatedGame& game : games)
        if (rated[game.White] && rated[game.Black]) kept.push_back(game);
    // Grouped on the kept games only, so a dropped player no longer links others and ends up in a
    // group alone.
    const std::vector<std::int32_t> group = GroupsOf(players, kept);
    for (std::int32_t p = 0; p < players; ++p) ratings[p].Group = group[p];

    std::map<std::int32_t, GroupFit> fits;
    // A player's index within its own group's Members; meaningful only for rated players.
    std::vector<std::size_t> position(static_cast<std::size_t>(players));
    for (std::int32_t p = 0; p < players; ++p) {
        if (!rated[p]) continue;
        GroupFit& fit = fits[group[p]];
        position[p] = fit.Members.size();
        fit.Members.push_back(p);
    }
    std::map<std::pair<std::int32_t, std::int32_t>, Meeting> meetings;
    for (const RatedGame& game : kept) {
        // The lower index is always A, so games with either colour add to one meeting. If player 5
        // beats player 2 as White, A is player 2 and gains 0 points.
        const bool whiteFirst = game.White < game.Black;
        const std::int32_t a = whiteFirst ? game.White : game.Black, b = whiteFirst ? game.Black : game.White;
        Meeting& m = meetings.try_emplace({a, b}, Meeting{static_cast<std::int32_t>(position[a]),
                                                          static_cast<std::int32_t>(position[b])})
                         .first->second;
        m.Games += 1;
        m.PointsOfA += (whiteFirst ? game.WhiteHalves : 2 - game.WhiteHalves) / 2.0;
    }
    for (const auto& [players_, meeting] : meetings) fits[group[players_.first]].Meetings.push_back(meeting);

    for (auto& [number, fit] : fits) {
        const std::size_t n = fit.Members.size();
        if (n < 2) continue;
        std::size_t reference = 0;
        // An anchor that was dropped, or that belongs to another group, has no effect here: the
        // group is then held to its mean.
        const bool anchored = anchor >= 0 && rated[anchor] && group[anchor] == number;
        if (anchored) reference = position[anchor];
        const bool exact = n <= EXACT_GROUP_MOST;
        std::vector<double> elo = exact ? FitExactly(fit, reference) : FitBySweeps(fit, reference);
        std::vector<std::vector<double>> information;
        std::vector<double> gradient;
        // Evaluated at the fitted ratings, where its inverse approximates their covariance; the
        // gradient is not used here.
        InformationAndGradient(elo, fit.Meetings, n, information, gradient);
        // The covariance with the reference held at 0, then, for a group
        // held to its mean, of each rating less the mean.
        std::vector<double> variance(n, 0.0);
        if (exact) {
            std::vector<std::vector<double>> reduced, inverse;
            for (std::size_t i = 0; i < n; ++i) {
                if (i == reference) continue;
                std::vector<double> row, unit;
                for (std::size_t k = 0; k < n; ++k) {
                    if (k == reference) continue;
                    row.push_back(information[i][k]);
                    // Row and column of the reference are skipped alike, so these rows form the
                    // identity and Solve turns them into the inverse.
                    unit.push_back(i == k ? 1.0 : 0.0);
                }
                reduced.push_back(std::move(row));
                inverse.push_back(std::move(unit));
            }
            Solve(reduced, inverse);
            // The reference's row and column stay 0, since a rating held fixed does not vary.
            std::vector<std::vector<double>> covariance(n, std::vector<double>(n, 0.0));
            for (std::size_t i = 0, r = 0; i < n; ++i) {
                if (i == reference) continue;
                for (std::size_t k = 0, c = 0; k < n; ++k) {
                    if (k == reference) continue;
                    covariance[i][k] = inverse[r][c++];
                }
                ++r;
            }
            if (anchored) {
                for (std::size_t i = 0; i < n; ++i) variance[i] = covariance[i][i];
            } else {
                // The variance of a rating less the group mean is its own, less twice its mean
                // covariance with the members, plus the variance of the mean. For two players with
                // variances 0 and v, both come to v / 4, so the error no longer depends on which
                // was the reference.
                std::vector<double> rowMean(n, 0.0);
                double allMean = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    for (std::size_t k = 0; k < n; ++k) rowMean[i] += covariance[i][k] / n;
                    allMean += rowMean[i] / n;
                }
                for (std::size_t i = 0; i < n; ++i) variance[i] = covariance[i][i] - 2 * rowMean[i] + allMean;
            }
        } else {
            // Treats the opponents' ratings as known, which avoids inverting a large matrix. An
            // anchored reference is fixed and gets 0.
            for (std::size_t i = 0; i < n; ++i) variance[i] = i == reference && anchored ? 0 : 1 / information[i][i];
        }
        double mean = 0;
        // Moves an unanchored group to a mean of 0: fitted values 0 and -147 become 73.5 and
        // -73.5. An anchored group keeps the anchor at 0.
        if (!anchored) {
            for (double e : elo) mean += e / n;
        }
        for (std::size_t i = 0; i < n; ++i) {
            // Only members of a fitted group are filled in; dropped players keep an empty Elo and
            // Error.
            PlayerRating& rating = ratings[fit.Members[i]];
            rating.Elo = elo[i] - mean;
            // Rounding can leave a tiny negative variance, whose square root would be NaN.
            rating.Error = Z_95 * std::sqrt(std::max(0.0, variance[i]));
        }
    }
    return ratings;
}
