// libFuzzer target: any text as the warning-level argument, against a
// reading written here from the rule: blanks, a sign, decimal digits or
// "$" and hexadecimal digits, the whole text, within the signed 32-bit
// range (hexadecimal below 2^31 whatever its sign), the low 16 bits kept.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/command_line.h"

namespace {

std::int16_t ExpectedLevel(const std::string& text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) return 0;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    const bool hex = at < text.size() && text[at] == '$';
    at += hex;
    const std::string digits = text.substr(at);
    if (digits.empty()) return 0;
    if (digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos) return 0;
    const std::string trimmed = digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (trimmed.size() > 10) return 0;
    const long long magnitude = std::stoll(trimmed, nullptr, hex ? 16 : 10);
    if (magnitude > (!hex && negative ? 2147483648LL : 2147483647LL)) return 0;
    const long long value = negative ? -magnitude : magnitude;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size > 64 ? 64 : size);
    text = text.substr(0, text.find('\0'));  // an argument ends at its first NUL
    if (ParseWarningThreshold(text.c_str()) != ExpectedLevel(text)) std::abort();
    return 0;
}
