// What every output of a run is to the run: it is handed each settled
// game in input order, written out as the run goes, ended and closed. The
// report, the JSON record, the page and the summary each implement it in
// a file of their own; a new output is one more.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "analysis/checked_game.h"
#include "output/output_file.h"

// What an output may say of the whole run once its games are done.
struct RunEnd {
    std::int16_t Threshold;
    std::int64_t GamesRead;
    std::int64_t GamesReported;
    bool InputComplete;   // the input was read to its end, without a failure
    bool WritingStopped;  // a failed write stopped the run
    bool Stopped;         // a stopping signal ended the run between two games
};

class GameOutput {
public:
    virtual ~GameOutput() = default;

    // Every settled game, reported or not, in input order.
    virtual void AddGame(const CheckedGame& game) = 0;

    // Writes out what the output holds, after a game on one thread and
    // after a chunk of games on several: the report all of it, the others
    // in batches, everything when `all`. False once a write has failed
    // that stops the run (the report's or the JSON record's).
    virtual bool Flush(bool all) = 0;

    // The output's last part, after the last game.
    virtual void Finish(const RunEnd& end) = 0;

    // Writes out the rest and closes the output; `runSucceeded` says
    // whether the run, and every output before this one, went well. False,
    // with the reason in `error` (0 for none known), when it failed.
    virtual bool Close(bool runSucceeded, int& error) = 0;

    // Whether a write to the output has failed, and whether that stops the
    // run (a report or JSON record cut short would mislead; the page says
    // at the run's end that it could not be written).
    virtual bool WriteFailed() const = 0;
    virtual bool FailureStopsRun() const { return true; }
    virtual int WriteError() const = 0;

    // How messages name it: "report file 'r.res'", "the JSON record to
    // standard output".
    virtual const std::string& Name() const = 0;

    // Keeps what the output writes in `text` instead of a file: for runs
    // held in memory. An output that prints (the summary) ignores it.
    virtual void HoldInMemory(std::string&) {}

    // Writes nothing out until the file's emptying has ended (a file
    // output; the others have no file of their own).
    virtual void WaitForEmptying(std::unique_ptr<FileEmptying>) {}

    // Holds the old file whose name the output's file took until the close.
    virtual void HoldOldFile(std::unique_ptr<OldFileLetGo>) {}

    // Writes into a temporary file, which takes the final path's place at
    // the close if the output is whole (a file output).
    virtual void ReplaceAtEnd(std::string, std::string) {}

    // The page: the highest level (0 to 4, a level below 0 counting as 0)
    // of the games it leaves out for certain from here on, while no more
    // than `gamesToCome` games come with at most `textsToCome` bytes of
    // their sections made ahead; -1 when none are (and for every other
    // output). The threaded run's workers make no section of such a game.
    virtual int LevelsLeftOut(std::size_t /*gamesToCome*/, std::size_t /*textsToCome*/) const { return -1; }

    // The output's file held bytes that were let go for this run.
    virtual void MarkEmptied() {}
    // A run on all cores is a few chunks from its end, its threads busy
    // with them: what the output has written may begin to go to the disk.
    // Told after each of those chunks.
    virtual void NearTheEnd() {}
    // The run goes on on all cores from here: what the output writes may
    // go to the disk as it is written.
    virtual void OnAllCores() {}
};

// The file outputs' common part: an OutputFile and its name.
class FileOutput : public GameOutput {
public:
    FileOutput(int descriptor, std::string label) : Label(std::move(label)) { File.Descriptor = descriptor; }
    bool Close(bool, int& error) override { return CloseFile(File, error); }
    bool WriteFailed() const override { return File.WriteFailed; }
    int WriteError() const override { return File.WriteError; }
    const std::string& Name() const override { return Label; }
    void HoldInMemory(std::string& text) override { File.Held = &text; }
    void WaitForEmptying(std::unique_ptr<FileEmptying> emptying) override { File.Emptying = std::move(emptying); }
    void MarkEmptied() override { File.Emptied = true; }
    void HoldOldFile(std::unique_ptr<OldFileLetGo> old) override { File.OldFile = std::move(old); }
    void NearTheEnd() override { StartWritingOut(File); }
    void OnAllCores() override { File.WritesOutAsWritten = true; }
    void ReplaceAtEnd(std::string temporary, std::string final) override {
        ReplaceAtClose(File, std::move(temporary), std::move(final));
    }

protected:
    OutputFile File;
    std::string Label;
};
