// Where the run's outputs go, and the checks made on all of them before
// any file is created or emptied: a run that cannot write one of its
// outputs, or would write it over the input, another output or a file of
// games, leaves every file as it was.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "output/output_file.h"

// One file the run writes: the report, the JSON record or the page.
struct OutputRequest {
    const char* Kind = nullptr;     // "report", "JSON", "HTML": how messages name it
    const char* Noun = nullptr;     // "report", "JSON file", "HTML file"
    const char* Path = nullptr;     // as given on the command line
    bool ToStandardOutput = false;  // "-", or a path naming what standard output is
    int Descriptor = -1;            // once opened
    // A large file already there, being emptied once every output is open.
    std::unique_ptr<FileEmptying> Emptying;
    // A large file already there whose name a new file took (its bytes let
    // go on a thread until the output closes).
    std::unique_ptr<OldFileLetGo> OldFile;
    // A file already there whose bytes were let go for the output, at once
    // or on the emptying's thread.
    bool Emptied = false;
    // Written whole or not at all: into a temporary file beside the file
    // the path names (through links), which takes its place when the run
    // ends well (ReplaceWithTemporary). Only where the path is or will be
    // a regular file; a device or a pipe is written as it goes.
    bool Replaces = false;
    std::string TemporaryPath;  // once opened, when the output replaces
    std::string FinalPath;      // what the temporary file then becomes
};

// "-", or a path that names the pipe or file standard output is (as
// /dev/stdout does when it is redirected). A character device (a
// terminal, /dev/null) is never taken for standard output: every output
// may be one.
bool NamesStandardOutput(const char* path);

// Whether a file, by its first bytes (up to GAMES_LOOK_BYTES) and its name,
// is one of PGN games, which no output may replace: the start of a
// compressed file or a zip archive, a name ending in .pgn (any case, with
// or without a compression suffix), a first line that is not blank
// beginning with "[", or text in which the readers find a tag pair or a
// move. An empty file and an old report (it begins "File: ") are not.
inline constexpr std::size_t GAMES_LOOK_BYTES = 64 << 10;
bool LooksLikeGames(const unsigned char* bytes, std::size_t count, std::string_view name);

// Checks every output, then opens them all: none may name the input (the
// open descriptor `input`) or another output, unless it is a character
// device; its folder must exist and be writable; an existing regular file
// that holds games is never replaced. Only when every check passes and
// every file is open are the existing files emptied (or, from a megabyte,
// given up for new files that take their names). False, with
// `problem` set to the message (without the program's name), when an output is refused or cannot
// be opened; the files this call created are then removed again.
bool OpenOutputs(OutputRequest* outputs, std::size_t count, int input, std::string& problem);
