// A file an output writes: what it holds to write, and whether a write to
// it has failed. Writes wait for a stopping signal to end them whole.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// An existing file of some size emptied on a thread of its own while the
// run begins: emptying a large file takes the file system milliseconds.
// The output holds what it writes until the file is empty.
struct FileEmptying {
    std::thread Worker;
    std::atomic<bool> Done{false};
    int Error = 0;  // errno of a failed emptying
    ~FileEmptying();
};

// An old file whose name a new file took: its last descriptor closed on a
// thread of its own, where the file system lets its blocks go (tens of
// milliseconds for a file of hundreds of megabytes), while the new file is
// written.
struct OldFileLetGo {
    std::thread Worker;
    ~OldFileLetGo();
};

// Closes the old file's descriptor on the thread (on this one when no
// thread can be had).
void LetGoOfOldFile(OldFileLetGo& old, int descriptor);

// The writing out to the disk of what an emptied file holds, on a thread
// of its own: asked for near the run's end, and on all cores every
// WRITTEN_OUT_STEP bytes written before.
struct WritingOut {
    std::thread Worker;
    std::mutex Lock;
    std::condition_variable Asked;
    std::int64_t AskedTo = 0;  // the file's bytes up to here to go out (under Lock)
    bool Ending = false;       // under Lock
    // Waits for the writing out asked for so far, and ends the thread.
    ~WritingOut();
};

// Empties the open file on the emptying's thread (on this one when no thread
// can be had).
void StartEmptying(FileEmptying& emptying, int descriptor);

// Waits for the emptying to end; false, with the reason in `error`, when
// it failed.
bool FinishEmptying(FileEmptying& emptying, int& error);

struct OutputFile {
    int Descriptor = -1;
    std::string Pending;  // written, not yet out
    std::int64_t WrittenBytes = 0;  // written to the descriptor
    bool WriteFailed = false;
    int WriteError = 0;
    // An output held in memory (the runs of the tests and fuzz targets):
    // written out here, not to the descriptor.
    std::string* Held = nullptr;
    // The file being emptied, until it is (null once it is, or when it
    // was empty or made anew).
    std::unique_ptr<FileEmptying> Emptying;
    // The file held bytes that were let go for this run: ext4 writes such
    // a file out to the disk when it is closed, on the closing thread.
    bool Emptied = false;
    // The old file this one took the name of, let go until the close.
    std::unique_ptr<OldFileLetGo> OldFile;
    std::unique_ptr<WritingOut> WriteOut;
    // On all cores, an emptied file's bytes go out to the disk as they are
    // written, WRITTEN_OUT_STEP at a time; up to here they were asked for.
    bool WritesOutAsWritten = false;
    std::int64_t WriteOutAskedTo = 0;
    bool WrittenOutNearTheEnd = false;  // asked for once, near the end
    // An output written whole or not at all: the temporary file written,
    // which takes FinalPath's place at the close when Whole is set by then,
    // and is removed otherwise.
    std::string TemporaryPath;
    std::string FinalPath;
    bool Whole = false;
};

// Writes the output to the temporary file, for FinalPath at the close.
void ReplaceAtClose(OutputFile& file, std::string temporaryPath, std::string finalPath);

// Near the end of a run on all cores: an emptied file's bytes written so
// far begin to go out to the disk on a thread of their own, so that its
// close, the last thing the run waits for, has little left to do (7 ms
// for a report of 48 MB). Begun any earlier, the writing out cost the run
// more than it saved; but a report of hundreds of megabytes went out at
// its close in one piece, more than the disk's queue takes, and the close
// waited for the disk: with WritesOutAsWritten its bytes go out every
// WRITTEN_OUT_STEP bytes written. Nothing for any other file.
inline constexpr std::int64_t WRITTEN_OUT_STEP = 64 << 20;
void StartWritingOut(OutputFile& file);

// Writes out what the file holds pending; false once a write has failed.
bool FlushFile(OutputFile& file);

// Writes out what it holds pending, then the texts in turn, from where
// they are (gathered writes, no copy); false once a write has failed.
bool WriteTexts(OutputFile& file, const std::vector<std::string_view>& texts);

// Writes out the rest and closes the file (standard output stays open for
// the program's end, which checks it); false, with the reason in `error`,
// when a write or the close failed. A temporary file is then renamed to
// its final name, or removed when the output is not whole or failed.
bool CloseFile(OutputFile& file, int& error);
