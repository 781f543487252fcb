/*
 * Writes a game's PGN text back out with a Finding tag added and, where the verdict contradicts
 * the stated result, with the result corrected in both the tags and the movetext. FindTagSection
 * and FindResult only locate offsets in the original text; the appending functions then copy the
 * stretches between them and put new text in place of the old. AppendUncorrectedGame is the short
 * way for games whose results stand, and it refuses whatever it can't settle. AppendCorrectedGame
 * takes either kind, but needs the whole game in its Text.
 */
#include "output/corrected_game.h"


#include "analysis/finding.h"

namespace {

// The token has to match as a whole: "1-0!" or "1/2" is not a result.
bool IsResultToken(std::string_view token) {
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// A tag value as PGN writes it: backslash and quote escaped.
std::string TagValue(std::string_view value) {
    // Each line-end character becomes one blank, so a CRLF inside a comment leaves two.
    std::string escaped;
    for (const char c : value) {
        if (c == '\\' || c == '"') escaped += '\\';
        // A line end would end the tag's line.
        escaped += c == '\r' || c == '\n' ? ' ' : c;
    }
    return escaped;
}

// The tag section: the lines beginning with "[" from the first such line
// on. Only these lines are looked at; the movetext is searched only when
// its result is set.
struct TagSection {
    std::size_t First = 0;  // where its first line begins
    std::size_t End = 0;    // past its last line's end; First when there is none
    std::size_t ResultValue = std::string_view::npos;  // the Result tag's value, between its quotes
    std::size_t ResultValueEnd = 0;
};

TagSection FindTagSection(std::string_view text) {
    TagSection section;
    bool found = false;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        // The end lies past the line feed, so section offsets fall on line starts. Only a last
        // line without a line feed ends at the text's size.
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(at, end - at);
        // Lines before the first tag are skipped, but once a tag was seen, the first other line,
        // even an empty one, closes the section. A "[" further down in the movetext is therefore
        // never taken for a tag.
        if (line.starts_with("[")) {
            if (!found) section.First = at;
            found = true;
            section.End = end;
            if (line.starts_with("[Result ")) {
                const std::size_t open = line.find('"'), close = line.rfind('"');
                // With a single quote on the line, open and close are the same position and no
                // value is recorded. An empty value "" is recorded as an empty range, which can
                // still be filled.
                if (open != std::string_view::npos && close > open) {
                    section.ResultValue = at + open + 1;
                    section.ResultValueEnd = at + close;
                }
            }
        } else if (found) {
            break;
        }
        at = end;
    }
    return section;
}

// Where the movetext's result token stands, and the comment just before
// it (only blanks between); npos for none. Comments, ";" comments, "%"
// lines and variations are passed over.
struct ResultPlace {
    std::size_t TokenStart = std::string_view::npos, TokenEnd = 0;
    std::size_t CommentStart = std::string_view::npos, CommentEnd = 0;
};

// The scan runs to the end of the text rather than stopping at the first hit, so the last result
// token outside variations wins.
ResultPlace FindResult(std::string_view text, std::size_t from) {
    ResultPlace place;
    std::size_t lastCommentStart = std::string_view::npos, lastCommentEnd = 0;
    int depth = 0;
    bool lineStart = true;
    for (std::size_t at = from; at < text.size();) {
        const char c = text[at];
        if (c == '\n' || c == '\r') {
            lineStart = true;
            ++at;
            continue;
        }
        // "%" counts only as the very first character of a line; after a blank it is read as part
        // of a token. The skip stops at the line feed, which the loop then reads to set lineStart
        // again.
        if (lineStart && c == '%') {
            while (at < text.size() && text[at] != '\n') ++at;
            continue;
        }
        lineStart = false;
        if (c == ' ' || c == '\t') {
            ++at;
            continue;
        }
        if (c == '{') {
            const std::size_t close = text.find('}', at + 1);
            // An unclosed brace takes the rest of the text as comment. Parentheses and results
            // inside braces are never looked at, since the scan jumps past the closing one.
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
            // A comment inside a variation is not remembered, so it can't be mistaken for the one
            // that belongs to the result.
            if (depth == 0) {
                lastCommentStart = at;
                lastCommentEnd = end;
            }
            at = end;
            continue;
        }
        if (c == ';') {
            while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
            continue;
        }
        if (c == '(' || c == ')') {
            // A stray ")" leaves the depth at 0; a negative depth would hide each later result
            // token.
            depth += c == '(' ? 1 : (depth > 0 ? -1 : 0);
            ++at;
            continue;
        }
        std::size_t end = at;
        // The delimiters were all handled above, so the token holds at least one character and the
        // scan moves forward.
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '\r' &&
               text[end] != '{' && text[end] != '(' && text[end] != ')' && text[end] != ';')
            ++end;
        if (depth == 0 && IsResultToken(text.substr(at, end - at))) {
            place.TokenStart = at;
            place.TokenEnd = end;
            // In "Qh5 {White mates} 1-0" only a blank lies between the comment and the token, so
            // the comment belongs to the result. In "{good} Qh5 1-0" the move lies between them,
            // and the comment is left alone.
            const bool commentJustBefore =
                lastCommentStart != std::string_view::npos &&
                text.substr(lastCommentEnd, at - lastCommentEnd).find_first_not_of(" \t\r\n") == std::string_view::npos;
            place.CommentStart = commentJustBefore ? lastCommentStart : std::string_view::npos;
            place.CommentEnd = commentJustBefore ? lastCommentEnd : 0;
        }
        at = end;
    }
    return place;
}

const char* SideName(int side) { return side == WHITE ? "White" : "Black"; }

}  // namespace

// Expects a decided verdict: RESULT_UNFINISHED would fall through to the branch for a Black win.
// AppendCorrectedGame calls it only after ruling that out.
std::string VerdictWords(const Verdict& verdict) {
    const ResultCode result = verdict.Analysed;
    if (result == RESULT_DRAW) {
        switch (verdict.Kind) {
            case FINDING_STALEMATE: return "{Draw by stalemate}";
            case FINDING_FIFTY_MOVES: return "{Draw by fifty moves rule}";
            case FINDING_REPETITION: return "{Draw by 3-fold repetition}";
            case FINDING_AGREEMENT: return "{Draw by agreement}";
            case FINDING_BLOCKED_POSITION: return "{Draw by blocked position}";
            case FINDING_INSUFFICIENT_MATERIAL:
                if (verdict.WhiteInsufficient && verdict.BlackInsufficient) return "{Draw by insufficient mating material}";
                break;
            default: break;
        }
        // A draw the board alone does not show: the checker takes a draw
        // by adjudication for one.
        return "{Draw by adjudication}";
    }
    const int winner = result == RESULT_WHITE_WINS ? WHITE : BLACK;
    // Taking 1 - winner as the other side relies on WHITE and BLACK being 0 and 1.
    const std::string won = SideName(winner), lost = SideName(1 - winner);
    switch (verdict.Kind) {
        case FINDING_MATE: return "{" + won + " mates}";
        case FINDING_RESIGNATION: return "{" + lost + " resigns}";
        case FINDING_TIME: return "{" + lost + " loses on time}";
        case FINDING_ILLEGAL_MOVE: return "{" + lost + " makes an illegal move}";
        case FINDING_FALSE_MATE_CLAIM: return "{False win claim by " + lost + "}";
        case FINDING_ADJUDICATION: return "{" + won + " wins by adjudication}";
        case FINDING_ABANDONED: return "{" + lost + " disconnects}";
        default: return "{" + won + " wins}";
    }
}

// Judged must be set, as it is dereferenced here. The game's text starts out empty and has to be
// filled in before AppendCorrectedGame, which reads it from there; AppendUncorrectedGame gets it
// as arguments instead.
GameToCorrect GameToCorrectOf(const CheckedGame& game) {
    return {std::string(), *game.Judged, game.HeaderResult, game.MovetextResult, game.HasResultTag,
            std::string(game.ResultComment)};
}

// The game comes in two pieces, text and then after, so that they need not be joined first. On
// success the output is the same as AppendCorrectedGame would write for the joined text. On false
// nothing has been appended, and the caller can still take the other way.
bool AppendUncorrectedGame(std::string& out, const GameToCorrect& game, std::string_view text,
                           std::string_view after) {
    const ResultCode analysed = game.Judged.Analysed;
    if (analysed != RESULT_UNFINISHED && (game.HeaderResult != analysed || game.MovetextResult != analysed))
        return false;
    const TagSection tags = FindTagSection(text);
    // A section that reaches the text's end might go on in what follows,
    // and one not found in the text might be found there.
    if (tags.End == tags.First || tags.End >= text.size()) return false;
    // The last test catches a CRLF split between the two pieces, which neither search would see.
    const bool crlf = text.find("\r\n") != std::string_view::npos || after.find("\r\n") != std::string_view::npos ||
                      (text.ends_with('\r') && after.starts_with('\n'));
    const std::string_view eol = crlf ? "\r\n" : "\n";
    out.append(text.substr(0, tags.End));
    out += "[Finding \"";
    out += FindingIdentifier(game.Judged.Kind);
    out += "\"]";
    out += eol;
    out.append(text.substr(tags.End));
    out.append(after);
    return true;
}

void AppendCorrectedGame(std::string& out, const GameToCorrect& game) {
    const std::string_view text = game.Text;
    const Verdict& verdict = game.Judged;
    const ResultCode analysed = verdict.Analysed;
    // One disagreement is enough: with an analysed 1-0, a header of 1-0 and a movetext of 1/2-1/2
    // the game is corrected. An unfinished verdict never changes a result; such a game only gains
    // its Finding tag.
    const bool correct =
        analysed != RESULT_UNFINISHED && (game.HeaderResult != analysed || game.MovetextResult != analysed);
    const std::string_view eol = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";

    const TagSection tags = FindTagSection(text);
    // Searching from the end of the tags keeps tag values from being read as result tokens.
    const ResultPlace place = correct ? FindResult(text, tags.End) : ResultPlace{};
    const std::string_view newResult = ResultText(analysed);

    std::size_t at = 0;
    // Copies the original from the cursor up to an offset. Text is replaced by appending the new
    // words and moving the cursor past the old ones, so the edits below must come in ascending
    // order; an offset already passed copies nothing.
    const auto copyTo = [&](std::size_t to) {
        if (to > at) out.append(text.substr(at, to - at));
        at = std::max(at, to);
    };
    if (correct && tags.ResultValue != std::string_view::npos) {
        copyTo(tags.ResultValue);
        out += newResult;
        at = tags.ResultValueEnd;
    }
    // The new tags after the section's last line; a game without a tag
    // section (never found so) gets them first.
    copyTo(tags.End);
    // Without this, a tag section that ends the text with no line feed would have the next tag on
    // its last line.
    if (tags.End > tags.First && !text.substr(0, tags.End).ends_with("\n")) out += eol;
    if (correct && tags.ResultValue == std::string_view::npos)
        out += "[Result \"" + std::string(newResult) + "\"]" + std::string(eol);
    out += "[Finding \"" + std::string(FindingIdentifier(verdict.Kind)) + "\"]" + std::string(eol);
    if (correct) {
        // Keeps what the game itself stated before the correction, the header's result taking
        // precedence over the movetext's.
        const std::string_view claimed =
            game.HasResultTag ? ResultText(game.HeaderResult) : ResultText(game.MovetextResult);
        out += "[ClaimedResult \"" + std::string(claimed) + "\"]" + std::string(eol);
        std::string_view comment = game.ResultComment;
        // The braces are PGN's marks and not part of the value. A comment of "{}" or none at all
        // leaves nothing, and no tag is written.
        if (comment.starts_with('{')) comment.remove_prefix(1);
        if (comment.ends_with('}')) comment.remove_suffix(1);
        if (!comment.empty()) out += "[ClaimedComment \"" + TagValue(comment) + "\"]" + std::string(eol);
    }
    if (!correct) {
        copyTo(text.size());
        return;
    }
    const std::string words = VerdictWords(verdict);
    if (place.TokenStart == std::string_view::npos) {
        // No result token: the words and the result after the last move.
        std::size_t end = text.size();
        while (end > at && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' ')) --end;
        copyTo(end);
        out += " " + words + " " + std::string(newResult);
        // Nothing was trimmed, so the text had no line end of its own to close the new last line.
        if (end == text.size()) out += eol;
        copyTo(text.size());
        return;
    }
    // The old comment gives way to the verdict's words, while the blanks between it and the token
    // are kept. Without such a comment the words go in front of the token with a blank of their
    // own.
    if (place.CommentStart != std::string_view::npos) {
        copyTo(place.CommentStart);
        out += words;
        at = place.CommentEnd;
        copyTo(place.TokenStart);
    } else {
        copyTo(place.TokenStart);
        out += words + " ";
    }
    out += newResult;
    // Skips the old token, then copies whatever follows it unchanged.
    at = place.TokenEnd;
    copyTo(text.size());
}
