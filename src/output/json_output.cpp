#include "output/json_output.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <vector>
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
    // Eight bytes at a time as one word: a byte of 128 or more sets its
    // high bit; one below 0x20, or equal to a quote or a backslash, gives
    // a high bit in the usual test for a zero byte.
    static_assert(std::endian::native == std::endian::little, "the first byte is the word's lowest");
    constexpr std::uint64_t ONES = 0x0101010101010101ull, HIGHS = 0x8080808080808080ull;
    const auto zeroBytes = [&](std::uint64_t v) { return (v - ONES) & ~v & HIGHS; };
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        const std::uint64_t special = (word & HIGHS) | ((word - 0x20 * ONES) & ~word & HIGHS) |
                                      zeroBytes(word ^ ('"' * ONES)) | zeroBytes(word ^ ('\\' * ONES));
        if (special != 0) return at + static_cast<std::size_t>(__builtin_ctzll(special) / 8);
    }
    for (; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
    }
    return at;
}

// A line written straight into room made for it at the end of a string:
// a std::string append for every key would cost more than the line's
// texts. The room is the most a line can take: every byte of a text
// escaped as \u00XX is six.
class LineWriter {
public:
    LineWriter(std::string& out, std::size_t most) : Out(out), Start(out.size()) {
        out.resize(Start + most);
        At = out.data() + Start;
    }
    ~LineWriter() { Out.resize(static_cast<std::size_t>(At - Out.data())); }

    void Raw(std::string_view text) {
        std::memcpy(At, text.data(), text.size());
        At += text.size();
    }
    void Char(char c) { *At++ = c; }
    void Number(std::int64_t value) { At = std::to_chars(At, At + 24, value).ptr; }
    void NumberOrNull(std::string_view key, bool has, std::int64_t value) {
        Raw(key);
        if (has)
            Number(value);
        else
            Raw("null"sv);
    }
    void Result(std::string_view key, ResultCode result) {
        Raw(key);
        Raw(ResultText(result));
        Char('"');
    }
    void Side(std::string_view key, int side) {
        Raw(key);
        Raw(side == WHITE ? "\"white\""sv : side == BLACK ? "\"black\""sv : "null"sv);
    }
    void String(std::string_view text) {
        static constexpr char HEX[] = "0123456789abcdef";
        Char('"');
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t run = FindSpecialByte(text, i);
            std::memcpy(At, text.data() + i, run - i);
            At += run - i;
            i = run;
            if (i == text.size()) break;
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x80) {
                i += WriteNonAsciiChar(At, text.substr(i));
                continue;
            }
            Char('\\');
            if (c == '"' || c == '\\') {
                Char(static_cast<char>(c));
            } else if (c == '\n') {
                Char('n');
            } else if (c == '\r') {
                Char('r');
            } else if (c == '\t') {
                Char('t');
            } else {
                Raw("u00"sv);
                Char(HEX[c >> 4]);
                Char(HEX[c & 15]);
            }
            ++i;
        }
        Char('"');
    }
    void StringOrNull(bool has, std::string_view text) {
        if (has)
            String(text);
        else
            Raw("null"sv);
    }
    char* Cursor() { return At; }
    void MoveTo(char* at) { At = at; }

private:
    std::string& Out;
    std::size_t Start;
    char* At;
};

// Room for the line's keys, numbers, results and final position, besides
// its texts.
constexpr std::size_t LINE_FIXED_MOST = 1024 + FEN_TEXT_MAX;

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

void AppendJsonHead(std::string& out, const CheckedGame& game) {
    const Verdict& verdict = *game.Judged;
    // The comment is kept with its braces; the record holds what is between.
    std::string_view comment = game.ResultComment;
    if (comment.starts_with('{')) comment.remove_prefix(1);
    if (comment.ends_with('}')) comment.remove_suffix(1);
    const std::string_view analysis = TextView(verdict.AnalysisText);
    LineWriter line(out, LINE_FIXED_MOST + 6 * (game.WhiteTag.size() + game.BlackTag.size() + comment.size() +
                                                analysis.size()));
    line.Raw(",\"offset\":"sv);
    line.Number(game.Offset);
    // The game's own tags only: one it lacks is null (the report's rules
    // carry the game before's over; the record says what the game holds).
    line.Raw(",\"white\":"sv);
    line.StringOrNull(game.HasWhiteTag, game.WhiteTag);
    line.Raw(",\"black\":"sv);
    line.StringOrNull(game.HasBlackTag, game.BlackTag);
    if (game.HasResultTag)
        line.Result(",\"header_result\":\""sv, game.HeaderResult);
    else
        line.Raw(",\"header_result\":null"sv);
    line.Result(",\"movetext_result\":\""sv, game.MovetextResult);
    line.Result(",\"analysed_result\":\""sv, verdict.Analysed);
    line.Raw(",\"result_comment\":"sv);
    line.String(comment);
    line.Raw(",\"analysis\":"sv);
    line.String(analysis);
}

void AppendJsonTail(std::string& out, const CheckedGame& game) {
    const Verdict& verdict = *game.Judged;
    const bool hasNotes = game.FiftyClaimPly != 0 || game.RepetitionClaimPly != 0 || game.MaterialClaimPly != 0;
    const std::vector<std::string> notes = hasNotes ? ClaimNotes(game) : std::vector<std::string>{};
    std::string_view illegalMove;
    const bool hasIllegalMove = (game.IllegalPly != 0 && game.Moves.Kept()) || verdict.ForfeitMoveLength != 0;
    if (game.IllegalPly != 0 && game.Moves.Kept())
        illegalMove = MoveTextOfPly(game, game.IllegalPly);
    else if (verdict.ForfeitMoveLength != 0)
        illegalMove = game.ResultComment.substr(verdict.ForfeitMoveAt, verdict.ForfeitMoveLength);
    std::size_t texts = game.RefusedFen.size() + game.StartFen.size() + illegalMove.size();
    for (const std::string& note : notes) texts += note.size() + 3;
    for (int tag = 0; tag < JSON_RECORD_TAG_COUNT; ++tag) texts += game.Tags[tag].size();

    LineWriter line(out, LINE_FIXED_MOST + 6 * texts);
    line.Raw(",\"plies\":"sv);
    line.Number(PliesPlayed(game));
    line.NumberOrNull(",\"illegal_ply\":"sv, game.IllegalPly != 0, game.IllegalPly);
    // The final position has no character that needs escaping, but for
    // the text of a refused FEN tag.
    if (game.RefusedFen.empty()) {
        line.Raw(",\"final_fen\":\""sv);
        line.MoveTo(WriteFinalPosition(line.Cursor(), game));
        line.Raw("\",\"start_fen\":"sv);
    } else {
        line.Raw(",\"final_fen\":"sv);
        line.String(FinalPositionText(game));
        line.Raw(",\"start_fen\":"sv);
    }
    line.StringOrNull(!game.StartFen.empty(), game.StartFen);
    line.Raw(",\"notes\":["sv);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (i > 0) line.Char(',');
        line.String(notes[i]);
    }
    line.Raw("],\"finding\":\""sv);
    line.Raw(FindingIdentifier(verdict.Kind));
    line.Char('"');
    static constexpr std::string_view TAG_KEYS[JSON_RECORD_TAG_COUNT] = {
        ",\"event\":"sv, ",\"site\":"sv, ",\"date\":"sv, ",\"round\":"sv, ",\"time_control\":"sv, ",\"termination\":"sv};
    for (int tag = 0; tag < JSON_RECORD_TAG_COUNT; ++tag) {
        line.Raw(TAG_KEYS[tag]);
        line.StringOrNull(game.HasTag[tag], game.Tags[tag]);
    }
    line.Side(",\"winner\":"sv, WinnerSide(game));
    line.Side(",\"loser\":"sv, LoserSide(game));
    line.Side(",\"claimant\":"sv, verdict.FalseClaimBy);
    // The illegal ply's text, or the move a runner's forfeit that stands names.
    line.Raw(",\"illegal_move\":"sv);
    line.StringOrNull(hasIllegalMove, illegalMove);
}

void AppendJsonLine(std::string& out, const CheckedGame& game) {
    const PreparedTexts* prepared = game.Prepared != nullptr && game.Prepared->HasJson ? game.Prepared : nullptr;
    {
        LineWriter line(out, 32);
        line.Raw("{\"game\":"sv);
        line.Number(game.Number);
    }
    if (prepared != nullptr)
        out += prepared->JsonHead;
    else
        AppendJsonHead(out, game);
    {
        LineWriter line(out, 64);
        line.Raw(",\"level\":"sv);
        line.Number(game.Settled.Level);
        line.Raw(game.Settled.Reported ? ",\"reported\":true"sv : ",\"reported\":false"sv);
    }
    if (prepared != nullptr)
        out += prepared->JsonTail;
    else
        AppendJsonTail(out, game);
    LineWriter line(out, 64);
    line.NumberOrNull(",\"duplicate_of\":"sv, game.DuplicateOf != 0, game.DuplicateOf);
    line.Raw("}\n"sv);
}

std::unique_ptr<GameOutput> MakeJsonOutput(int descriptor, std::string name) {
    return std::make_unique<JsonOutput>(descriptor, std::move(name));
}
