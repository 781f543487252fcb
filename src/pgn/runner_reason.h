// The reason a match runner or a site gives for a game's end: in the last
// comment after the last move ("{-1.46/9 0.4s, White mates}"), or else in
// the game's Termination tags ("Carlsen won by resignation", "Normal",
// "time forfeit"). One table of the writers' wordings gives its kind;
// a text it knows no wording of is read as before: a comment's text after
// its last ", ", or the whole text, unless that is an annotation (a score,
// a clock, "book", key=value fields).
#pragma once

#include <string>
#include <string_view>

#include "common/game_record.h"
#include "common/result.h"
#include "common/text.h"

// The text a comment's last part (after its last ", ", or all of it) gives
// as a reason: trimmed of blanks, its first TEXT_MAX characters and again
// trimmed at their end, whatever the window the comment was read in.
std::string_view BoundedReasonText(std::string_view part);

// Whether a reason text is an annotation instead: it begins with "+", "-",
// a digit, "[", or "M" and a digit (a mate score); it is "book"; or it is
// a key=value field (an "=" before its first blank).
bool IsAnnotation(std::string_view text);

// The kind the table gives a text, case ignored; REASON_OTHER for a text
// with no wording it knows. Where a text holds wordings of several kinds,
// the table's order decides ("Xboard adjudication: Checkmate" is a mate,
// "Game drawn by timeout vs insufficient material" a loss on time).
ReasonKind KindOfReason(std::string_view text);

struct GivenReason {
    ReasonKind Kind;
    std::string_view Text;  // as the comment has it, a part of it
};

// The reason a whole comment (without its braces) gives: where the table
// finds a wording, the comment's part from the beginning of the ", "
// separated piece that holds it to the end, scores and clocks before it
// left out; else the text after the last ", " unless it is an annotation.
// REASON_NONE and an empty text for none.
GivenReason ReasonOfComment(std::string_view comment);

// The reason a Termination tag gives, as a text in the runners' own
// wording with the winner and loser of the result token ("Black loses on
// time", "Draw by agreement"), and its kind; empty with REASON_NONE for a
// value the table knows no wording of, "Normal" and "Unterminated" an
// empty text with their kind.
struct TagReason {
    ReasonKind Kind;
    std::string Text;
};
TagReason ReasonOfTermination(std::string_view value, ResultCode result);

// Under the runners' rule, once the movetext is read: the reason of the
// last comment after the last move, or of the Termination tags where they
// say more, is the game's result comment, and its kind the game's reason.
void SetRunnerReason(GameRecord& game);
