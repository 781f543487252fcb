// The banner line every run writes first, with the build's version.
#pragma once

#include <string>

#include "cli/version.h"

inline const std::string BANNER = "Tarnwick v" TARNWICK_VERSION " - result claim checker for Winboard PGN files\r\n";
