#include "pgn/runner_reason.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i]) return false;
    }
    return true;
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

std::string_view ReasonOfComment(std::string_view comment) {
    const std::size_t last = comment.rfind(", ");
    const std::string_view reason = BoundedReasonText(last == std::string_view::npos ? comment : comment.substr(last + 2));
    return IsAnnotation(reason) ? std::string_view() : reason;
}

std::string ReasonOfTermination(std::string_view value, ResultCode result) {
    const char* loser = result == RESULT_WHITE_WINS ? "Black" : result == RESULT_BLACK_WINS ? "White" : nullptr;
    if (SameIgnoringCase(value, "adjudication")) return "adjudication";
    if (loser == nullptr) return {};
    if (SameIgnoringCase(value, "time forfeit")) return std::string(loser) + " loses on time";
    if (SameIgnoringCase(value, "illegal move") || SameIgnoringCase(value, "rules infraction"))
        return std::string(loser) + " makes an illegal move";
    return {};
}
