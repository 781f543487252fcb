#include "pgn/tag_section.h"

#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first of the two characters at or after `from`, or the line's size;
// sixteen bytes at a time where the line has them, the last sixteen of
// the line read again for what is left: tag lines are short, where a call
// of memchr costs more than the search.
inline std::size_t FindEither(std::string_view line, std::size_t from, char one, char other) {
    const std::size_t size = line.size();
#if defined(__SSE2__)
    if (size >= 16) {
        const __m128i first = _mm_set1_epi8(one), second = _mm_set1_epi8(other);
        const auto hits = [&](std::size_t at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
            return static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, first), _mm_cmpeq_epi8(block, second))));
        };
        std::size_t at = from;
        for (; at + 16 <= size; at += 16)
            if (const unsigned mask = hits(at); mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
        if (at < size) {
            const std::size_t base = size - 16;
            if (const unsigned mask = hits(base) >> (at - base); mask != 0)
                return at + static_cast<std::size_t>(__builtin_ctz(mask));
        }
        return size;
    }
#endif
    std::size_t at = from;
    while (at < size && line[at] != one && line[at] != other) ++at;
    return at;
}

// The characters between the first double quote and the next one; empty
// when the value is not closed.
std::string_view QuotedValue(std::string_view line) {
    const std::size_t open = FindEither(line, 0, '"', '"');
    if (open == line.size()) return {};
    const std::size_t close = FindEither(line, open + 1, '"', '"');
    if (close == line.size()) return {};
    return line.substr(open + 1, close - open - 1);
}

inline std::size_t FindQuoteOrBackslash(std::string_view line, std::size_t from) {
    return FindEither(line, from, '"', '\\');
}

// A player's value as QuotedValue reads it, and whether a backslash comes
// before its closing quote: a value without one reads the same with its
// escapes taken, as nearly every player's does.
std::string_view PlayerValue(std::string_view line, bool& backslash) {
    backslash = false;
    const std::size_t open = FindEither(line, 0, '"', '"');
    if (open == line.size()) return {};
    std::size_t close = FindQuoteOrBackslash(line, open + 1);
    if (close < line.size() && line[close] == '\\') {
        backslash = true;
        close = FindEither(line, close + 1, '"', '"');
    }
    if (close == line.size()) return {};
    return line.substr(open + 1, close - open - 1);
}

ResultCode ResultOfTag(std::string_view line) {
    if (line.find("1/2") != line.npos) return RESULT_DRAW;
    if (line.find("0-1") != line.npos) return RESULT_BLACK_WINS;
    if (line.find("1-0") != line.npos) return RESULT_WHITE_WINS;
    return RESULT_UNFINISHED;
}

// The tags of a set-up game, read only with --setup; kept out of line so
// that the common path stays small. True when a SetUp tag of "0" was read.
[[gnu::noinline]] bool ReadSetUpTag(GameRecord& game, std::string_view line) {
    if (line.starts_with("[FEN ")) {
        StoreText(game.FenTag, QuotedValue(line));
        game.HasFenTag = true;
    } else if (line.starts_with("[SetUp ")) {
        return QuotedValue(line) == "0";
    } else if (line.starts_with("[Variant ")) {
        StoreText(game.VariantTag, QuotedValue(line));
        game.HasVariantTag = true;
    }
    return false;
}

void StoreTagValue(GameRecord& game, RecordTag tag, std::string_view value) {
    StoreText(game.RecordTags[tag], value);
    game.HasRecordTag[tag] = true;
}

// Whether a tag line holds a quote, and a "[" past its first character:
// both from one pass over the line, sixteen bytes at a time where it has
// them (the last sixteen read again for what is left).
struct TagLineMarks {
    bool HasQuote, HasSecondBracket;
};

inline TagLineMarks MarksOfTagLine(std::string_view line) {
    const std::size_t size = line.size();
#if defined(__SSE2__)
    if (size >= 8) {
        const __m128i quote = _mm_set1_epi8('"'), bracket = _mm_set1_epi8('[');
        unsigned quotes = 0, brackets = 0;
        const auto mark = [&](__m128i block, unsigned counted) {
            quotes |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quote)));
            brackets |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, bracket))) & counted;
        };
        if (size < 16) {
            // The first and the last eight bytes, which may overlap: the
            // first byte is the first word's lowest, and the second word's
            // too when the line is eight bytes long.
            std::uint64_t first, last;
            std::memcpy(&first, line.data(), sizeof first);
            std::memcpy(&last, line.data() + size - 8, sizeof last);
            mark(_mm_set_epi64x(static_cast<long long>(last), static_cast<long long>(first)),
                 size == 8 ? 0xFEFEu : 0xFFFEu);
        } else {
            const auto at = [&](std::size_t from) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + from));
            };
            mark(at(0), 0xFFFEu);
            std::size_t next = 16;
            for (; next + 16 <= size; next += 16) mark(at(next), 0xFFFFu);
            if (next < size) mark(at(size - 16), 0xFFFFu);
        }
        return {quotes != 0, brackets != 0};
    }
#endif
    TagLineMarks marks{false, false};
    for (std::size_t at = 0; at < size; ++at) {
        marks.HasQuote = marks.HasQuote || line[at] == '"';
        marks.HasSecondBracket = marks.HasSecondBracket || (at > 0 && line[at] == '[');
    }
    return marks;
}

// The tag line at the read position, as ReadLine reads it, and its marks:
// from one pass over the window where it holds the line, its line end and
// the character after that, and the line is no longer than a line text.
TagLineMarks ReadTagLine(CharSource& source, std::string_view& line) {
#if defined(__SSE2__)
    if (!source.EndOfInput) {
        const unsigned char* window = source.Window;
        const std::int32_t from = source.ReadIndex, count = source.ByteCount;
        const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
        const __m128i quote = _mm_set1_epi8('"'), bracket = _mm_set1_epi8('[');
        unsigned quotes = 0, brackets = 0;
        // The line's first character is no second bracket.
        unsigned counted = 0xFFFEu;
        for (std::int32_t at = from; at + 16 <= count && at - from < LINE_TEXT_MAX; at += 16, counted = 0xFFFFu) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + at));
            const unsigned stops = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
            const unsigned before = stops == 0 ? 0xFFFFu : (1u << __builtin_ctz(stops)) - 1;
            quotes |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote))) & before;
            brackets |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, bracket))) & before & counted;
            if (stops == 0) continue;
            const std::int32_t end = at + __builtin_ctz(stops);
            const std::int32_t next = SlotAfterLineEnd(window, end);
            if (next >= count || end - from > LINE_TEXT_MAX) break;
            source.ReadIndex = next;
            source.EndOfLine = IsLineEndChar(window[next]);
            line = std::string_view(reinterpret_cast<const char*>(window) + from, static_cast<std::size_t>(end - from));
            return {quotes != 0, brackets != 0};
        }
    }
#endif
    line = ReadLine(source);
    return MarksOfTagLine(line);
}

// The value of a tag whose name ends at `nameEnd`, when it has no
// backslash before its closing quote, as most have none: true with the
// value (empty when there is no quote or the value is not closed); false
// when it may have an escape.
inline bool PlainValue(std::string_view line, std::size_t nameEnd, std::string_view& value) {
    std::size_t open = nameEnd;
    while (open < line.size() && line[open] != '"') ++open;
    value = {};
    if (open >= line.size()) return true;
    const std::size_t stop = FindQuoteOrBackslash(line, open + 1);
    if (stop >= line.size()) return true;
    if (line[stop] != '"') return false;
    value = line.substr(open + 1, stop - open - 1);
    return true;
}

// The value of a tag whose name ends at `nameEnd`, escapes or not: its
// text between the quotes, with the escapes \" and \\ read as the
// characters they stand for (in `unescaped`, only when there are any).
std::string_view EscapedValue(std::string_view line, std::size_t nameEnd, std::string& unescaped) {
    if (std::string_view value; PlainValue(line, nameEnd, value)) return value;
    std::size_t open = nameEnd;
    while (open < line.size() && line[open] != '"') ++open;
    bool escaped = false;
    std::size_t close = open + 1;
    for (; close < line.size() && line[close] != '"'; ++close) {
        if (line[close] == '\\' && close + 1 < line.size()) {
            escaped = true;
            ++close;  // an escaped quote does not close the value
        }
    }
    if (close >= line.size()) return {};  // not closed
    const std::string_view value = line.substr(open + 1, close - open - 1);
    if (!escaped) return value;
    unescaped.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == '"' || value[i + 1] == '\\')) ++i;
        unescaped += value[i];
    }
    return unescaped;
}

// A player's value read whole, into `whole`, when it has an escape and so
// reads otherwise than up to its first quote; false, with nothing stored,
// when it has none.
[[gnu::noinline]] bool ReadWholeName(Text& whole, std::string_view line, std::string_view name, bool oneTag) {
    if (line.find('\\') == std::string_view::npos) return false;
    const std::size_t at = oneTag ? 0 : line.find(name);
    std::string unescaped;
    StoreText(whole, EscapedValue(line, at + name.size(), unescaped));
    return true;
}

constexpr std::string_view RECORD_TAG_NAMES[RECORD_TAG_COUNT] = {
    "Event", "Site", "Date", "Round", "TimeControl", "Termination", "UTCDate", "UTCTime", "GameId",
    "TerminationDetails"};

// Whether `length` bytes at `a` and at `b` are the same: a tag's name is
// short, where a call of memcmp costs more than the test.
inline bool SameBytes(const char* a, const char* b, std::size_t length) {
    const auto sameEnds = [&](auto piece) {
        decltype(piece) headA, headB, tailA, tailB;
        std::memcpy(&headA, a, sizeof headA);
        std::memcpy(&headB, b, sizeof headB);
        std::memcpy(&tailA, a + length - sizeof tailA, sizeof tailA);
        std::memcpy(&tailB, b + length - sizeof tailB, sizeof tailB);
        return ((headA ^ headB) | (tailA ^ tailB)) == 0;
    };
    if (length > 16) return std::memcmp(a, b, length) == 0;
    if (length >= 8) return sameEnds(std::uint64_t{});
    if (length >= 4) return sameEnds(std::uint32_t{});
    return std::memcmp(a, b, length) == 0;
}

// The value of a record tag whose name ends at `nameEnd`, stored.
inline void StoreRecordTag(GameRecord& game, RecordTag tag, std::string_view line, std::size_t nameEnd) {
    std::string_view value;
    if (PlainValue(line, nameEnd, value)) {
        StoreTagValue(game, tag, value);
        return;
    }
    std::string unescaped;
    StoreTagValue(game, tag, EscapedValue(line, nameEnd, unescaped));
}

// The record tags a name may be by its first letter (a table, not a
// switch: the letters of a section's lines follow no pattern a jump could
// be foretold by).
struct TagCandidates {
    std::uint16_t Of[256];
};

constexpr TagCandidates MakeTagCandidates() {
    TagCandidates table{};
    for (int tag = 0; tag < RECORD_TAG_COUNT; ++tag)
        table.Of[static_cast<unsigned char>(RECORD_TAG_NAMES[tag][0])] |= static_cast<std::uint16_t>(1 << tag);
    return table;
}

inline constexpr TagCandidates CandidatesByFirstLetter = MakeTagCandidates();

// The wanted tag of the game's record a line of one tag names, stored:
// kept out of line, as most runs read none. The first letter of the name
// tells which it may be.
[[gnu::noinline]] void ReadRecordTag(GameRecord& game, std::string_view line, std::uint16_t wanted) {
    if (line.size() < 2) return;
    std::uint16_t candidates = CandidatesByFirstLetter.Of[static_cast<unsigned char>(line[1])];
    for (candidates &= wanted; candidates != 0; candidates &= static_cast<std::uint16_t>(candidates - 1)) {
        const int tag = __builtin_ctz(candidates);
        const std::string_view name = RECORD_TAG_NAMES[tag];
        if (line.size() > name.size() + 1 && SameBytes(line.data() + 1, name.data(), name.size()) &&
            line[name.size() + 1] == ' ') {
            StoreRecordTag(game, static_cast<RecordTag>(tag), line, name.size() + 1);
            return;
        }
    }
}

// The wanted tags of the game's record in a line of several, which may
// name any of them anywhere.
[[gnu::noinline]] void ReadRecordTagsAnywhere(GameRecord& game, std::string_view line, std::uint16_t wanted) {
    for (int tag = 0; tag < RECORD_TAG_COUNT; ++tag) {
        if ((wanted >> tag & 1) == 0) continue;
        const std::string name = "[" + std::string(RECORD_TAG_NAMES[tag]) + " ";
        const std::size_t at = line.find(name);
        if (at != std::string_view::npos)
            StoreRecordTag(game, static_cast<RecordTag>(tag), line, at + name.size());
    }
}

// Under the runners' rule: after blank lines that end a section before any
// movetext, whether another tag line follows, which goes on with the same
// section (as ChessBase exports can write it): a game has movetext, or at
// least its result. The blank lines are passed (`passed` says whether there
// were any).
[[gnu::noinline]] bool SectionGoesOn(CharSource& source, bool& passed) {
    while (!source.EndOfInput && (source.EndOfLine || CurrentChar(source) == ' ' || CurrentChar(source) == '\t')) {
        passed = true;
        if (source.EndOfLine)
            ReadLine(source);
        else
            NextChar(source);
    }
    return !source.EndOfInput && CurrentChar(source) == '[';
}

}  // namespace

bool ReadTagSection(GameReading& reading) {
    CharSource& source = reading.Source;
    GameRecord& game = reading.Game;
    while (!source.EndOfInput && CurrentChar(source) != '[') ReadLine(source);
    if (source.EndOfInput) return false;
    game.HasWhiteTag = game.HasBlackTag = game.HasResultTag = false;
    game.WhiteEscaped = game.BlackEscaped = false;
    game.FenTagNotRead = false;
    game.HasFenTag = game.HasVariantTag = false;
    std::memset(game.HasRecordTag, 0, sizeof game.HasRecordTag);
    game.Offset = InputOffset(source);
    const ReadOptions& options = reading.Options;
    const bool runners = options.Comments == COMMENTS_ANY;
    const std::uint16_t wanted = static_cast<std::uint16_t>(options.RecordTags | (runners ? REASON_TAGS : 0));
    // A SetUp tag of "0" says the FEN tag, wherever it stands, is not used.
    bool setUpOff = false;
    // Under the runners' rule a blank line may interrupt the section; a
    // section followed by blank lines is a game, even at the input's end.
    bool blankLinesAfter = false;
    for (;;) {
        while (CurrentChar(source) == '[') {
            std::string_view line;
            const TagLineMarks marks = ReadTagLine(source, line);
            if (!marks.HasQuote) continue;
            // A tag name counts wherever it stands in the line; in a line with
            // no second "[" that is at its start.
            const bool oneTag = !marks.HasSecondBracket;
            const auto names = [&](std::string_view name) {
                return oneTag ? line.starts_with(name) : line.find(name) != line.npos;
            };
            // A line of one tag whose value has no backslash holds its
            // player's whole name already.
            bool backslash;
            if (names("[White ")) {
                StoreText(game.WhiteName, PlayerValue(line, backslash));
                game.HasWhiteTag = true;
                if (options.WholeNames)
                    game.WhiteEscaped = (backslash || !oneTag) && ReadWholeName(game.WhiteWhole, line, "[White ", oneTag);
            } else if (names("[Black ")) {
                StoreText(game.BlackName, PlayerValue(line, backslash));
                game.HasBlackTag = true;
                if (options.WholeNames)
                    game.BlackEscaped = (backslash || !oneTag) && ReadWholeName(game.BlackWhole, line, "[Black ", oneTag);
            } else if (names("[Result")) {
                game.HeaderResult = ResultOfTag(line);
                game.HasResultTag = true;
            } else if (options.SetUp && ReadSetUpTag(game, line)) {
                setUpOff = true;
            } else if (!options.SetUp && line.starts_with("[FEN ")) {
                game.FenTagNotRead = true;
            } else if (wanted != 0) {
                if (oneTag)
                    ReadRecordTag(game, line, wanted);
                else
                    ReadRecordTagsAnywhere(game, line, wanted);
            }
        }
        blankLinesAfter = false;
        if (!runners || !SectionGoesOn(source, blankLinesAfter)) break;
    }
    if (setUpOff) game.HasFenTag = false;
    return !source.EndOfInput || blankLinesAfter;
}
