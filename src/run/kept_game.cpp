#include "run/kept_game.h"

#include <algorithm>
#include <cstring>

#include "analysis/settle.h"
#include "output/json_output.h"
#include "output/report_output.h"

namespace {

// The texts of plies 1 to `count`, in blocks no larger than they need.
PlyTextBlocks CopyPlyTexts(const PlyTextBlocks& from, std::int32_t count) {
    PlyTextBlocks copy;
    if (count == 0) return copy;
    for (std::int32_t first = 0; first <= count; first += PLY_BLOCK) {
        const std::int32_t size = std::min(PLY_BLOCK, count + 1 - first);
        copy.emplace_back(new PlyText[static_cast<std::size_t>(size)]);
        std::memcpy(copy.back().get(), from[static_cast<std::size_t>(first >> PLY_BLOCK_BITS)].get(),
                    sizeof(PlyText) * static_cast<std::size_t>(size));
    }
    return copy;
}

}  // namespace

KeptGame KeepGame(const GameReading& reading, const Verdict& verdict, std::int16_t threshold, bool anyMayBeReported,
                  const Preparing& preparing, std::string& prepared) {
    const GameRecord& record = reading.Game;
    KeptGame kept;
    kept.Game = DescribeGame(reading, verdict);
    kept.HasWhite = record.HasWhiteTag;
    kept.HasBlack = record.HasBlackTag;
    kept.HasResult = record.HasResultTag;
    if (kept.HasWhite) kept.White = std::string(kept.Game.White);
    if (kept.HasBlack) kept.Black = std::string(kept.Game.Black);
    if (record.WhiteEscaped) kept.WhiteTag = std::string(kept.Game.WhiteTag);
    if (record.BlackEscaped) kept.BlackTag = std::string(kept.Game.BlackTag);
    kept.ResultComment = std::string(kept.Game.ResultComment);
    kept.StartFen = std::string(kept.Game.StartFen);
    kept.RefusedFen = std::string(kept.Game.RefusedFen);
    for (int tag = 0; tag < RECORD_TAG_COUNT; ++tag)
        if (kept.Game.HasTag[tag]) kept.Tags[tag] = std::string(kept.Game.Tags[tag]);
    kept.Judged = verdict;
    const bool notes = record.FiftyClaimPly != 0 || record.RepetitionClaimPly != 0 || record.MaterialClaimPly != 0;
    kept.MovesKept = notes || record.IllegalPly != 0 || anyMayBeReported ||
                     MayBeReported(record.HasResultTag, record.HeaderResult, record.MovetextResult, verdict, threshold);
    if (kept.MovesKept) kept.Moves = CopyPlyTexts(record.MoveText, record.PlyCount);
    kept.FinalPosition = *kept.Game.FinalPosition;
    kept.Castling = *kept.Game.Castling;
    // The game's views still point into the reading state here.
    std::size_t* at = kept.PreparedAt;
    at[0] = prepared.size();
    kept.PreparedReport = preparing.Report && kept.MovesKept;
    if (kept.PreparedReport) AppendReportMoves(prepared, kept.Game);
    at[1] = prepared.size();
    if (kept.PreparedReport) AppendReportPosition(prepared, kept.Game);
    at[2] = prepared.size();
    kept.PreparedJson = preparing.Json;
    if (kept.PreparedJson) AppendJsonHead(prepared, kept.Game);
    at[3] = prepared.size();
    if (kept.PreparedJson) AppendJsonTail(prepared, kept.Game);
    at[4] = prepared.size();
    prepared += record.ReadText;
    at[5] = prepared.size();
    return kept;
}

std::size_t KeptBytes(const KeptGame& kept) {
    std::size_t bytes = sizeof(KeptGame) + kept.White.capacity() + kept.Black.capacity() + kept.WhiteTag.capacity() +
                        kept.BlackTag.capacity() +
                        kept.ResultComment.capacity() + kept.StartFen.capacity() + kept.RefusedFen.capacity();
    for (const std::string& tag : kept.Tags) bytes += tag.capacity();
    if (kept.MovesKept) bytes += sizeof(PlyText) * static_cast<std::size_t>(kept.Game.PlyCount + 1);
    bytes += kept.PreparedAt[5] - kept.PreparedAt[0];
    return bytes;
}

void OwnTagsInForce(TagsInForce& tags) {
    if (tags.White.data() != tags.OwnedWhite.data()) {
        tags.OwnedWhite.assign(tags.White);
        tags.White = tags.OwnedWhite;
    }
    if (tags.Black.data() != tags.OwnedBlack.data()) {
        tags.OwnedBlack.assign(tags.Black);
        tags.Black = tags.OwnedBlack;
    }
}

CheckedGame& DescribeKeptGame(KeptGame& kept, TagsInForce& tags, std::string_view prepared) {
    if (kept.HasWhite) tags.White = kept.White;
    if (kept.HasBlack) tags.Black = kept.Black;
    if (kept.HasResult) tags.Header = kept.Game.HeaderResult;
    CheckedGame& game = kept.Game;
    game.White = tags.White;
    game.Black = tags.Black;
    game.HeaderResult = tags.Header;
    // The game's own values read whole: what it keeps, or its own names.
    if (!game.WhiteTag.empty()) game.WhiteTag = kept.WhiteTag.empty() ? std::string_view(kept.White) : kept.WhiteTag;
    if (!game.BlackTag.empty()) game.BlackTag = kept.BlackTag.empty() ? std::string_view(kept.Black) : kept.BlackTag;
    game.ResultComment = kept.ResultComment;
    game.StartFen = kept.StartFen;
    game.RefusedFen = kept.RefusedFen;
    for (int tag = 0; tag < RECORD_TAG_COUNT; ++tag) game.Tags[tag] = kept.Tags[tag];
    game.Judged = &kept.Judged;
    game.Moves = kept.MovesKept ? &kept.Moves : nullptr;
    game.FinalPosition = &kept.FinalPosition;
    game.Castling = &kept.Castling;
    const std::size_t* at = kept.PreparedAt;
    const auto part = [&](int i) { return prepared.substr(at[i], at[i + 1] - at[i]); };
    kept.Prepared = PreparedTexts{kept.PreparedReport, part(0), part(1), kept.PreparedJson, part(2), part(3)};
    game.Text = part(4);
    game.Prepared = &kept.Prepared;
    return game;
}
