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
        if (HasHeld)
            WriteHeld(before);
        else
            File.Pending += before;
        HasHeld = true;
        HeldWritten = game.DuplicateOf == 0 && (All || Selection.Matches(game.Settled.Level, game.Judged->Kind));
        // A game left out is not copied: the bytes after it go with it. A
        // game written is held as a view of its text while that lasts.
        if (HeldWritten) {
            Held = GameToCorrectOf(game);
            HeldText = game.Text.substr(game.TagsAt);
        }
    }

    // The games' texts last until the outputs are flushed (after each game
    // on one thread, each chunk on several): the game held is copied then.
    bool Flush(bool all) override {
        if (HasHeld && HeldWritten && HeldText.data() != Held.Text.data()) {
            Held.Text.assign(HeldText);
            HeldText = Held.Text;
        }
        if (!all && File.Pending.size() < PGN_BATCH_BYTES) return !File.WriteFailed;
        return FlushFile(File);
    }

    void Finish(const RunEnd&) override {
        if (HasHeld) WriteHeld({});
        HasHeld = false;
    }

    // A file of games cut short would pass for the whole file.
    bool Close(bool runSucceeded, int& error) override {
        File.Whole = runSucceeded;
        return CloseFile(File, error);
    }

private:
    // The game held, with the bytes after it: most games need no
    // correcting and go out without their two pieces put together.
    void WriteHeld(std::string_view after) {
        if (HeldWritten && !AppendUncorrectedGame(File.Pending, Held, HeldText, after)) {
            if (HeldText.data() != Held.Text.data()) Held.Text.assign(HeldText);
            Held.Text += after;
            AppendCorrectedGame(File.Pending, Held);
        }
        Held.Text.clear();
        HeldText = {};
    }

    bool All;
    GameCondition Selection;
    // The game before, until the next one or the end.
    bool HasHeld = false, HeldWritten = false;
    GameToCorrect Held;
    std::string_view HeldText;  // its text: a view of the game's, or of Held.Text
};

}  // namespace

std::unique_ptr<GameOutput> MakePgnOutput(int descriptor, std::string name, const GameCondition* selection) {
    return std::make_unique<PgnOutput>(descriptor, std::move(name), selection);
}
