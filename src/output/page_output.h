// The HTML page of a run (--html): one self-contained file with the
// run's counts, the summary's player table, a filter, and a section with
// a board for every reported game, up to a cap: past it the most severe
// are kept. The page is written when the run ends: the sections in input
// order, then the overview with the counts, which the page's style sheet
// shows first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/checked_game.h"
#include "output/game_output.h"

// Sections past this many are left out, the least severe first, so that
// the page stays openable.
inline constexpr std::int64_t HTML_SECTION_LIMIT = 10000;

// `text` from the input, escaped for HTML and made valid UTF-8.
void AppendHtmlText(std::string& out, std::string_view text);

// The parts of a game's section that depend on the game alone, which the
// threaded run's workers make ahead: the result rows after the Result
// tag's, and what follows the note on a duplicate (the notes on claims,
// the moves, the board).
void AppendPageResults(std::string& out, const CheckedGame& game);
void AppendPageBody(std::string& out, const CheckedGame& game);
// And the game's names as its section's head writes them, for a game with
// its own White and Black tags (whose names are then the names in force).
void AppendPageWhite(std::string& out, const CheckedGame& game);
void AppendPageBlack(std::string& out, const CheckedGame& game);

// The page on the open descriptor, its head held to be written out; with
// `ratings`, its overview also shows the ratings' tables. With
// `blocksMadeAhead` (a run on all cores, where the run's thread is the one
// that waits), the memory of its held sections is made ready on a thread
// of its own.
std::unique_ptr<GameOutput> MakePageOutput(int descriptor, std::string name, std::string_view inputName,
                                           bool ratings = false, std::string anchor = {},
                                           bool blocksMadeAhead = false);
