// Running the built tarnwick executable the way a user does.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int ExitStatus;
    std::string StandardOutput;
    std::string StandardError;
};

// Runs tarnwick with the arguments in the working directory (the current
// one when empty), standard input from /dev/null. Standard output is
// captured, unless `standardOutput` names a file to open for it instead
// (/dev/full, say); StandardOutput is then empty.
ProgramRun RunTarnwick(const std::vector<std::string>& arguments, const std::string& workingDirectory = "",
                       const std::string& standardOutput = "");

// The same for any program, found on the path: the words are the program
// and its arguments.
ProgramRun RunCommand(const std::vector<std::string>& words, const std::string& workingDirectory = "",
                      const std::string& standardOutput = "");

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// A fresh directory for one test's files, removed when the test process
// ends unless a test failed.
std::string MakeScratchDirectory();

std::string FixturePath(const std::string& name);

// Turns "\n" line ends into CR LF, for expected reports written readably.
std::string WithCrLf(const std::string& text);
