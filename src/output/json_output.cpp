#include "output/json_output.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/short_copy.h"
#include "common/whole_number.h"
#include "notation/fen.h"
#include "output/utf8_text.h"

namespace {

using namespace std::literals;

// The records go out half a megabyte of whole lines at a time: a write
// for every game would cost more than making the lines, and the file
// system's cost of a write falls by a third from 128 KB to 512 KB. The
// batch still stays in a core's cache while it is written.
constexpr std::size_t RECORDS_BATCH_BYTES = 512 << 10;

// Eight bytes as one word: the high bit of each byte that cannot go into a
// JSON string as it is. A byte of 128 or more has it already; one below
// 0x20, or equal to a quote or a backslash, gets it in the usual test for
// a zero byte.
constexpr std::uint64_t SpecialBytesOfWord(std::uint64_t word) {
    constexpr std::uint64_t ONES = 0x0101010101010101ull, HIGHS = 0x8080808080808080ull;
    const auto zeroBytes = [](std::uint64_t v) { return (v - ONES) & ~v & HIGHS; };
    return (word & HIGHS) | ((word - 0x20 * ONES) & ~word & HIGHS) | zeroBytes(word ^ ('"' * ONES)) |
           zeroBytes(word ^ ('\\' * ONES));
}

#if defined(__SSE2__)
// A bit for each of the sixteen bytes that cannot go into a JSON string as
// it is (as signed bytes, 128 and more are below 0x20 too).
inline int SpecialBytesIn(__m128i bytes) {
    const __m128i hits =
        _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
    return _mm_movemask_epi8(hits);
}
#endif

// The first byte at or after `at` that cannot go into a JSON string as it
// is: a control character, a quote, a backslash or a byte of 128 or more.
std::size_t FindSpecialByte(std::string_view text, std::size_t at) {
#if defined(__SSE2__)
    for (; at + 16 <= text.size(); at += 16) {
        const int mask = SpecialBytesIn(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)));
        if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    static_assert(std::endian::native == std::endian::little, "the first byte is the word's lowest");
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        const std::uint64_t special = SpecialBytesOfWord(word);
        if (special != 0) return at + static_cast<std::size_t>(__builtin_ctzll(special) / 8);
    }
    for (; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
    }
    return at;
}

// Whether a text holds a byte FindSpecialByte stops at: most texts hold
// none and are copied as they are. A short text is read as two words that
// may overlap, a longer one sixteen bytes at a time, the last sixteen
// overlapping the block before.
inline bool HasSpecialByte(std::string_view text) {
    const char* const bytes = text.data();
    const std::size_t length = text.size();
    std::uint64_t first, last;
    if (length > 16) {
#if defined(__SSE2__)
        for (std::size_t at = 0; at + 16 < length; at += 16)
            if (SpecialBytesIn(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at))) != 0) return true;
        return SpecialBytesIn(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + length - 16))) != 0;
#else
        return FindSpecialByte(text, 0) != length;
#endif
    }
    if (length >= 8) {
        std::memcpy(&first, bytes, 8);
        std::memcpy(&last, bytes + length - 8, 8);
    } else if (length >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, bytes, 4);
        std::memcpy(&tail, bytes + length - 4, 4);
        first = head | std::uint64_t{tail} << 32;
        last = first;
    } else {
        // Up to three bytes, the rest of the word a plain letter.
        constexpr std::uint64_t LETTERS = 0x6161616161616161ull;
        first = LETTERS;
        if (length > 0) {
            first = (first & ~std::uint64_t{0xFFFFFF}) | static_cast<unsigned char>(bytes[0]) |
                    std::uint64_t{static_cast<unsigned char>(bytes[length / 2])} << 8 |
                    std::uint64_t{static_cast<unsigned char>(bytes[length - 1])} << 16;
        }
        last = first;
    }
#if defined(__SSE2__)
    return SpecialBytesIn(_mm_set_epi64x(static_cast<long long>(last), static_cast<long long>(first))) != 0;
#else
    return (SpecialBytesOfWord(first) | SpecialBytesOfWord(last)) != 0;
#endif
}

// A line written straight into room made for it: a std::string append
// for every key would cost more than the line's texts. The room is the
// most a line can take (every byte of a text escaped as \u00XX is six).
// Each part of a line makes its own writer and hands on where it ended:
// a writer passed by reference, or whose address an out-of-line call
// takes, has its cursor stored and loaded again around every byte, as a
// char store may alias it.
class LineWriter {
public:
    explicit LineWriter(char* room) : At(room) {}

    void Raw(std::string_view text) {
        // The keys and names written are short: no call for them.
        if (text.size() <= 16)
            CopyShort(At, text.data(), text.size());
        else
            std::memcpy(At, text.data(), text.size());
        At += text.size();
    }
    void Char(char c) { *At++ = c; }
    void Number(std::int64_t value) {
        if (value >= 0)
            At = WriteWholeNumber(At, static_cast<std::uint64_t>(value));
        else
            At = WriteSignedNumber(At, value);
    }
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
    [[gnu::always_inline]] void String(std::string_view text) {
        Char('"');
        if (!HasSpecialByte(text)) {
            if (text.size() <= 16)
                CopyShort(At, text.data(), text.size());
            else
                std::memcpy(At, text.data(), text.size());
            At += text.size();
        } else {
            At = Escaped(At, text);
        }
        Char('"');
    }
    // A text's characters, escaped where JSON needs it, written at `at`:
    // out of line, as few texts need it. (No writer's address is passed
    // out, so that each writer's cursor can stay in a register.)
    [[gnu::noinline]] static char* Escaped(char* at, std::string_view text) {
        static constexpr char HEX[] = "0123456789abcdef";
        LineWriter line(at);
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t run = FindSpecialByte(text, i);
            std::memcpy(line.At, text.data() + i, run - i);
            line.At += run - i;
            i = run;
            if (i == text.size()) break;
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x80) {
                i += WriteNonAsciiChar(line.At, text.substr(i));
                continue;
            }
            line.Char('\\');
            if (c == '"' || c == '\\') {
                line.Char(static_cast<char>(c));
            } else if (c == '\n') {
                line.Char('n');
            } else if (c == '\r') {
                line.Char('r');
            } else if (c == '\t') {
                line.Char('t');
            } else {
                line.Raw("u00"sv);
                line.Char(HEX[c >> 4]);
                line.Char(HEX[c & 15]);
            }
            ++i;
        }
        return line.At;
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
    char* At;
};

// Room for a line at the end of a string, added to it at once: on the
// stack when it fits, as it nearly always does, so that it need not be
// cleared first; else at the end of the string, made with resize.
class LineRoom {
public:
    LineRoom(std::string& out, std::size_t most) : Out(out), Start(out.size()) {
        if (most <= sizeof Local) {
            At = Local;
        } else {
            InPlace = true;
            out.resize(Start + most);
            At = out.data() + Start;
        }
        Writer.MoveTo(At);
    }
    ~LineRoom() {
        if (InPlace)
            Out.resize(Start + static_cast<std::size_t>(Writer.Cursor() - At));
        else
            Out.append(Local, static_cast<std::size_t>(Writer.Cursor() - Local));
    }
    LineRoom(const LineRoom&) = delete;
    LineRoom& operator=(const LineRoom&) = delete;

    LineWriter& Line() { return Writer; }

private:
    std::string& Out;
    std::size_t Start;
    bool InPlace = false;
    char* At;
    LineWriter Writer{nullptr};
    char Local[8192];
};

// Room for the line's keys, numbers, results and final position, besides
// its texts.
constexpr std::size_t LINE_FIXED_MOST = 1024 + FEN_TEXT_MAX;


// What the line's head writes besides its keys, and the room it takes.
struct JsonHeadTexts {
    std::string_view Comment, Analysis;
    std::size_t Most;
};

JsonHeadTexts HeadTextsOf(const CheckedGame& game) {
    JsonHeadTexts texts;
    // The comment is kept with its braces; the record holds what is between.
    texts.Comment = game.ResultComment;
    if (texts.Comment.starts_with('{')) texts.Comment.remove_prefix(1);
    if (texts.Comment.ends_with('}')) texts.Comment.remove_suffix(1);
    texts.Analysis = TextView(game.Judged->AnalysisText);
    texts.Most = LINE_FIXED_MOST + 6 * (game.WhiteTag.size() + game.BlackTag.size() + texts.Comment.size() +
                                        texts.Analysis.size());
    return texts;
}

char* WriteJsonHead(char* at, const CheckedGame& game, const JsonHeadTexts& texts) {
    LineWriter line(at);
    const Verdict& verdict = *game.Judged;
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
    line.String(texts.Comment);
    line.Raw(",\"analysis\":"sv);
    line.String(texts.Analysis);
    return line.Cursor();
}

// What the line's tail writes besides its keys, and the room it takes.
struct JsonTailTexts {
    std::vector<std::string> Notes;
    std::string_view IllegalMove;
    bool HasIllegalMove;
    std::size_t Most;
};

JsonTailTexts TailTextsOf(const CheckedGame& game) {
    const Verdict& verdict = *game.Judged;
    JsonTailTexts texts;
    if (game.FiftyClaimPly != 0 || game.RepetitionClaimPly != 0 || game.MaterialClaimPly != 0)
        texts.Notes = ClaimNotes(game);
    texts.HasIllegalMove = (game.IllegalPly != 0 && game.Moves.Kept()) || verdict.ForfeitMoveLength != 0;
    if (game.IllegalPly != 0 && game.Moves.Kept())
        texts.IllegalMove = MoveTextOfPly(game, game.IllegalPly);
    else if (verdict.ForfeitMoveLength != 0)
        texts.IllegalMove = game.ResultComment.substr(verdict.ForfeitMoveAt, verdict.ForfeitMoveLength);
    std::size_t sizes = game.RefusedFen.size() + game.StartFen.size() + texts.IllegalMove.size();
    for (const std::string& note : texts.Notes) sizes += note.size() + 3;
    for (int tag = 0; tag < JSON_RECORD_TAG_COUNT; ++tag) sizes += game.Tags[tag].size();
    texts.Most = LINE_FIXED_MOST + 6 * sizes;
    return texts;
}

char* WriteJsonTail(char* at, const CheckedGame& game, const JsonTailTexts& texts) {
    LineWriter line(at);
    const Verdict& verdict = *game.Judged;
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
    for (std::size_t i = 0; i < texts.Notes.size(); ++i) {
        if (i > 0) line.Char(',');
        line.String(texts.Notes[i]);
    }
    line.Raw("],\"finding\":\""sv);
    line.Raw(FindingIdentifier(verdict.Kind));
    line.Char('"');
    // Each key written as a constant of its own size.
    const auto tag = [&](std::string_view key, RecordTag which) {
        line.Raw(key);
        line.StringOrNull(game.HasTag[which], game.Tags[which]);
    };
    static_assert(JSON_RECORD_TAG_COUNT == 6);
    tag(",\"event\":"sv, TAG_EVENT);
    tag(",\"site\":"sv, TAG_SITE);
    tag(",\"date\":"sv, TAG_DATE);
    tag(",\"round\":"sv, TAG_ROUND);
    tag(",\"time_control\":"sv, TAG_TIME_CONTROL);
    tag(",\"termination\":"sv, TAG_TERMINATION);
    line.Side(",\"winner\":"sv, WinnerSide(game));
    line.Side(",\"loser\":"sv, LoserSide(game));
    line.Side(",\"claimant\":"sv, verdict.FalseClaimBy);
    // The illegal ply's text, or the move a runner's forfeit that stands names.
    line.Raw(",\"illegal_move\":"sv);
    line.StringOrNull(texts.HasIllegalMove, texts.IllegalMove);
    return line.Cursor();
}

// Room for the line's keys and numbers around its head and tail.
constexpr std::size_t LINE_AROUND_MOST = 160;

// What a line writes besides its keys, and the room it takes: the head
// and tail made ahead on a worker, or else the game's texts.
struct JsonLineTexts {
    const PreparedTexts* Prepared;
    JsonHeadTexts Head;
    JsonTailTexts Tail;
    std::size_t Most;
};

JsonLineTexts LineTextsOf(const CheckedGame& game) {
    JsonLineTexts texts;
    texts.Prepared = game.Prepared != nullptr && game.Prepared->HasJson ? game.Prepared : nullptr;
    texts.Most = LINE_AROUND_MOST;
    if (texts.Prepared != nullptr) {
        texts.Most += texts.Prepared->JsonHead.size() + texts.Prepared->JsonTail.size();
    } else {
        texts.Head = HeadTextsOf(game);
        texts.Tail = TailTextsOf(game);
        texts.Most += texts.Head.Most + texts.Tail.Most;
    }
    return texts;
}

// The line, in room for texts.Most bytes at `at`; its end.
char* WriteJsonLine(char* at, const CheckedGame& game, const JsonLineTexts& texts) {
    LineWriter line(at);
    line.Raw("{\"game\":"sv);
    line.Number(game.Number);
    if (texts.Prepared != nullptr)
        line.Raw(texts.Prepared->JsonHead);
    else
        line.MoveTo(WriteJsonHead(line.Cursor(), game, texts.Head));
    line.Raw(",\"level\":"sv);
    line.Number(game.Settled.Level);
    line.Raw(game.Settled.Reported ? ",\"reported\":true"sv : ",\"reported\":false"sv);
    if (texts.Prepared != nullptr)
        line.Raw(texts.Prepared->JsonTail);
    else
        line.MoveTo(WriteJsonTail(line.Cursor(), game, texts.Tail));
    line.NumberOrNull(",\"duplicate_of\":"sv, game.DuplicateOf != 0, game.DuplicateOf);
    line.Raw("}\n"sv);
    return line.Cursor();
}

// The records' lines are written in place into a batch of their own and
// written out from there, a batch at a time.
class JsonOutput final : public FileOutput {
public:
    using FileOutput::FileOutput;

    void AddGame(const CheckedGame& game) override {
        const JsonLineTexts texts = LineTextsOf(game);
        if (Room - Used < texts.Most) MakeRoom(texts.Most);
        Used = static_cast<std::size_t>(WriteJsonLine(Lines.get() + Used, game, texts) - Lines.get());
    }

    bool Flush(bool all) override {
        if (!all && Used < RECORDS_BATCH_BYTES) return !File.WriteFailed;
        return WriteLines();
    }

    void Finish(const RunEnd&) override {}

    bool Close(bool runSucceeded, int& error) override {
        WriteLines();
        return FileOutput::Close(runSucceeded, error);
    }

private:
    bool WriteLines() {
        const bool written = WriteTexts(File, {std::string_view(Lines.get(), Used)});
        Used = 0;
        return written;
    }

    // A failed write is the file's to tell at the next flush.
    void MakeRoom(std::size_t most) {
        if (Used != 0) WriteLines();
        if (Room >= most) return;
        Room = std::max(most, RECORDS_BATCH_BYTES + BATCH_LINE_ROOM);
        Lines = std::make_unique_for_overwrite<char[]>(Room);
    }

    // A batch's room: a line of the usual size still fits once the batch
    // is full enough to go out.
    static constexpr std::size_t BATCH_LINE_ROOM = 32 << 10;

    std::unique_ptr<char[]> Lines;
    std::size_t Room = 0;
    std::size_t Used = 0;
};

}  // namespace

void AppendJsonHead(std::string& out, const CheckedGame& game) {
    const JsonHeadTexts texts = HeadTextsOf(game);
    LineRoom room(out, texts.Most);
    room.Line().MoveTo(WriteJsonHead(room.Line().Cursor(), game, texts));
}

void AppendJsonTail(std::string& out, const CheckedGame& game) {
    const JsonTailTexts texts = TailTextsOf(game);
    LineRoom room(out, texts.Most);
    room.Line().MoveTo(WriteJsonTail(room.Line().Cursor(), game, texts));
}

std::unique_ptr<GameOutput> MakeJsonOutput(int descriptor, std::string name) {
    return std::make_unique<JsonOutput>(descriptor, std::move(name));
}
