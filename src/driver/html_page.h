// The HTML page of a run (--html): one self-contained file with the
// run's counts, the summary table, a filter, and a section with a board
// for every reported game. The sections are kept in a temporary file as
// the run goes and put after the page's head, which needs the counts, when
// the run ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/result.h"
#include "driver/report.h"

// Sections past this many are left out, so that the page stays openable.
inline constexpr std::int64_t HTML_SECTION_LIMIT = 10000;

struct HtmlPage {
    ReportFile File;        // the page itself, created at the start of the run
    std::FILE* Sections;    // the sections written so far
    std::int64_t Written;
    std::int64_t LeftOut;
    bool Failed;
};

// Owned by the run driver, when --html asks for a page.
extern thread_local HtmlPage Page;

// `text` from the input, escaped for HTML and made valid UTF-8.
void AppendHtmlText(std::string& out, std::string_view text);

// The parts of the current game's section that do not depend on the tags
// carried over from the game before: its claimed result and comment, and
// its analysis, notes, moves and board.
void AppendHtmlClaims(std::string& out);
void AppendHtmlBody(std::string& out);

// Opens the temporary file of the sections; false when it cannot be made.
bool StartHtmlPage();
// Whether the page holds all the sections it may: the others are only
// counted, and need not be built.
inline bool HtmlPageFull() { return Page.Written >= HTML_SECTION_LIMIT; }

// One reported game's section from its parts.
void AddHtmlSection(std::int64_t number, std::string_view white, std::string_view black, ResultCode header,
                    std::int16_t level, int kind, std::string_view claims, std::string_view body);
// Writes the whole page, saying so when the input could not be read to its
// end; false when the page could not be written.
bool FinishHtmlPage(const char* inputName, bool inputComplete);
