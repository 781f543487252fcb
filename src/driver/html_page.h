// The HTML page of a run (--html): one self-contained file with the
// run's counts, the summary table, a filter, and a section with a board
// for every reported game. The sections are written as the run goes; the
// overview with the counts follows them when the run ends, and the page's
// style sheet shows it first.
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
    ReportFile File;  // the page itself, created at the start of the run
    std::int64_t Written;
    std::int64_t LeftOut;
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

// Sections are written some dozens of kilobytes at a time.
inline constexpr std::size_t PAGE_BATCH_BYTES = 64 << 10;

// Starts the page with its head and title, written out with the first
// sections: a page that cannot be written fails when the run ends, as the
// JSON record does.
void StartHtmlPage(const char* inputName);
// Whether the page holds all the sections it may: the others are only
// counted, and need not be built.
inline bool HtmlPageFull() {
    return Page.Written >= HTML_SECTION_LIMIT;
}

// One reported game's section from its parts.
void AddHtmlSection(std::int64_t number, std::string_view white, std::string_view black, ResultCode header,
                    std::int16_t level, int kind, std::string_view claims, std::string_view body);
// Writes the rest of the page, with the overview, saying so when the input
// could not be read to its end; false when the page could not be written.
bool FinishHtmlPage(bool inputComplete);
