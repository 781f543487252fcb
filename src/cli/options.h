// The options, each described once: its name, whether it takes a value,
// how the help shows it, and what it sets. The parser, the help text and
// the checks of the manual page and the README all read this table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "run/run.h"

enum class OptionValue {
    NONE,      // --setup
    REQUIRED,  // --threads N, --threads=N
    OPTIONAL,  // --summary, --summary=csv
};

struct OptionSettings {
    RunSettings Run;
    bool Help = false;
    bool Version = false;
};

struct OptionRow {
    std::string_view Name;     // "--threads"
    OptionValue Value;
    bool NamesFile;            // its value is a file name, which may not be empty
    std::string_view Shown;    // how the help shows it: "--threads N"
    std::string_view Help;     // its help, lines parted by '\n'
    // Takes the value (null when none is given); false, with `why` set to
    // what the value must be, for a bad one.
    bool (*Apply)(OptionSettings& settings, const char* value, std::string& why);
};

std::span<const OptionRow> Options();

// The row of an option's name, or null.
const OptionRow* FindOption(std::string_view name);
