/*
 * Checks how a game's text is rewritten once it has been judged. A finding tag is added in each
 * case; where the analysed result contradicts a claim, the result and its comment are replaced
 * too, and the old claims are kept in tags of their own. Game builds the input and Corrected runs
 * AppendCorrectedGame on it, so most tests compare whole texts. The last test checks
 * AppendUncorrectedGame, which works from two pieces of a game, against Corrected on the joined
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "output/corrected_game.h"

namespace {

// The header result, movetext result and comment are passed in by hand rather than read from the
// text, so each caller must keep them in step with the text it gives.
GameToCorrect Game(std::string text, ResultCode analysed, FindingKind kind, ResultCode header, ResultCode movetext,
                   bool hasResultTag, std::string comment) {
    GameToCorrect game;
    game.Text = std::move(text);
    // Starts from a default verdict, so fields not set below, such as the two insufficiency flags,
    // do not vary between cases.
    game.Judged = Verdict{};
    game.Judged.Analysed = analysed;
    game.Judged.Kind = kind;
    game.HeaderResult = header;
    game.MovetextResult = movetext;
    game.HasResultTag = hasResultTag;
    game.ResultComment = std::move(comment);
    return game;
}

std::string Corrected(const GameToCorrect& game) {
    std::string out;
    AppendCorrectedGame(out, game);
    return out;
}

}  // namespace

TEST(CorrectedGame, AGameWhoseClaimsStandGetsItsFindingAlone) {
    const std::string text = "[White \"a\"]\r\n[Result \"1-0\"]\r\n\r\n1. e4 {+0.3/9} e5 {White mates} 1-0\r\n\r\n";
    // Analysis, header and token agree on 1-0, so no claim tags appear. The added line ends in CR
    // LF like the lines around it.
    EXPECT_EQ(Corrected(Game(text, RESULT_WHITE_WINS, FINDING_UNKNOWN_REASON, RESULT_WHITE_WINS, RESULT_WHITE_WINS,
                             true, "{White mates}")),
              "[White \"a\"]\r\n[Result \"1-0\"]\r\n[Finding \"unknown_reason\"]\r\n\r\n1. e4 {+0.3/9} e5 {White mates} "
              "1-0\r\n\r\n");
    // A false draw claim: the analysis leaves "*", the claims stay.
    const std::string draw = "[Result \"1/2-1/2\"]\n\n1. Nf3 1/2-1/2\n";
    // RESULT_UNFINISHED does not count as a contradiction: the tag and the token keep 1/2-1/2, and
    // only the finding is added.
    EXPECT_EQ(Corrected(Game(draw, RESULT_UNFINISHED, FINDING_FALSE_DRAW_CLAIM, RESULT_DRAW, RESULT_DRAW, true, "")),
              "[Result \"1/2-1/2\"]\n[Finding \"false_draw_claim\"]\n\n1. Nf3 1/2-1/2\n");
}

TEST(CorrectedGame, TheAnalysedResultWithWordsForItAndTheClaimsKept) {
    struct Case {
        const char* What;
        GameToCorrect Game;
        const char* Expected;
    };
    // The finding and claim tags follow the Result tag. ClaimedComment appears only when there was
    // a comment, without its braces and with a backslash before each quote or backslash. When
    // header and token disagree, as in the last row, ClaimedResult holds the header's value. A
    // token inside a variation is left alone, and without a final token the words and result go
    // after the last move, before the blank lines.
    const Case cases[] = {
        {"the comment before the token replaced, the tag's value too",
         Game("[Event \"e\"]\n[Result \"1-0\"]\n\n1. f3 e5 2. g4 {+0.1/3} {White wins on time} 1-0\n\n",
              RESULT_BLACK_WINS, FINDING_FALSE_MATE_CLAIM, RESULT_WHITE_WINS, RESULT_WHITE_WINS, true,
              "{White wins on time}"),
         "[Event \"e\"]\n[Result \"0-1\"]\n[Finding \"false_mate_claim\"]\n[ClaimedResult \"1-0\"]\n"
         "[ClaimedComment \"White wins on time\"]\n\n1. f3 e5 2. g4 {+0.1/3} {False win claim by White} 0-1\n\n"},
        {"words put in where there was no comment",
         Game("[Result \"1-0\"]\n\n1. e4 e5 1-0\n", RESULT_BLACK_WINS, FINDING_ILLEGAL_MOVE, RESULT_WHITE_WINS,
              RESULT_WHITE_WINS, true, ""),
         "[Result \"0-1\"]\n[Finding \"illegal_move\"]\n[ClaimedResult \"1-0\"]\n\n1. e4 e5 {White makes an illegal "
         "move} 0-1\n"},
        {"a Result tag given to a game without one, the token's claim kept",
         Game("[White \"a\"]\n\n1. e4 e5 {Draw agreed} 1/2-1/2\n", RESULT_WHITE_WINS, FINDING_MATE, RESULT_DRAW,
              RESULT_DRAW, false, "{Draw agreed}"),
         "[White \"a\"]\n[Result \"1-0\"]\n[Finding \"mate\"]\n[ClaimedResult \"1/2-1/2\"]\n"
         "[ClaimedComment \"Draw agreed\"]\n\n1. e4 e5 {White mates} 1-0\n"},
        {"no result token: the words and the result after the moves",
         Game("[Result \"*\"]\n\n1. e4 e5\n2. Nf3\n\n", RESULT_DRAW, FINDING_REPETITION, RESULT_UNFINISHED,
              RESULT_UNFINISHED, true, ""),
         "[Result \"1/2-1/2\"]\n[Finding \"repetition\"]\n[ClaimedResult \"*\"]\n\n1. e4 e5\n2. Nf3 {Draw by 3-fold "
         "repetition} 1/2-1/2\n\n"},
        {"a claimed comment with quotes and backslashes, the token after a variation",
         Game("[Result \"0-1\"]\n\n1. e4 (1. d4 1-0) 1... e5 {He said \"\\\\ no\"} 0-1\n", RESULT_WHITE_WINS,
              FINDING_TIME, RESULT_BLACK_WINS, RESULT_BLACK_WINS, true, "{He said \"\\ no\"}"),
         "[Result \"1-0\"]\n[Finding \"time\"]\n[ClaimedResult \"0-1\"]\n[ClaimedComment \"He said \\\"\\\\ no\\\"\"]\n\n"
         "1. e4 (1. d4 1-0) 1... e5 {Black loses on time} 1-0\n"},
        {"only the tag was wrong: the moves' own comment replaced all the same",
         Game("[Result \"1-0\"]\n\n1. e4 e5 {White resigns} 0-1\n", RESULT_BLACK_WINS, FINDING_RESIGNATION,
              RESULT_WHITE_WINS, RESULT_BLACK_WINS, true, "{White resigns}"),
         "[Result \"0-1\"]\n[Finding \"resignation\"]\n[ClaimedResult \"1-0\"]\n[ClaimedComment \"White resigns\"]\n\n"
         "1. e4 e5 {White resigns} 0-1\n"},
    };
    for (const Case& test : cases) EXPECT_EQ(Corrected(test.Game), test.Expected) << test.What;
}

TEST(CorrectedGame, WordsTheCheckerReadsBackForEachVerdict) {
    // One flag sets both sides' insufficiency, which is enough to tell a draw by material from one
    // the board does not show.
    const auto words = [](ResultCode result, FindingKind kind, bool bothInsufficient = false) {
        Verdict verdict{};
        verdict.Analysed = result;
        verdict.Kind = kind;
        verdict.WhiteInsufficient = verdict.BlackInsufficient = bothInsufficient;
        return VerdictWords(verdict);
    };
    // Resignation, time and disconnection name the loser, the side opposite the analysed winner.
    EXPECT_EQ(words(RESULT_BLACK_WINS, FINDING_RESIGNATION), "{White resigns}");
    EXPECT_EQ(words(RESULT_WHITE_WINS, FINDING_TIME), "{Black loses on time}");
    EXPECT_EQ(words(RESULT_DRAW, FINDING_STALEMATE), "{Draw by stalemate}");
    EXPECT_EQ(words(RESULT_DRAW, FINDING_INSUFFICIENT_MATERIAL, true), "{Draw by insufficient mating material}");
    // One side short of material: the board alone shows no draw.
    EXPECT_EQ(words(RESULT_DRAW, FINDING_INSUFFICIENT_MATERIAL), "{Draw by adjudication}");
    // An illegal move normally names the side that made it, but a draw has no loser to name, so
    // the general words are used.
    EXPECT_EQ(words(RESULT_DRAW, FINDING_ILLEGAL_MOVE), "{Draw by adjudication}");
    EXPECT_EQ(words(RESULT_WHITE_WINS, FINDING_ABANDONED), "{Black disconnects}");
}

// A game that needs no correcting, written from its two pieces (its text
// and the bytes after it), is what the two put together give; where the
// pieces alone cannot tell (a correction, no tag section, a section that
// reaches the first piece's end), nothing is written and the caller puts
// them together.
TEST(CorrectedGame, TwoPiecesGiveWhatTheirWholeGives) {
    struct Case {
        const char* What;
        const char* Text;
        const char* After;
        ResultCode Analysed;
        bool Written;
    };
    // Line endings must come out as they do for the whole text: in the third row the only CR LF
    // lies after the cut, and in the fourth the cut splits the pair.
    const Case cases[] = {
        {"LF lines", "[White \"a\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n", "\n", RESULT_WHITE_WINS, true},
        {"CR LF in the first piece", "[White \"a\"]\r\n\r\n1. e4 1-0\r\n", "\r\n", RESULT_WHITE_WINS, true},
        {"CR LF only after it", "[White \"a\"]\n\n1. e4 1-0", "\r\n\r\n", RESULT_WHITE_WINS, true},
        {"CR LF across the cut", "[White \"a\"]\n\n1. e4 1-0\r", "\n", RESULT_WHITE_WINS, true},
        {"unfinished: the claims stay", "[Result \"1/2-1/2\"]\n\n1. Nf3 1/2-1/2\n", "", RESULT_UNFINISHED, true},
        {"a result to correct", "[Result \"1-0\"]\n\n1. e4 e5 1-0\n", "\n", RESULT_BLACK_WINS, false},
        {"no tag section", "1. e4 e5 1-0\n", "\n", RESULT_WHITE_WINS, false},
        {"a section to the end", "[White \"a\"]\n[Result \"1-0\"]\n", "\n", RESULT_WHITE_WINS, false},
    };
    for (const Case& test : cases) {
        // The claim matches the token in each row's text. Only the row analysed as a win for Black
        // contradicts its claim, which makes it the one refused for needing a correction.
        const ResultCode claimed = test.Analysed == RESULT_UNFINISHED ? RESULT_DRAW : RESULT_WHITE_WINS;
        // The text stays empty because the two pieces are passed to AppendUncorrectedGame as
        // separate arguments.
        const GameToCorrect parts = Game("", test.Analysed, FINDING_MATE, claimed, claimed, true, "");
        // Text already in the output shows that a success appends after it and a refusal leaves it
        // untouched.
        std::string fromParts = "kept;";
        EXPECT_EQ(AppendUncorrectedGame(fromParts, parts, test.Text, test.After), test.Written) << test.What;
        if (!test.Written) {
            EXPECT_EQ(fromParts, "kept;") << test.What;
            continue;
        }
        // The same game with its pieces joined, so that Corrected supplies the expected text and
        // the two ways of writing cannot drift apart.
        const GameToCorrect whole = Game(std::string(test.Text) + test.After, test.Analysed, FINDING_MATE, claimed,
                                         claimed, true, "");
        EXPECT_EQ(fromParts, "kept;" + Corrected(whole)) << test.What;
    }
}
