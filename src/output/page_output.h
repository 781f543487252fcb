// The HTML page of a run (--html): one self-contained file with the
// run's counts, the summary's player table, a filter, and a section with
// a board for every reported game. The sections are written as the run
// goes; the overview with the counts follows them when the run ends, and
// the page's style sheet shows it first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "output/game_output.h"

// Sections past this many are left out, so that the page stays openable.
inline constexpr std::int64_t HTML_SECTION_LIMIT = 10000;

// `text` from the input, escaped for HTML and made valid UTF-8.
void AppendHtmlText(std::string& out, std::string_view text);

// The page on the open descriptor, its head held to be written out.
std::unique_ptr<GameOutput> MakePageOutput(int descriptor, std::string name, std::string_view inputName);
