#include "output/pgn_output.h"

#include "output/corrected_game.h"

namespace {

// Games go out in batches of about this many bytes.
constexpr std::size_t PGN_BATCH_BYTES = 1 << 20;

class PgnOutput final : public FileOutput {
public:
    PgnOutput(int descriptor, std::string name, const GameCondition* selection)
        : FileOutput(descriptor, std::move(name)), All(selection == nullptr) {
        if (selection != nullptr) Selection = *selection;
    }

    // A game is written once the next one shows where it ends: the bytes
    // the readers passed over after it, up to the next game's first tag
    // line, are its own (a result token may stand there). Those before the
    // first game go first, as they are.
    void AddGame(const CheckedGame& game) override {
        const std::string_view before = game.Text.substr(0, game.TagsAt);
        if (HasHeld) {
            Held.Text += before;
            WriteHeld();
        } else {
            File.Pending += before;
        }
        HasHeld = true;
        HeldWritten = game.DuplicateOf == 0 && (All || Selection.Matches(game.Settled.Level, game.Judged->Kind));
        // A game left out is not copied: the bytes after it go with it.
        if (HeldWritten) Held = GameToCorrectOf(game);
    }

    bool Flush(bool all) override {
        if (!all && File.Pending.size() < PGN_BATCH_BYTES) return !File.WriteFailed;
        return FlushFile(File);
    }

    void Finish(const RunEnd&) override {
        if (HasHeld) WriteHeld();
        HasHeld = false;
    }

    // A file of games cut short would pass for the whole file.
    bool Close(bool runSucceeded, int& error) override {
        File.Whole = runSucceeded;
        return CloseFile(File, error);
    }

private:
    void WriteHeld() {
        if (HeldWritten) AppendCorrectedGame(File.Pending, Held);
        Held.Text.clear();
    }

    bool All;
    GameCondition Selection;
    // The game before, until the next one or the end.
    bool HasHeld = false, HeldWritten = false;
    GameToCorrect Held;
};

}  // namespace

std::unique_ptr<GameOutput> MakePgnOutput(int descriptor, std::string name, const GameCondition* selection) {
    return std::make_unique<PgnOutput>(descriptor, std::move(name), selection);
}
