// The reason a match runner gives for a game's end: in the last comment
// after the last move ("{-1.46/9 0.4s, White mates}"), or else in the
// game's Termination tag. What the comment gives is its text after the
// last ", ", or the whole text; annotations (a score, a clock, "book",
// key=value fields) give none.
#pragma once

#include <string>
#include <string_view>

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

// The reason a whole comment (without its braces) gives; empty for none.
std::string_view ReasonOfComment(std::string_view comment);

// The reason a Termination tag gives when no comment does (case ignored):
// "time forfeit", "adjudication", "illegal move" and "rules infraction",
// with the loser from the result token; empty for any other value, and for
// a loss with no loser.
std::string ReasonOfTermination(std::string_view value, ResultCode result);
