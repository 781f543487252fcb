// The JSON record read back by another parser than the one that writes it.
#pragma once

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

// Each line parsed; throws on bad JSON or UTF-8.
inline std::vector<nlohmann::json> ParseJsonLines(const std::string& text) {
    std::vector<nlohmann::json> records;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) records.push_back(nlohmann::json::parse(line));
    return records;
}
