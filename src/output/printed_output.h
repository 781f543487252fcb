// An output that prints one text after the run on a stream (the summary,
// the ratings): nothing while the games go by but its tally, and nothing
// at all for a run that failed, whose tables would look complete.
#pragma once

#include <cstdio>
#include <string>

#include "output/game_output.h"
#include "output/standard_output.h"

class PrintedOutput : public GameOutput {
public:
    PrintedOutput(std::FILE* stream, std::string label) : Stream(stream), Label(std::move(label)) {}

    bool Flush(bool) override { return true; }
    void Finish(const RunEnd&) override {}
    bool Close(bool runSucceeded, int& error) override {
        error = 0;
        if (!runSucceeded) return true;
        std::fputs(Text().c_str(), Stream);
        // A failed write to standard output fails the run at its end.
        if (Stream == stdout) FlushStandardOutput();
        return true;
    }
    bool WriteFailed() const override { return false; }
    int WriteError() const override { return 0; }
    const std::string& Name() const override { return Label; }

protected:
    // What it prints, once every game is tallied.
    virtual std::string Text() const = 0;

private:
    std::FILE* Stream;
    std::string Label;
};
