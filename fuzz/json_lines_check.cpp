#include "json_lines_check.h"

#include <nlohmann/json.hpp>

std::int64_t CountJsonGameLines(const std::string& records) {
    std::int64_t lines = 0;
    for (std::size_t at = 0; at < records.size();) {
        const std::size_t end = records.find('\n', at);
        if (end == std::string::npos) return -1;
        // Valid JSON (checked without building it, which costs several
        // times as much), an object whose first key is the game's number.
        const auto first = records.begin() + static_cast<std::ptrdiff_t>(at);
        const auto last = records.begin() + static_cast<std::ptrdiff_t>(end);
        if (!nlohmann::json::accept(first, last)) return -1;
        static constexpr char KEY[] = "{\"game\":";
        if (records.compare(at, sizeof KEY - 1, KEY) != 0) return -1;
        const std::string number = std::to_string(++lines);
        if (records.compare(at + sizeof KEY - 1, number.size() + 1, number + ",") != 0) return -1;
        at = end + 1;
    }
    return lines;
}
