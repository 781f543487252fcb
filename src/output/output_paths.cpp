#include "output/output_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/quoted.h"
#include "output/stop_signals.h"
#include "pgn/game_text.h"
#include "pgn/input_stream.h"

namespace {

// Emptying a file of a megabyte takes the file system well under a
// millisecond; a report of tens of megabytes, several.
constexpr off_t EMPTY_ON_A_THREAD_FROM = 1 << 20;

// An old file of this size or more gives its name to a new file rather
// than being emptied in place (NewFileInPlace).
constexpr off_t NEW_FILE_IN_PLACE_FROM = 1 << 20;

// What the file system is to hold free beyond an old file for a new file
// to take its place.
constexpr unsigned long long ROOM_TO_SPARE = 1ULL << 30;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string CannotCreate(const OutputRequest& output, const std::string& why) {
    return std::string("cannot create ") + output.Kind + " file " + Quoted(output.Path) + ": " + why;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a file that is not there yet would be: its folder resolved, and
// its name in it.
std::string ResolvedPlace(const char* path) {
    const std::string text(path);
    const std::size_t slash = text.rfind('/');
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    char resolved[PATH_MAX];
    if (realpath(FolderOf(text).c_str(), resolved) == nullptr) return text;
    return std::string(resolved) + "/" + name;
}

bool HoldsGames(const char* path) {
    // Not blocking: the path may name a pipe that nobody writes.
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return false;
    const std::unique_ptr<unsigned char[]> bytes(new unsigned char[GAMES_LOOK_BYTES]);
    std::size_t count = 0;
    while (count < GAMES_LOOK_BYTES) {
        const ssize_t got = read(descriptor, bytes.get() + count, GAMES_LOOK_BYTES - count);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        count += static_cast<std::size_t>(got);
    }
    close(descriptor);
    return LooksLikeGames(bytes.get(), count, path);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() < lower.size()) return false;
    text = text.substr(text.size() - lower.size());
    for (std::size_t i = 0; i < lower.size(); ++i)
        if ((text[i] >= 'A' && text[i] <= 'Z' ? text[i] - 'A' + 'a' : text[i]) != lower[i]) return false;
    return true;
}

// games.pgn, GAMES.PGN, games.pgn.gz, games.pgn.zip ...
bool NamesAGamesFile(std::string_view name) {
    for (const std::string_view suffix : {"", ".gz", ".bz2", ".xz", ".zst", ".zip"}) {
        if (!EndsWithIgnoringCase(name, suffix)) continue;
        if (EndsWithIgnoringCase(name.substr(0, name.size() - suffix.size()), ".pgn")) return true;
    }
    return false;
}

// What the checks found out about one output path.
struct PathFacts {
    bool Exists;
    bool CharacterDevice;
    bool RegularFile;
    bool Link;  // a link to a file that is not there yet
    struct stat Status;
    std::string Place;  // for a file not there yet
};

// The checks of one output against the input and the outputs before it;
// false, with the message, when it may not be written.
bool CheckOutput(const OutputRequest* outputs, std::vector<PathFacts>& facts, std::size_t index,
                 const struct stat* input, std::string& problem) {
    const OutputRequest& output = outputs[index];
    PathFacts& fact = facts[index];
    if (stat(output.Path, &fact.Status) == 0) {
        fact.Exists = true;
        if (S_ISDIR(fact.Status.st_mode)) {
            problem = CannotCreate(output, std::strerror(EISDIR));
            return false;
        }
        fact.CharacterDevice = S_ISCHR(fact.Status.st_mode);
        fact.RegularFile = S_ISREG(fact.Status.st_mode);
    } else if (errno != ENOENT) {
        problem = CannotCreate(output, std::strerror(errno));
        return false;
    } else {
        struct stat folder, link;
        const std::string folderName = FolderOf(output.Path);
        int error = 0;
        if (stat(folderName.c_str(), &folder) != 0)
            error = errno;
        else if (!S_ISDIR(folder.st_mode))
            error = ENOTDIR;
        else if (access(folderName.c_str(), W_OK | X_OK) != 0)
            error = errno;
        if (error != 0) {
            problem = CannotCreate(output, std::strerror(error));
            return false;
        }
        fact.Link = lstat(output.Path, &link) == 0 && S_ISLNK(link.st_mode);
        fact.Place = ResolvedPlace(output.Path);
    }

    // A terminal or /dev/null may take any number of outputs.
    if (fact.CharacterDevice) return true;
    if (fact.Exists && input != nullptr && SameFile(fact.Status, *input)) {
        problem = CannotCreate(output, "it is the input file");
        return false;
    }
    for (std::size_t j = 0; j < index; ++j) {
        const PathFacts& other = facts[j];
        if (outputs[j].ToStandardOutput || other.CharacterDevice) continue;
        const bool same = fact.Exists ? other.Exists && SameFile(fact.Status, other.Status)
                                      : !other.Exists && fact.Place == other.Place;
        if (same) {
            problem = CannotCreate(output, std::string("it is the ") + outputs[j].Kind + " file");
            return false;
        }
    }
    if (fact.RegularFile && HoldsGames(output.Path)) {
        problem = std::string("refusing to write the ") + output.Noun + " over " + Quoted(output.Path) +
                  ": it holds PGN games";
        return false;
    }
    if (fact.Exists && access(output.Path, W_OK) != 0) {
        problem = CannotCreate(output, std::strerror(errno));
        return false;
    }
    return true;
}

// Closes the outputs opened so far and removes the files this run made.
void UndoOpening(OutputRequest* outputs, std::size_t opened, const std::vector<bool>& created) {
    for (std::size_t i = 0; i < opened; ++i) {
        if (outputs[i].ToStandardOutput || outputs[i].Descriptor < 0) continue;
        close(outputs[i].Descriptor);
        outputs[i].Descriptor = -1;
        if (!outputs[i].TemporaryPath.empty()) {
            unlink(outputs[i].TemporaryPath.c_str());
            outputs[i].TemporaryPath.clear();
        } else if (created[i]) {
            unlink(outputs[i].Path);
        }
    }
}

// The process's file-creation mask, read without changing it for good.
mode_t CreationMask() {
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// A temporary file beside the file the path names (the target of a link),
// with the mode the file has, or a new file would get; -1 with errno set
// when it cannot be made. `temporary` and `final` are set when it is.
int MakeTemporaryBeside(const char* path, const PathFacts& fact, std::string& temporary, std::string& final) {
    std::string target = path;
    char resolved[PATH_MAX];
    if (fact.Exists && realpath(path, resolved) != nullptr) target = resolved;
    const std::string folder = FolderOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string made = (folder == "." && slash == std::string::npos ? "" : folder + "/") + "." + name + ".XXXXXX";
    const int descriptor = mkostemp(made.data(), O_CLOEXEC);
    if (descriptor < 0) return -1;
    const mode_t mode = fact.Exists ? (fact.Status.st_mode & 07777) : (0666 & ~CreationMask());
    if (fchmod(descriptor, mode) != 0) {
        const int error = errno;
        close(descriptor);
        unlink(made.c_str());
        errno = error;
        return -1;
    }
    temporary = std::move(made);
    final = std::move(target);
    return descriptor;
}

// A large old file that would be emptied in place gives its name to a new,
// empty file with its mode instead, and its blocks are let go on a thread
// while the run writes the new one: emptying it in place holds the file's
// first writes for tens of milliseconds. Only a file of one name, this
// process's own, with no extended attributes (nothing the new file would
// lack), on a file system with room to spare; false, with the old file
// untouched, for any other, or when the new file cannot take its place.
bool NewFileInPlace(OutputRequest& output, const PathFacts& fact) {
    struct stat old;
    if (fstat(output.Descriptor, &old) != 0 || old.st_nlink != 1 || old.st_uid != geteuid()) return false;
    const ssize_t attributes = flistxattr(output.Descriptor, nullptr, 0);
    if (attributes != 0 && !(attributes < 0 && errno == ENOTSUP)) return false;
    // Its blocks are let go while the new file's first ones are written.
    struct statvfs room;
    if (fstatvfs(output.Descriptor, &room) != 0 ||
        static_cast<unsigned long long>(room.f_bavail) * room.f_frsize <
            static_cast<unsigned long long>(old.st_size) + ROOM_TO_SPARE)
        return false;
    // A stopping signal waits, as for a write: the new file is made and in
    // its place, or removed, first.
    BeginOutputWrite();
    std::string temporary, final;
    const int made = MakeTemporaryBeside(output.Path, fact, temporary, final);
    bool placed = false;
    if (made >= 0) {
        struct stat status;
        placed = fstat(made, &status) == 0 &&
                 (status.st_gid == old.st_gid || fchown(made, static_cast<uid_t>(-1), old.st_gid) == 0) &&
                 rename(temporary.c_str(), final.c_str()) == 0;
        if (!placed) {
            close(made);
            unlink(temporary.c_str());
        }
    }
    EndOutputWrite();
    if (!placed) return false;
    output.OldFile = std::make_unique<OldFileLetGo>();
    LetGoOfOldFile(*output.OldFile, output.Descriptor);
    output.Descriptor = made;
    return true;
}

}  // namespace

bool NamesStandardOutput(const char* path) {
    if (std::strcmp(path, "-") == 0) return true;
    struct stat named, standard;
    if (stat(path, &named) != 0 || fstat(STDOUT_FILENO, &standard) != 0) return false;
    return !S_ISCHR(named.st_mode) && SameFile(named, standard);
}

bool LooksLikeGames(const unsigned char* bytes, std::size_t count, std::string_view name) {
    if (count == 0) return false;
    if (count >= 6 && std::memcmp(bytes, "File: ", 6) == 0) return false;
    if (FormatOfFirstBytes(bytes, count) != FORMAT_PLAIN || NamesAGamesFile(name)) return true;
    std::size_t at = count >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    while (at < count && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
    return (at < count && bytes[at] == '[') || TextHoldsGames(bytes, count);
}

bool OpenOutputs(OutputRequest* outputs, std::size_t count, int input, std::string& problem) {
    struct stat inputStatus;
    const bool inputKnown = input >= 0 && fstat(input, &inputStatus) == 0 && !S_ISCHR(inputStatus.st_mode);
    std::vector<PathFacts> facts(count);
    for (std::size_t i = 0; i < count; ++i) {
        outputs[i].Descriptor = -1;
        if (!outputs[i].ToStandardOutput) {
            if (!CheckOutput(outputs, facts, i, inputKnown ? &inputStatus : nullptr, problem)) return false;
            continue;
        }
        // Written to the file being read, the run would read its own report.
        struct stat standard;
        if (inputKnown && fstat(STDOUT_FILENO, &standard) == 0 && SameFile(standard, inputStatus)) {
            problem = std::string("cannot write the ") + outputs[i].Noun +
                      " to standard output: it is the input file";
            return false;
        }
    }

    std::vector<bool> created(count);
    for (std::size_t i = 0; i < count; ++i) {
        OutputRequest& output = outputs[i];
        if (output.ToStandardOutput) {
            output.Descriptor = STDOUT_FILENO;
            output.Replaces = false;
            continue;
        }
        // A file made here is made anew, so that no file of that name can
        // slip in between the checks and the opening; a file already there
        // is emptied only once every output is open.
        const PathFacts& fact = facts[i];
        // (A link to a file not there yet is written through, as before.)
        if (output.Replaces && !fact.Link && !fact.CharacterDevice && (!fact.Exists || fact.RegularFile)) {
            output.Descriptor = MakeTemporaryBeside(output.Path, fact, output.TemporaryPath, output.FinalPath);
            if (output.Descriptor < 0) {
                problem = CannotCreate(output, std::strerror(errno));
                UndoOpening(outputs, i, created);
                return false;
            }
            continue;
        }
        output.Replaces = false;
        int flags = O_WRONLY | O_CLOEXEC;
        if (!fact.Exists) flags |= fact.Link ? O_CREAT : O_CREAT | O_EXCL;
        output.Descriptor = open(output.Path, flags, 0666);
        if (output.Descriptor < 0) {
            problem = CannotCreate(output, std::strerror(errno));
            UndoOpening(outputs, i, created);
            return false;
        }
        created[i] = !fact.Exists && !fact.Link;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (outputs[i].ToStandardOutput || !facts[i].RegularFile || outputs[i].Replaces) continue;
        if (facts[i].Status.st_size >= NEW_FILE_IN_PLACE_FROM && NewFileInPlace(outputs[i], facts[i])) continue;
        outputs[i].Emptied = facts[i].Status.st_size > 0;
        // A large file goes on its own thread (its first bytes are written
        // once it is empty); a small one at once.
        if (facts[i].Status.st_size >= EMPTY_ON_A_THREAD_FROM) {
            outputs[i].Emptying = std::make_unique<FileEmptying>();
            StartEmptying(*outputs[i].Emptying, outputs[i].Descriptor);
            continue;
        }
        if (ftruncate(outputs[i].Descriptor, 0) != 0) {
            problem = CannotCreate(outputs[i], std::strerror(errno));
            UndoOpening(outputs, count, created);
            return false;
        }
    }
    return true;
}
