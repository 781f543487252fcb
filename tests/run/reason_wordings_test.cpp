// The reasons runners, sites, broadcasts and XBoard write, under
// --comments=any: each wording in a hand-made game, and the verdict it
// must get, as the JSON record gives it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/json_lines.h"
#include "support/run_program.h"

namespace {

using nlohmann::json;

// Positions to end in: a game going on, White to move; Black's mate; the
// start position three times; Loyd's stalemate in ten; and set up, two
// bare kings, a king and rook against a bare king (its clock at 99 or 0),
// both sides with their rooks and no castling right, or with them.
const std::string GOING_ON = "1. e4 e5 2. Nf3 Nc6";
// Black gives mate on the second move, so the board itself bears out a 0-1 result, even where the
// Termination tag says just "Normal".
const std::string BLACK_MATES = "1. f3 e5 2. g4 Qh4#";
// The start position counts as the first occurrence; it returns after 2... Ng8 and again after
// 4... Ng8, which makes three.
const std::string REPEATED = "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8";
// White's tenth move leaves Black, who is to move, without a legal move and not in check.
const std::string STALEMATE = "1. e3 a5 2. Qh5 Ra6 3. Qxa5 h5 4. h4 Rah6 5. Qxc7 f6 6. Qxd7+ Kf7 7. Qxb7 Qd3 "
                              "8. Qxb8 Qh7 9. Qxc8 Kg6 10. Qe6";
// The kings stand on e2 and e5, so 1. Kd2 is legal and neither side has anything to mate with.
// Like the other FEN constants it is a whole tag line with its newline, so it can be joined to
// further tags.
const std::string BARE_KINGS = "[FEN \"8/8/8/4k3/8/8/4K3/8 w - - 0 1\"]\n";
// The half-move clock starts at 99, and the quiet 60. Kd2 brings it to 100 half-moves, which is
// fifty moves by each side. The move number 60 is why the movetext of these rows starts at "60.".
const std::string ROOK_AT_99 = "[FEN \"8/8/8/4k3/8/8/4K2R/8 w - - 99 60\"]\n";
// The same placement with the clock at 0, so that 1. Kd2 comes nowhere near the fifty-move rule
// and the material alone decides: White has a rook to mate with, Black has nothing.
const std::string ROOK = "[FEN \"8/8/8/4k3/8/8/4K2R/8 w - - 0 1\"]\n";
// King and rooks stand on their home squares but the castling field is "-", so e1g1 is illegal
// although nothing stands between king and rook.
const std::string NO_RIGHTS = "[FEN \"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1\"]\n";
// Differs from NO_RIGHTS in the castling field alone. After 1. Rb1 Rb8 White has lost the
// queenside right but keeps the kingside one, so e1g1 is still legal.
const std::string RIGHTS = "[FEN \"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\"]\n";

// One game and the verdict expected for it. Tags, Movetext and Result make the input; Analysis,
// Level and Finding are compared with the "analysis", "level" and "finding" keys of the game's
// JSON record.
struct Row {
    std::string Tags;      // besides White, Black and Result
    std::string Movetext;  // moves, comments and the result token
    // Written twice into the game, as the Result tag and as the token closing the movetext, so the
    // two never disagree here.
    std::string Result;
    std::string Analysis;
    // In these rows 4 marks a claim the board contradicts, 2 an agreed or adjudicated draw, and 1
    // a game ended by time, a decisive adjudication or abandonment. The rest are 0, the unknown
    // reasons among them.
    int Level;
    // Coarser than Analysis: "insufficient_material" covers both a lone Black king and two bare
    // kings, and "time" covers a win whatever material the analysis lists.
    std::string Finding;
};

// The value goes in unescaped, so it must hold no quote or backslash. The closing newline lets
// tags be chained with +, as in ROOK + Termination("Time forfeit").
std::string Tag(const std::string& name, const std::string& value) { return "[" + name + " \"" + value + "\"]\n"; }
std::string Termination(const std::string& value) { return Tag("Termination", value); }

// A game ending with a comment on its last move.
std::string Ending(const std::string& moves, const std::string& comment) { return moves + " {" + comment + "}"; }
// A game whose moves carry clocks only, as sites write them.
std::string Clocked(const std::string& moves) { return moves + " { [%clk 0:00:59] }"; }

// Order matters: row i is compared with record i, and FORFEIT_MOVES points at rows by zero-based
// position, so a row put in before those forfeits shifts its indices. Many rows come in pairs
// where one thing changes. "Time forfeit" with a draw stands in the ROOK position, where Black
// cannot mate, but is a false claim after GOING_ON, where both sides have full material. After
// GOING_ON, e1g1 is illegal because the bishop is still on f1, while f1c4 is legal because the
// e-pawn has moved away.
const Row ROWS[] = {
    // Mate.
    {"", Ending("1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7#", "+M1/127 0.003s, White mates"), "1-0", "white mates", 0, "mate"},
    {"", Ending(GOING_ON, "White mates"), "1-0", "no mate on board", 4, "false_mate_claim"},
    {Termination("So won by checkmate"), Clocked(GOING_ON), "1-0", "no mate on board", 4, "false_mate_claim"},
    {Termination("checkmate"), Ending(BLACK_MATES, "-M1/1 1ms"), "0-1", "black mates", 0, "mate"},
    // Resignation.
    {"", Ending(GOING_ON, "+3.20/20 1.2s, Black resigns"), "1-0", "black resigns", 0, "resignation"},
    {Termination("Carlsen won by resignation"), Clocked(GOING_ON), "1-0", "black resigns", 0, "resignation"},
    {"", Ending(GOING_ON, "White wins by agreement"), "1-0", "black resigns", 0, "resignation"},
    // Time, with the material test.
    {"", Ending(GOING_ON, "-0.60/8 0.008s, tl=0.99s, n=6261, Black loses on time"), "1-0",
     "win on time(QRRBBNN8:qrrbbnn8)", 1, "time"},
    {"", Ending(GOING_ON, "+0.40/1 0.001s, White loses on time (12ms overrun)"), "0-1",
     "win on time(QRRBBNN8:qrrbbnn8)", 1, "time"},
    {Termination("Nakamura won on time"), Clocked(GOING_ON), "0-1", "win on time(QRRBBNN8:qrrbbnn8)", 1, "time"},
    {Termination("Time forfeit"), Clocked(GOING_ON), "1-0", "win on time(QRRBBNN8:qrrbbnn8)", 1, "time"},
    {Termination("White loses on time"), Ending(GOING_ON, "+0.3/9 1s"), "0-1", "win on time(QRRBBNN8:qrrbbnn8)", 1,
     "time"},
    {"", Ending(GOING_ON, "White's flag fell"), "0-1", "win on time(QRRBBNN8:qrrbbnn8)", 1, "time"},
    {ROOK, Ending("1. Kd2", "Draw by timeout"), "1/2-1/2", "black has insufficient material", 0,
     "insufficient_material"},
    {ROOK + Termination("Game drawn by timeout vs insufficient material"), Clocked("1. Kd2"), "1/2-1/2",
     "black has insufficient material", 0, "insufficient_material"},
    {ROOK + Termination("Time forfeit"), Clocked("1. Kd2"), "1/2-1/2", "black has insufficient material", 0,
     "insufficient_material"},
    {ROOK + Termination("Time forfeit"), Clocked("1. Kd2"), "1-0", "win on time(R:)", 1, "time"},
    // A draw on time where the side on time could still mate is none.
    {Termination("Time forfeit"), Clocked(GOING_ON), "1/2-1/2", "no draw found", 4, "false_draw_claim"},
    // Agreement.
    {"", Ending(GOING_ON, "Draw by agreement"), "1/2-1/2", "agreement?", 2, "agreement"},
    {Termination("Game drawn by agreement"), Clocked(GOING_ON), "1/2-1/2", "agreement?", 2, "agreement"},
    {Termination("Normal"), Clocked(GOING_ON), "1/2-1/2", "agreement?", 2, "agreement"},
    // lichess's "Normal": the board and the result tell.
    {Termination("Normal"), Clocked(GOING_ON), "1-0", "black resigns", 0, "resignation"},
    {Termination("Normal"), Clocked(BLACK_MATES), "0-1", "black mates", 0, "mate"},
    {Termination("Normal"), Clocked(REPEATED), "1/2-1/2", "three repetitions", 0, "repetition"},
    // Repetition, fifty moves, insufficient material, stalemate.
    {"", Ending(REPEATED, "0.00/25 0.9s, Draw by 3-fold repetition"), "1/2-1/2", "three repetitions", 0, "repetition"},
    {Termination("Game drawn by repetition"), Clocked(REPEATED), "1/2-1/2", "three repetitions", 0, "repetition"},
    {Tag("TerminationDetails", "3-Fold repetition"), Ending(REPEATED, "d=30, wv=0.00,, 3-Fold repetition"), "1/2-1/2",
     "three repetitions", 0, "repetition"},
    {"", Ending(GOING_ON, "Draw by 3-fold repetition"), "1/2-1/2", "no draw found", 4, "false_draw_claim"},
    {ROOK_AT_99, Ending("60. Kd2", "Draw by fifty moves rule"), "1/2-1/2", "fifty moves rule", 0, "fifty_moves"},
    {ROOK_AT_99 + Termination("Game drawn by 50-move rule"), Clocked("60. Kd2"), "1/2-1/2", "fifty moves rule", 0,
     "fifty_moves"},
    {ROOK_AT_99, Ending("60. Kd2", "Xboard adjudication: 50-move rule"), "1/2-1/2", "fifty moves rule", 0,
     "fifty_moves"},
    {BARE_KINGS, Ending("1. Kd2", "Draw by insufficient mating material"), "1/2-1/2",
     "insufficient material on both sides", 0, "insufficient_material"},
    {BARE_KINGS + Termination("Game drawn by insufficient material"), Clocked("1. Kd2"), "1/2-1/2",
     "insufficient material on both sides", 0, "insufficient_material"},
    {"", Ending(STALEMATE, "Draw by stalemate"), "1/2-1/2", "stalemate", 0, "stalemate"},
    {Termination("Game drawn by stalemate"), Clocked(STALEMATE), "1/2-1/2", "stalemate", 0, "stalemate"},
    {"", Ending(STALEMATE, "Xboard adjudication: Stalemate"), "1/2-1/2", "stalemate", 0, "stalemate"},
    // Adjudication: a decisive one awarded, a drawn one an adjudicated draw.
    {"", Ending(GOING_ON, "+6.31/11 0.005s, White wins by adjudication"), "1-0", "awarded??", 1, "adjudication"},
    {"", Ending(GOING_ON, "-6.31/11 0.005s White wins by adjudication"), "1-0", "awarded??", 1, "adjudication"},
    {Termination("adjudication") + Tag("TerminationDetails", "TCEC win rule"),
     Ending(GOING_ON, "d=20, sd=40, mt=30699, tl=450202, wv=9.24,, White wins by adjudication: TCEC win rule"), "1-0",
     "awarded??", 1, "adjudication"},
    {"", Ending(GOING_ON, "+M7/40 1s, White wins by adjudication: trusted mate score"), "1-0", "awarded??", 1,
     "adjudication"},
    {Termination("GUI adjudication"), Ending(GOING_ON, "+5.0/20 3s"), "1-0", "awarded??", 1, "adjudication"},
    {"", Ending(GOING_ON, "False draw claim: '3-fold repetition'"), "1-0", "awarded??", 1, "adjudication"},
    {"", Ending(GOING_ON, "0.00/30 1s, Draw by adjudication: SyzygyTB"), "1/2-1/2", "awarded(adjudicated)??", 2,
     "adjudication"},
    {Tag("TerminationDetails", "TCEC draw rule"), Ending(GOING_ON, "d=30, wv=0.00,, Draw by adjudication"),
     "1/2-1/2", "awarded(adjudicated)??", 2, "adjudication"},
    {Termination("User adjudication"), Ending(GOING_ON, "0.00/30 1s"), "1/2-1/2", "awarded(adjudicated)??", 2,
     "adjudication"},
    {"", Ending(GOING_ON, "Xboard adjudication: Trivial draw"), "1/2-1/2", "awarded(adjudicated)??", 2,
     "adjudication"},
    // Abandoned, disconnected, stalled.
    {"", Ending(GOING_ON, "+0.1/5 1s, Black disconnects"), "1-0", "game abandoned", 1, "abandoned"},
    {"", Ending(GOING_ON, "White's connection stalls"), "0-1", "game abandoned", 1, "abandoned"},
    {"", Ending(GOING_ON, "Draw by stalled connection"), "1/2-1/2", "game abandoned", 1, "abandoned"},
    {Termination("abandoned"), Ending(GOING_ON, "+0.1/5 1s"), "1-0", "game abandoned", 1, "abandoned"},
    {Termination("Firouzja won - game abandoned"), Clocked(GOING_ON), "1-0", "game abandoned", 1, "abandoned"},
    {Termination("Abandoned"), Clocked(GOING_ON), "0-1", "game abandoned", 1, "abandoned"},
    // Forfeits for an illegal move: the move named is tried on the board.
    {"", Ending(GOING_ON, "+0.1/5 1s, White makes an illegal move: e1g1"), "0-1", "forfeit for illegal move e1g1", 0,
     "illegal_move"},
    {"", Ending(GOING_ON, "+0.1/5 1s, White makes an illegal move: f1c4"), "0-1", "false forfeit: f1c4 is legal", 4,
     "false_forfeit"},
    {NO_RIGHTS, Ending("1. Ra2 Ra7", "Xboard: Forfeit due to invalid move: e1g1 (e1g1 via `0, `0) res=24"), "0-1",
     "forfeit for illegal move e1g1", 0, "illegal_move"},
    {RIGHTS, Ending("1. Rb1 Rb8", "Xboard: Forfeit due to invalid move: e1g1 (e1g1 via `0, `0) res=24"), "0-1",
     "false forfeit: e1g1 is legal", 4, "false_forfeit"},
    {"", Ending("1. e4 e5 2. Nf3", "Xboard: Forfeit due to illegal move: Kd7 (e8d7)"), "1-0",
     "forfeit for illegal move Kd7 (e8d7)", 0, "illegal_move"},
    {"", Ending("1. e4 e5 2. Nf3", "Xboard: Forfeit due to illegal move: Ke7 (e8e7)"), "1-0",
     "false forfeit: Ke7 (e8e7) is legal", 4, "false_forfeit"},
    {Termination("Rules infraction"), Clocked(GOING_ON), "1-0", "forfeit for illegal move", 0, "illegal_move"},
    {Termination("illegal move"), Ending(GOING_ON, "+0.3/9 1s"), "0-1", "forfeit for illegal move", 0, "illegal_move"},
    // Unfinished, and what nothing tells.
    {Termination("Unterminated"), Clocked(GOING_ON), "*", "unknown reason", 0, "unfinished"},
    {"", Ending(GOING_ON, "xboard exit (Clocks: 1, 1)"), "*", "unknown reason", 0, "unfinished"},
    {"", Ending(GOING_ON, "Nice game"), "1-0", "unknown reason", 0, "unknown_reason"},
};

// The illegal_move key of a forfeit that stands: the move it names.
const std::pair<std::size_t, const char*> FORFEIT_MOVES[] = {{52, "e1g1"}, {54, "e1g1"}, {56, "Kd7"}};

}  // namespace

// All rows go into one PGN file and through one run per thread count, so the test covers the order
// of the records as well as the verdicts: with three threads they must still come out in the order
// of the games.
TEST(ReasonWordings, EachWordingGetsItsVerdict) {
    // A game is its three fixed tags, the row's own tags, a blank line that ends the tag section,
    // then the movetext and the result. With empty Tags the blank line follows the Result tag
    // directly.
    std::string games;
    for (const Row& row : ROWS)
        games += "[White \"A\"]\n[Black \"B\"]\n[Result \"" + row.Result + "\"]\n" + row.Tags + "\n" + row.Movetext + " " +
                 row.Result + "\n\n";
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/reasons.pgn", games);
    for (const char* threads : {"--threads=1", "--threads=3"}) {
        // --setup is needed for the rows with a FEN tag, whose moves would otherwise be replayed
        // from the standard start. The JSON records are read from standard output, while the
        // report goes to reasons.res, which is not looked at here.
        const ProgramRun run =
            RunTarnwick({"--comments=any", "--setup", threads, "--json=-", "reasons.pgn", "reasons.res", "-1"}, directory);
        // Stops the test at once, since the output of a failed run is not worth parsing; the
        // program's own message is shown instead.
        ASSERT_EQ(run.ExitStatus, 0) << run.StandardError;
        const std::vector<json> records = ParseJsonLines(run.StandardOutput);
        // Must be an ASSERT: the loop below uses the record count to index ROWS, and the forfeit
        // check reads records up to index 56, so a wrong count would read past an end.
        ASSERT_EQ(records.size(), std::size(ROWS));
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Row& row = ROWS[i];
            // Numbers games from 1, so a failure in ROWS[52] is shown as game 53, together with
            // the tags and moves that identify the row.
            SCOPED_TRACE("game " + std::to_string(i + 1) + ": " + row.Tags + row.Movetext);
            // get<std::string>() throws when the value is not a string, so a key of the wrong type
            // fails the test too.
            EXPECT_EQ(records[i]["analysis"].get<std::string>(), row.Analysis);
            EXPECT_EQ(records[i]["level"].get<int>(), row.Level);
            EXPECT_EQ(records[i]["finding"].get<std::string>(), row.Finding);
        }
        // The indices count from 0 like ROWS; the failure message adds 1 to agree with the
        // numbering in the trace above.
        for (const auto& [index, move] : FORFEIT_MOVES) {
            // The key holds the move without the coordinates in brackets: row 56 has "Kd7 (e8d7)"
            // in its analysis but "Kd7" here.
            EXPECT_EQ(records[index]["illegal_move"], move) << index + 1;
            // The offending move is named in a comment and is not part of the movetext, whose own
            // moves are all legal, so no ply is expected to be given.
            EXPECT_TRUE(records[index]["illegal_ply"].is_null());
        }
    }
}
