/*
 * Starts programs with fork and exec, waits for them and returns their exit status and output,
 * next to small file helpers for the tests. Output goes through files in a scratch directory, not
 * pipes: the parent reads only after the wait, and a full pipe would block the child for good.
 * Scratch directories are recorded as they are made and dealt with together at exit.
 */
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadDescriptor(int descriptor) {
    std::string bytes;
    char buffer[65536];
    ssize_t count;
    while ((count = read(descriptor, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(count));
    return bytes;
}

}  // namespace

ProgramRun RunTarnwick(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                       const std::string& standardOutput) {
    std::vector<std::string> words = {TARNWICK_EXE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return RunCommand(words, workingDirectory, standardOutput);
}

ProgramRun RunCommand(const std::vector<std::string>& words, const std::string& workingDirectory,
                      const std::string& standardOutput) {
    const std::string directory = MakeScratchDirectory();
    const std::string outPath = directory + "/stdout", errPath = directory + "/stderr";
    pid_t child = fork();
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = standardOutput.empty() ? open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                         : open(standardOutput.c_str(), O_WRONLY);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Changed only after the files are open, so that relative output paths still refer to the
        // caller's directory.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the atexit handlers, which in this forked
        // copy would remove the parent's scratch directories.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ProgramRun run;
    // A program killed by a signal gives 128 plus its number, as in a shell: signal 11 becomes
    // 139.
    run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // When standardOutput named a file, outPath was never created and this reads as empty.
    run.StandardOutput = ReadWholeFile(outPath);
    run.StandardError = ReadWholeFile(errPath);
    return run;
}

std::string ReadWholeFile(const std::string& path) {
    int descriptor = open(path.c_str(), O_RDONLY);
    // A file that cannot be opened gives the same result as an empty one; FileExists tells a
    // missing file from an empty one.
    if (descriptor < 0) return {};
    std::string bytes = ReadDescriptor(descriptor);
    close(descriptor);
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

namespace {

// The scratch directories this test process made. Gone when it ends, so
// that test runs do not fill the disk; kept, and named, when a test
// failed, to look at what it left.
std::vector<std::string>& ScratchDirectories() {
    static std::vector<std::string> directories;
    return directories;
}

void RemoveScratchDirectories() {
    // This asks about the whole test program, so one failed test keeps the directories of all of
    // them.
    const bool failed = ::testing::UnitTest::GetInstance()->Failed();
    for (const std::string& directory : ScratchDirectories()) {
        if (failed) {
            std::fprintf(stderr, "scratch directory kept: %s\n", directory.c_str());
        } else {
            // With an error code the removal does not throw, which during exit would end the
            // process.
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        }
    }
}

}  // namespace

std::string MakeScratchDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/tarnwick-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a scratch directory";
        return pattern;
    }
    // The call in the condition builds the static list before the handler is registered. Exit
    // works in reverse order, so the handler still finds the list alive. Registering on the first
    // directory only makes it run once.
    if (ScratchDirectories().empty()) std::atexit(RemoveScratchDirectories);
    ScratchDirectories().push_back(pattern);
    return pattern;
}

std::string FixturePath(const std::string& name) { return std::string(TARNWICK_FIXTURES) + "/" + name; }

std::string WithCrLf(const std::string& text) {
    std::string result;
    for (char c : text) {
        // A CR goes before each LF, even one that already has it, so the text must come with plain
        // "\n" ends.
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}
