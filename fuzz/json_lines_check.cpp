#include "json_lines_check.h"

#include <nlohmann/json.hpp>

std::int64_t CountJsonGameLines(const std::string& records) {
    std::int64_t lines = 0;
    for (std::size_t at = 0; at < records.size();) {
        const std::size_t end = records.find('\n', at);
        if (end == std::string::npos) return -1;
        const nlohmann::json line = nlohmann::json::parse(records.begin() + static_cast<std::ptrdiff_t>(at),
                                                          records.begin() + static_cast<std::ptrdiff_t>(end), nullptr,
                                                          false);
        if (line.is_discarded() || !line.is_object() || !line["game"].is_number_integer() ||
            line["game"].get<std::int64_t>() != ++lines)
            return -1;
        at = end + 1;
    }
    return lines;
}
