// Where the run's outputs go, and the checks made on all of them before
// any file is created or emptied: a run that cannot write one of its
// outputs, or would write it over the input, another output or a file of
// games, leaves every file as it was.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "output/output_file.h"

// One file the run writes: the report, the JSON record or the page.
struct OutputRequest {
    const char* Kind;       // "report", "JSON", "HTML": how messages name it
    const char* Noun;       // "report", "JSON file", "HTML file"
    const char* Path;       // as given on the command line
    bool ToStandardOutput;  // "-", or a path naming what standard output is
    int Descriptor;         // once opened
    // A large file already there, being emptied once every output is open.
    std::unique_ptr<FileEmptying> Emptying;
};

// "-", or a path that names the pipe or file standard output is (as
// /dev/stdout does when it is redirected). A character device (a
// terminal, /dev/null) is never taken for standard output: every output
// may be one.
bool NamesStandardOutput(const char* path);

// Whether the first bytes of a file are those of a file of PGN games: the
// start of a compressed file the reader knows, or a first line that is
// not blank beginning with "[" (after a byte-order mark, if any).
bool LooksLikeGames(const unsigned char* bytes, std::size_t count);

// Checks every output, then opens them all: none may name the input (the
// open descriptor `input`) or another output, unless it is a character
// device; its folder must exist and be writable; an existing regular file
// that holds games is never replaced. Only when every check passes and
// every file is open are the existing files emptied. False, with
// `problem` set to the message line, when an output is refused or cannot
// be opened; the files this call created are then removed again.
bool OpenOutputs(OutputRequest* outputs, std::size_t count, int input, std::string& problem);
