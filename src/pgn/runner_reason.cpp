#include "pgn/runner_reason.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lower[i]) return false;
    return true;
}

struct Wording {
    std::string_view Words;  // lower case
    ReasonKind Kind;
};

// The writers' wordings (cutechess, fastchess, c-chess-cli, XBoard, TCEC,
// lichess, chess.com, older GUIs) and their kinds. The order is behaviour:
// the first wording a text holds gives its kind.
constexpr Wording WORDINGS[] = {
    // XBoard's verdicts on an engine's claim: the other side is awarded the game.
    {"false win claim", REASON_ADJUDICATION},
    {"false draw claim", REASON_ADJUDICATION},
    {"makes an illegal move", REASON_ILLEGAL_MOVE},
    {"forfeit due to illegal move", REASON_ILLEGAL_MOVE},
    {"forfeit due to invalid move", REASON_ILLEGAL_MOVE},
    {"illegal move", REASON_ILLEGAL_MOVE},
    {"rules infraction", REASON_ILLEGAL_MOVE},
    {"timeout", REASON_TIME},
    {"on time", REASON_TIME},
    {"time forfeit", REASON_TIME},
    {"flag fell", REASON_TIME},
    {"ran out of time", REASON_TIME},
    {"disconnect", REASON_ABANDONED},
    {"connection stall", REASON_ABANDONED},
    {"stalled connection", REASON_ABANDONED},
    {"abandon", REASON_ABANDONED},
    {"stalemate", REASON_STALEMATE},
    {"checkmate", REASON_MATE},
    {"mates", REASON_MATE},
    {"mated", REASON_MATE},
    {"repetition", REASON_REPETITION},
    {"threefold", REASON_REPETITION},
    {"3-fold", REASON_REPETITION},
    {"fifty move", REASON_FIFTY_MOVES},
    {"fifty-move", REASON_FIFTY_MOVES},
    {"50-move", REASON_FIFTY_MOVES},
    {"50 move", REASON_FIFTY_MOVES},
    {"insufficient", REASON_INSUFFICIENT_MATERIAL},
    {"resign", REASON_RESIGNATION},
    {"agree", REASON_AGREEMENT},
    {"adjudicat", REASON_ADJUDICATION},
    {"tcec win rule", REASON_ADJUDICATION},
    {"tcec draw rule", REASON_ADJUDICATION},
    {"syzygy", REASON_ADJUDICATION},
    {"tablebase", REASON_ADJUDICATION},
    {"trivial draw", REASON_ADJUDICATION},
    {"perpetual", REASON_ADJUDICATION},
    {"long game", REASON_ADJUDICATION},
    {"bare king", REASON_ADJUDICATION},
    {"maximal game length", REASON_ADJUDICATION},
    {"invalid result claim", REASON_ADJUDICATION},
    {"award", REASON_ADJUDICATION},
    {"unterminated", REASON_UNTERMINATED},
    {"no result", REASON_UNTERMINATED},
    {"xboard exit", REASON_UNTERMINATED},
    {"aborted", REASON_UNTERMINATED},
};

constexpr int WORDING_COUNT = static_cast<int>(std::size(WORDINGS));
static_assert(WORDING_COUNT <= 64, "a bit for each wording");

// For each pair of characters, lower case, the wordings that begin with
// it, a bit for each: most places of a text begin none.
struct WordingStarts {
    std::uint64_t Of[128][128];
};

constexpr WordingStarts MakeWordingStarts() {
    WordingStarts starts{};
    for (int w = 0; w < WORDING_COUNT; ++w)
        starts.Of[static_cast<unsigned char>(WORDINGS[w].Words[0])][static_cast<unsigned char>(WORDINGS[w].Words[1])] |=
            1ull << w;
    return starts;
}

constexpr WordingStarts STARTS = MakeWordingStarts();

// Where in a text (of at most TEXT_MAX characters) wordings begin, a bit
// for each place.
struct WordingPlaces {
    std::uint64_t Bits[(TEXT_MAX + 64) / 64] = {};
    void Note(std::size_t at) { Bits[at / 64] |= 1ull << (at % 64); }
    bool AnyIn(std::size_t from, std::size_t to) const {
        for (std::size_t at = from; at < to; ++at)
            if (Bits[at / 64] >> (at % 64) & 1) return true;
        return false;
    }
};

// The first wording of the table the text holds, and where it stands
// last; false for none. One pass over the text, lower-cased once, trying
// at each place the wordings that begin with its two characters; `places`
// notes where any begins.
bool FindWording(std::string_view text, ReasonKind& kind, std::size_t& at, WordingPlaces& places) {
    char lower[TEXT_MAX + 1];
    const std::size_t size = text.size() < TEXT_MAX ? text.size() : TEXT_MAX;
    // Bytes past ASCII begin no wording and are no part of one.
    for (std::size_t i = 0; i < size; ++i) lower[i] = static_cast<unsigned char>(text[i]) >= 0x80 ? '\0' : Lower(text[i]);
    lower[size] = '\0';
    std::uint64_t held = 0;
    std::size_t lastAt[WORDING_COUNT];
    for (std::size_t i = 0; i + 1 < size; ++i) {
        for (std::uint64_t candidates = STARTS.Of[static_cast<unsigned char>(lower[i])][static_cast<unsigned char>(lower[i + 1])];
             candidates != 0; candidates &= candidates - 1) {
            const int w = __builtin_ctzll(candidates);
            const std::string_view words = WORDINGS[w].Words;
            if (size - i < words.size() || std::memcmp(lower + i, words.data(), words.size()) != 0) continue;
            held |= 1ull << w;
            lastAt[w] = i;
            places.Note(i);
        }
    }
    if (held == 0) return false;
    const int first = __builtin_ctzll(held);
    kind = WORDINGS[first].Kind;
    at = lastAt[first];
    return true;
}

// The part of a comment its reason is: from the beginning of the ", "
// separated piece that holds `at` to the end, the scores and clocks before
// its wordings left out ("-6.31/11 0.005s White wins by adjudication"; but
// "3-fold repetition" is one).
std::string_view ReasonPart(std::string_view comment, std::size_t at, const WordingPlaces& places) {
    const std::size_t separator = at < 2 ? std::string_view::npos : comment.rfind(", ", at - 2);
    std::size_t from = separator == std::string_view::npos ? 0 : separator + 2;
    for (;;) {
        while (from < comment.size() && IsBlank(comment[from])) ++from;
        std::size_t end = from;
        while (end < comment.size() && !IsBlank(comment[end])) ++end;
        if (end == comment.size() || !IsAnnotation(comment.substr(from, end - from)) || places.AnyIn(from, end)) break;
        from = end;
    }
    return BoundedReasonText(comment.substr(from));
}

}  // namespace

std::string_view BoundedReasonText(std::string_view part) {
    while (!part.empty() && IsBlank(part.front())) part.remove_prefix(1);
    if (part.size() > TEXT_MAX) part = part.substr(0, TEXT_MAX);
    return TrimEnd(part);
}

bool IsAnnotation(std::string_view text) {
    if (text.empty()) return true;
    const char first = text.front();
    if (first == '+' || first == '-' || first == '[' || IsDigit(first)) return true;
    if (first == 'M' && text.size() > 1 && IsDigit(text[1])) return true;
    if (text == "book") return true;
    // key=value: an "=" before the first blank.
    for (const char c : text) {
        if (c == '=') return true;
        if (IsBlank(c)) return false;
    }
    return false;
}

ReasonKind KindOfReason(std::string_view text) {
    ReasonKind kind;
    std::size_t at;
    WordingPlaces places;
    if (SameIgnoringCase(TrimEnd(text), "normal")) return REASON_NORMAL;
    return FindWording(text, kind, at, places) ? kind : REASON_OTHER;
}

GivenReason ReasonOfComment(std::string_view comment) {
    ReasonKind kind;
    std::size_t at;
    WordingPlaces places;
    if (FindWording(comment, kind, at, places)) return {kind, ReasonPart(comment, at, places)};
    const std::size_t last = comment.rfind(", ");
    const std::string_view reason = BoundedReasonText(last == std::string_view::npos ? comment : comment.substr(last + 2));
    if (IsAnnotation(reason)) return {REASON_NONE, {}};
    return {SameIgnoringCase(reason, "normal") ? REASON_NORMAL : REASON_OTHER, reason};
}

TagReason ReasonOfTermination(std::string_view value, ResultCode result) {
    const ReasonKind kind = KindOfReason(value);
    const char* loser = result == RESULT_WHITE_WINS ? "Black" : result == RESULT_BLACK_WINS ? "White" : nullptr;
    const char* winner = result == RESULT_WHITE_WINS ? "White" : result == RESULT_BLACK_WINS ? "Black" : nullptr;
    const bool draw = result == RESULT_DRAW;
    const auto side = [](const char* name, const char* words) { return std::string(name) + words; };
    switch (kind) {
        case REASON_ADJUDICATION: return {kind, "adjudication"};
        case REASON_NORMAL:
        case REASON_UNTERMINATED: return {kind, {}};
        case REASON_TIME:
            if (loser != nullptr) return {kind, side(loser, " loses on time")};
            if (draw) return {kind, "Draw by timeout"};
            break;
        case REASON_ILLEGAL_MOVE:
            if (loser != nullptr) return {kind, side(loser, " makes an illegal move")};
            break;
        case REASON_MATE:
            if (winner != nullptr) return {kind, side(winner, " mates")};
            break;
        case REASON_RESIGNATION:
            if (loser != nullptr) return {kind, side(loser, " resigns")};
            break;
        case REASON_ABANDONED:
            if (loser != nullptr) return {kind, side(loser, " abandons the game")};
            if (draw) return {kind, "Draw by disconnection"};
            break;
        case REASON_AGREEMENT:
            if (draw) return {kind, "Draw by agreement"};
            if (winner != nullptr) return {kind, side(winner, " wins by agreement")};
            break;
        case REASON_REPETITION:
            if (draw) return {kind, "Draw by 3-fold repetition"};
            break;
        case REASON_FIFTY_MOVES:
            if (draw) return {kind, "Draw by fifty moves rule"};
            break;
        case REASON_INSUFFICIENT_MATERIAL:
            if (draw) return {kind, "Draw by insufficient mating material"};
            break;
        case REASON_STALEMATE:
            if (draw) return {kind, "Draw by stalemate"};
            break;
        default: break;
    }
    return {REASON_NONE, {}};
}

namespace {

// How much a reason says: a specific kind beats an adjudication (which may
// name its rule elsewhere), that lichess's "Normal", that a text of no
// known kind, that none.
int ReasonWeight(ReasonKind kind) {
    switch (kind) {
        case REASON_NONE: return 0;
        case REASON_OTHER: return 1;
        case REASON_NORMAL: return 2;
        case REASON_ADJUDICATION: return 3;
        default: return 4;
    }
}

}  // namespace

// Under the runners' rule, once the movetext is read: the reason of the
// last comment after the last move, or of the Termination tags where they
// say more, is the game's result comment, and its kind the game's reason.
void SetRunnerReason(GameRecord& game) {
    game.RunnerReason = true;
    const GivenReason fromComment = ReasonOfComment(TextView(game.LastComment));
    ReasonKind kind = fromComment.Kind;
    std::string_view reason = fromComment.Text;
    TagReason fromTag;
    for (const RecordTag tag : {TAG_TERMINATION, TAG_TERMINATION_DETAILS}) {
        if (!game.HasRecordTag[tag]) continue;
        TagReason given = ReasonOfTermination(TextView(game.RecordTags[tag]), game.MovetextResult);
        if (ReasonWeight(given.Kind) <= ReasonWeight(kind)) continue;
        fromTag = std::move(given);
        kind = fromTag.Kind;
        reason = fromTag.Text;
    }
    game.Reason = kind;
    if (reason.empty()) return;
    StoreText(game.ResultComment, "{");
    AppendToText(game.ResultComment, reason);
    AppendCharToText(game.ResultComment, '}');
}
