#include "output/json_output.h"

#include <charconv>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "notation/fen.h"
#include "output/utf8_text.h"

namespace {

using namespace std::literals;

// The records go out some dozens of kilobytes of whole lines at a time: a
// write for every game would cost more than making the lines.
constexpr std::size_t RECORDS_BATCH_BYTES = 64 << 10;

void AppendNumber(std::string& out, std::int64_t value) {
    char text[24];
    out.append(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
}

// Each key with what stands before it and the quote after, for the
// results: `,"header_result":"`.
void AppendResult(std::string& out, std::string_view key, ResultCode result) {
    out += key;
    out += ResultText(result);
    out += '"';
}

// A key and a number, or null for none.
void AppendNumberOrNull(std::string& out, std::string_view key, bool has, std::int64_t value) {
    out += key;
    if (has)
        AppendNumber(out, value);
    else
        out += "null"sv;
}

// A side as the record names it: "white", "black", or null for none.
void AppendSide(std::string& out, std::string_view key, int side) {
    out += key;
    out += side == WHITE ? "\"white\""sv : side == BLACK ? "\"black\""sv : "null"sv;
}

// The first byte at or after `at` that cannot go into a JSON string as it
// is: a control character, a quote, a backslash or a byte of 128 or more.
std::size_t FindSpecialByte(std::string_view text, std::size_t at) {
#if defined(__SSE2__)
    // As signed bytes, 128 and more are negative: below 0x20 catches them too.
    const __m128i space = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i hits = _mm_or_si128(_mm_cmplt_epi8(bytes, space),
                                          _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
    }
    return at;
}

void AppendJsonStringOrNull(std::string& out, bool has, std::string_view text) {
    if (has)
        AppendJsonString(out, text);
    else
        out += "null"sv;
}

class JsonOutput final : public FileOutput {
public:
    using FileOutput::FileOutput;

    void AddGame(const CheckedGame& game) override { AppendJsonLine(File.Pending, game); }

    bool Flush(bool all) override {
        if (!all && File.Pending.size() < RECORDS_BATCH_BYTES) return !File.WriteFailed;
        return FlushFile(File);
    }

    void Finish(const RunEnd&) override {}
};

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        // Runs of plain bytes at once: most names and texts are nothing else.
        const std::size_t run = FindSpecialByte(text, i);
        out.append(text.data() + i, run - i);
        i = run;
        if (i == text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            i += AppendNonAsciiChar(out, text.substr(i));
            continue;
        }
        out += '\\';
        if (c == '"' || c == '\\') {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += 'n';
        } else if (c == '\r') {
            out += 'r';
        } else if (c == '\t') {
            out += 't';
        } else {
            out += "u00"sv;
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
        ++i;
    }
    out += '"';
}

void AppendJsonLine(std::string& out, const CheckedGame& game) {
    const Verdict& verdict = *game.Judged;
    out += "{\"game\":"sv;
    AppendNumber(out, game.Number);
    out += ",\"offset\":"sv;
    AppendNumber(out, game.Offset);
    // The game's own tags only: one it lacks is null (the report's rules
    // carry the game before's over; the record says what the game holds).
    out += ",\"white\":"sv;
    AppendJsonStringOrNull(out, game.HasWhiteTag, game.WhiteTag);
    out += ",\"black\":"sv;
    AppendJsonStringOrNull(out, game.HasBlackTag, game.BlackTag);
    if (game.HasResultTag)
        AppendResult(out, ",\"header_result\":\""sv, game.HeaderResult);
    else
        out += ",\"header_result\":null"sv;
    AppendResult(out, ",\"movetext_result\":\""sv, game.MovetextResult);
    AppendResult(out, ",\"analysed_result\":\""sv, verdict.Analysed);
    // The comment is kept with its braces; the record holds what is between.
    std::string_view comment = game.ResultComment;
    if (comment.starts_with('{')) comment.remove_prefix(1);
    if (comment.ends_with('}')) comment.remove_suffix(1);
    out += ",\"result_comment\":"sv;
    AppendJsonString(out, comment);
    out += ",\"analysis\":"sv;
    AppendJsonString(out, TextView(verdict.AnalysisText));
    out += ",\"level\":"sv;
    AppendNumber(out, game.Settled.Level);
    out += game.Settled.Reported ? ",\"reported\":true,\"plies\":"sv : ",\"reported\":false,\"plies\":"sv;
    AppendNumber(out, PliesPlayed(game));
    AppendNumberOrNull(out, ",\"illegal_ply\":"sv, game.IllegalPly != 0, game.IllegalPly);
    // The final position has no character that needs escaping, but for
    // the text of a refused FEN tag.
    if (game.RefusedFen.empty()) {
        out += ",\"final_fen\":\""sv;
        AppendFinalPosition(out, game);
        out += "\",\"start_fen\":"sv;
    } else {
        out += ",\"final_fen\":"sv;
        AppendJsonString(out, FinalPositionText(game));
        out += ",\"start_fen\":"sv;
    }
    if (!game.StartFen.empty())
        AppendJsonString(out, game.StartFen);
    else
        out += "null"sv;
    out += ",\"notes\":["sv;
    if (game.FiftyClaimPly != 0 || game.RepetitionClaimPly != 0 || game.MaterialClaimPly != 0) {
        bool first = true;
        for (const std::string& note : ClaimNotes(game)) {
            if (!first) out += ',';
            first = false;
            AppendJsonString(out, note);
        }
    }
    out += "],\"finding\":\""sv;
    out += FindingIdentifier(verdict.Kind);
    out += '"';
    static constexpr std::string_view TAG_KEYS[JSON_RECORD_TAG_COUNT] = {
        ",\"event\":"sv, ",\"site\":"sv, ",\"date\":"sv, ",\"round\":"sv, ",\"time_control\":"sv, ",\"termination\":"sv};
    for (int tag = 0; tag < JSON_RECORD_TAG_COUNT; ++tag) {
        out += TAG_KEYS[tag];
        AppendJsonStringOrNull(out, game.HasTag[tag], game.Tags[tag]);
    }
    AppendSide(out, ",\"winner\":"sv, WinnerSide(game));
    AppendSide(out, ",\"loser\":"sv, LoserSide(game));
    AppendSide(out, ",\"claimant\":"sv, verdict.FalseClaimBy);
    // The illegal ply's text, or the move a runner's forfeit that stands names.
    out += ",\"illegal_move\":"sv;
    if (game.IllegalPly != 0 && game.Moves != nullptr)
        AppendJsonString(out, MoveTextOfPly(game, game.IllegalPly));
    else if (verdict.ForfeitMoveLength != 0)
        AppendJsonString(out, game.ResultComment.substr(verdict.ForfeitMoveAt, verdict.ForfeitMoveLength));
    else
        out += "null"sv;
    AppendNumberOrNull(out, ",\"duplicate_of\":"sv, game.DuplicateOf != 0, game.DuplicateOf);
    out += "}\n"sv;
}

std::unique_ptr<GameOutput> MakeJsonOutput(int descriptor, std::string name) {
    return std::make_unique<JsonOutput>(descriptor, std::move(name));
}
