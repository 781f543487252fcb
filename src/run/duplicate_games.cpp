#include "run/duplicate_games.h"

#include <cstring>
#include <iterator>
#include <string_view>

namespace {

constexpr std::size_t FIRST_SLOTS = 1024;

std::uint64_t MixKey(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    key *= 0xC4CEB9FE1A85EC53ull;
    return key ^ (key >> 33);
}

// Eight bytes at a time: names are most of what is keyed.
std::uint64_t TextKey(std::string_view text) {
    std::uint64_t key = 0x9E3779B97F4A7C15ull ^ text.size();
    std::size_t at = 0;
    // A multiply and a shift a word; the whole mix once at the end.
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        key = (key ^ word) * 0x9FB21C651E98DF25ull;
        key ^= key >> 28;
    }
    // The bytes left, as the low bytes of a word, the others zero: read as
    // whole words that end with the text, the bytes before them shifted out.
    const std::size_t left = text.size() - at;
    std::uint64_t tail = 0;
    if (left != 0 && text.size() >= 8) {
        std::memcpy(&tail, text.data() + text.size() - 8, sizeof tail);
        tail >>= 8 * (8 - left);
    } else if (left >= 4) {
        std::uint32_t low, high;
        std::memcpy(&low, text.data(), sizeof low);
        std::memcpy(&high, text.data() + left - 4, sizeof high);
        tail = low | (std::uint64_t{high} >> (8 * (8 - left))) << 32;
    } else {
        for (std::size_t i = 0; i < left; ++i) tail |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    return MixKey(key ^ tail);
}

// Where a key's search starts: its place among the slots, in proportion.
std::size_t HomeSlot(std::uint64_t key, std::size_t slots) {
    return static_cast<std::size_t>((static_cast<unsigned __int128>(key) * slots) >> 64);
}

std::size_t FindSlot(const DuplicateTable& table, std::uint64_t key) {
    const std::size_t slots = table.Keys.size();
    std::size_t at = HomeSlot(key, slots);
    while (table.Keys[at] != 0 && table.Keys[at] != key) at = at + 1 == slots ? 0 : at + 1;
    return at;
}

// A fifth more slots once nine in ten are taken: the table stays at least
// three quarters full.
void Grow(DuplicateTable& table) {
    const std::size_t slots = table.Keys.empty() ? FIRST_SLOTS : table.Keys.size() + table.Keys.size() / 5;
    std::vector<std::uint64_t> keys(slots, 0);
    std::vector<std::uint32_t> numbers(slots, 0);
    keys.swap(table.Keys);
    numbers.swap(table.Numbers);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == 0) continue;
        const std::size_t at = FindSlot(table, keys[i]);
        table.Keys[at] = keys[i];
        table.Numbers[at] = numbers[i];
    }
}

}  // namespace

std::uint64_t DuplicateKey(const CheckedGame& game) {
    std::uint64_t key = TextKey(game.White);
    key = MixKey(key ^ TextKey(game.Black) * 3);
    // A game without a Round tag has none: it is not the game of any round.
    // So for its site, date and time, and a site's own number of the game:
    // two games of a site with the same players and moves are two games.
    constexpr RecordTag KEY_TAGS[] = {TAG_ROUND, TAG_SITE, TAG_DATE, TAG_UTC_DATE, TAG_UTC_TIME, TAG_GAME_ID};
    for (std::size_t i = 0; i < std::size(KEY_TAGS); ++i)
        if (game.HasTag[KEY_TAGS[i]]) key = MixKey(key ^ TextKey(game.Tags[KEY_TAGS[i]]) * (5 + 2 * i));
    key = MixKey(key ^ TextKey(game.StartFen) * 7);
    key = MixKey(key ^ game.MovesKey);
    key = MixKey(key ^ static_cast<std::uint64_t>(game.PlyCount));
    return key == 0 ? 1 : key;
}

std::int64_t FindOrAddGame(DuplicateTable& table, std::uint64_t key, std::int64_t number) {
    if (table.Keys.empty()) Grow(table);
    std::size_t at = FindSlot(table, key);
    if (table.Keys[at] == key) return table.Numbers[at];
    if (number > UINT32_MAX) return 0;
    if ((table.Count + 1) * 10 > table.Keys.size() * 9) {
        Grow(table);
        at = FindSlot(table, key);
    }
    table.Keys[at] = key;
    table.Numbers[at] = static_cast<std::uint32_t>(number);
    ++table.Count;
    return 0;
}
