/*
 * Packs a replayed game into a KeptGame whose strings lie in the chunk's store, and later builds
 * the outputs' record from it again. KeepGame runs while the reading state still holds the game;
 * DescribeKeptGame runs at settling, in input order, because names and results a game lacks come
 * from the TagsInForce left by the games before. Strings are kept as offsets and lengths, since
 * the store's text can move as it grows. Views are made from them only at settling, and hold as
 * long as the store is left unchanged.
 */
#include "run/kept_game.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "analysis/settle.h"
#include "output/json_output.h"
#include "output/page_output.h"
#include "output/report_output.h"
#include "run/duplicate_games.h"

namespace {

// The place is taken before the append: with 100 bytes in the text, a value of 5 bytes gets At 100
// and Length 5.
StoredText Store(std::string& text, std::string_view value) {
    const StoredText stored{static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(value.size())};
    text += value;
    return stored;
}

// Its places were taken as the text was stored: within the store.
std::string_view Stored(const ChunkStore& store, StoredText text) {
    return std::string_view(store.Text.data() + text.At, text.Length);
}

}  // namespace

KeptGame KeepGame(const GameReading& reading, const Verdict& verdict, std::int16_t threshold, bool anyMayBeReported,
                  const Preparing& preparing, ChunkStore& store) {
    const GameRecord& record = reading.Game;
    std::string& text = store.Text;
    const std::size_t textBefore = text.size();
    KeptGame kept;
    // The game's views point into the reading state here.
    const CheckedGame game = DescribeGame(reading, verdict);
    // Copies only the GameFacts part; the views are left behind and stored one by one below.
    kept.Facts = game;
    kept.HasWhite = record.HasWhiteTag;
    kept.HasBlack = record.HasBlackTag;
    kept.HasResult = record.HasResultTag;
    // Without the tag the place stays empty and HasWhite false, which makes the settling use the
    // name in force.
    if (kept.HasWhite) kept.White = Store(text, game.White);
    if (kept.HasBlack) kept.Black = Store(text, game.Black);
    // Its own values read whole: what it keeps, or its own names.
    if (!game.WhiteTag.empty()) kept.WhiteTag = record.WhiteEscaped ? Store(text, game.WhiteTag) : kept.White;
    // Without escapes the value is the same text as the name, so both share one place in the store
    // instead of two copies.
    if (!game.BlackTag.empty()) kept.BlackTag = record.BlackEscaped ? Store(text, game.BlackTag) : kept.Black;
    kept.ResultComment = Store(text, game.ResultComment);
    kept.StartFen = Store(text, game.StartFen);
    kept.RefusedFen = Store(text, game.RefusedFen);
    for (int tag = 0; tag < RECORD_TAG_COUNT; ++tag)
        if (game.HasTag[tag]) kept.Tags[tag] = Store(text, game.Tags[tag]);
    kept.Judged = verdict;
    kept.AnalysisText = Store(text, TextView(verdict.AnalysisText));
    const bool notes = record.FiftyClaimPly != 0 || record.RepetitionClaimPly != 0 || record.MaterialClaimPly != 0;
    // The report's and the page's texts are made of a game they may show:
    // one that may be reported, has notes on draws it could have claimed
    // or an illegal move.
    const bool mayBeShown = notes || record.IllegalPly != 0 || anyMayBeReported ||
                            MayBeReported(record.HasResultTag, record.HeaderResult, record.MovetextResult, verdict, threshold);
    // Copied by value, as the record only points at them and the kept game must outlast the
    // reading state.
    kept.FinalPosition = *game.FinalPosition;
    kept.Castling = *game.Castling;
    kept.PreparedReport = preparing.Report && mayBeShown;
    kept.PreparedJson = preparing.Json;
    const std::int16_t mostLevel =
        MostReportedLevel(record.HasResultTag, record.HeaderResult, record.MovetextResult, verdict);
    // A level below 0 counts as 0. With PageLevelsLeftOut at 1, a game that can reach 2 gets its
    // page texts and one that reaches 1 at most does not; at -1 the test never leaves a game out.
    const bool pageLeavesOut = preparing.PageLevelsLeftOut >= 0 && std::max<int>(mostLevel, 0) <= preparing.PageLevelsLeftOut;
    kept.PreparedPage = preparing.Page && mayBeShown && !pageLeavesOut;
    using PartWriter = void (*)(std::string&, const CheckedGame&);
    // The order of the rows is the numbering of the parts that DescribeKeptGame reads back, so
    // both must change together.
    const struct {
        bool Made;
        PartWriter Write;
    } parts[] = {{kept.PreparedReport, AppendReportBeforeLevel}, {kept.PreparedReport, AppendReportAfterLevel},
                 {kept.PreparedJson, AppendJsonHead},      {kept.PreparedJson, AppendJsonTail},
                 {kept.PreparedPage, AppendPageResults},   {kept.PreparedPage, AppendPageBody},
                 {kept.PreparedPage && record.HasWhiteTag, AppendPageWhite},
                 {kept.PreparedPage && record.HasBlackTag, AppendPageBlack}};
    // Ten places for eight parts: a start for each, the start of the text as read, and its end.
    static_assert(std::size(parts) + 2 == std::extent_v<decltype(KeptGame::PreparedAt)>);
    std::uint32_t* at = kept.PreparedAt;
    // A start is noted for a part that is not made too, which gives it length 0. From 500, parts
    // of 40, 0 and 30 bytes start at 500, 540 and 540, and the next at 570.
    for (const auto& part : parts) {
        *at++ = static_cast<std::uint32_t>(text.size());
        if (part.Made) part.Write(text, game);
    }
    *at++ = static_cast<std::uint32_t>(text.size());
    text += record.ReadText;
    *at = static_cast<std::uint32_t>(text.size());
    // Names are part of the key, so it can be made here only when neither comes from an earlier
    // game; otherwise it stays 0 and EmitGame makes it.
    if (preparing.DuplicateKey && game.MovesReplayed && kept.HasWhite && kept.HasBlack)
        kept.DuplicateKey = DuplicateKey(game);
    // Measured last, so that the texts made ahead count towards the bound on kept games as well.
    kept.StoredBytes = text.size() - textBefore;
    return kept;
}

void OwnTagsInForce(TagsInForce& tags) {
    // A view already on the owned string is left alone, so a second call copies nothing.
    if (tags.White.data() != tags.OwnedWhite.data()) {
        tags.OwnedWhite.assign(tags.White);
        tags.White = tags.OwnedWhite;
    }
    if (tags.Black.data() != tags.OwnedBlack.data()) {
        tags.OwnedBlack.assign(tags.Black);
        tags.Black = tags.OwnedBlack;
    }
}

CheckedGame& DescribeKeptGame(KeptGame& kept, TagsInForce& tags, const ChunkStore& store, DescribedParts& parts) {
    // The game's own tags go into force first; the record then takes all three from `tags`,
    // whether they are its own or carried over.
    if (kept.HasWhite) tags.White = Stored(store, kept.White);
    if (kept.HasBlack) tags.Black = Stored(store, kept.Black);
    if (kept.HasResult) tags.Header = kept.Facts.HeaderResult;
    CheckedGame& game = parts.Game;
    // `parts` is used again for game after game, so each view must be set anew below or it would
    // still show the game before.
    static_cast<GameFacts&>(game) = kept.Facts;
    game.White = tags.White;
    game.Black = tags.Black;
    game.HeaderResult = tags.Header;
    game.WhiteTag = Stored(store, kept.WhiteTag);
    game.BlackTag = Stored(store, kept.BlackTag);
    game.ResultComment = Stored(store, kept.ResultComment);
    game.StartFen = Stored(store, kept.StartFen);
    game.RefusedFen = Stored(store, kept.RefusedFen);
    for (int tag = 0; tag < RECORD_TAG_COUNT; ++tag) game.Tags[tag] = Stored(store, kept.Tags[tag]);
    static_cast<VerdictFacts&>(parts.Judged) = kept.Judged;
    StoreText(parts.Judged.AnalysisText, Stored(store, kept.AnalysisText));
    game.Judged = &parts.Judged;
    game.Moves = MoveTexts{};  // shown only by the texts made ahead
    // These point into `kept` itself, which must stay in place while the outputs use the record.
    game.FinalPosition = &kept.FinalPosition;
    game.Castling = &kept.Castling;
    const std::uint32_t* at = kept.PreparedAt;
    // A part ends where the next begins, so part(8), the game as read, needs the tenth place as
    // its end.
    const auto part = [&](int i) { return std::string_view(store.Text.data() + at[i], at[i + 1] - at[i]); };
    parts.Prepared = PreparedTexts{kept.PreparedReport, part(0),           part(1), kept.PreparedJson,
                                  part(2),             part(3),           kept.DuplicateKey, kept.PreparedPage,
                                  part(4),             part(5),           part(6),           part(7)};
    game.Text = part(8);
    game.Prepared = &parts.Prepared;
    return game;
}
