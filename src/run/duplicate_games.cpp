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

// The texts that make a game's key, read in turn into one running state:
// a multiply and a shift a word, and the whole mix once at the end. Each
// text goes in after its length, so that no two lists of texts read alike.
class KeyStream {
public:
    explicit KeyStream(std::uint64_t first) : State(0x9E3779B97F4A7C15ull ^ first) {}

    void Word(std::uint64_t word) {
        State = (State ^ word) * 0x9FB21C651E98DF25ull;
        State ^= State >> 28;
    }

    // Eight bytes at a time: names are most of what is keyed.
    void Text(std::string_view text) {
        Word(text.size());
        std::size_t at = 0;
        for (; at + 8 <= text.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + at, sizeof word);
            Word(word);
        }
        // The bytes left, as the low bytes of a word, the others zero: read
        // as whole words that end with the text, the bytes before them
        // shifted out.
        const std::size_t left = text.size() - at;
        if (left == 0) return;
        std::uint64_t tail = 0;
        if (text.size() >= 8) {
            std::memcpy(&tail, text.data() + text.size() - 8, sizeof tail);
            tail >>= 8 * (8 - left);
        } else if (left >= 4) {
            std::uint32_t low, high;
            std::memcpy(&low, text.data(), sizeof low);
            std::memcpy(&high, text.data() + left - 4, sizeof high);
            tail = low | (std::uint64_t{high} >> (8 * (8 - left))) << 32;
        } else {
            // One to three bytes: the first, the middle and the last tell
            // them all, the length being known.
            tail = static_cast<unsigned char>(text[0]) | std::uint64_t{static_cast<unsigned char>(text[left / 2])} << 8 |
                   std::uint64_t{static_cast<unsigned char>(text[left - 1])} << 16;
        }
        Word(tail);
    }

    std::uint64_t Key() const { return MixKey(State); }

private:
    std::uint64_t State;
};

// A bit for each record tag the game has: its flags read eight at a time,
// each flag's byte (0 or 1) carried to its bit by one multiply.
unsigned TagsPresent(const CheckedGame& game) {
    static_assert(sizeof(bool) == 1 && RECORD_TAG_COUNT > 8 && RECORD_TAG_COUNT <= 16);
    constexpr std::uint64_t GATHER = 0x0102040810204080ull;
    std::uint64_t low = 0, high = 0;
    std::memcpy(&low, game.HasTag, 8);
    std::memcpy(&high, game.HasTag + 8, RECORD_TAG_COUNT - 8);
    return static_cast<unsigned>((low * GATHER) >> 56 | ((high * GATHER) >> 56) << 8);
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
    // A game without a Round tag has none: it is not the game of any round.
    // So for its site, date and time, and a site's own number of the game:
    // two games of a site with the same players and moves are two games.
    // Which of these tags the game has goes first, then their texts.
    constexpr unsigned KEY_TAGS = 1u << TAG_ROUND | 1u << TAG_SITE | 1u << TAG_DATE | 1u << TAG_UTC_DATE |
                                  1u << TAG_UTC_TIME | 1u << TAG_GAME_ID;
    const unsigned present = TagsPresent(game) & KEY_TAGS;
    KeyStream key(present);
    key.Text(game.White);
    key.Text(game.Black);
    for (unsigned tags = present; tags != 0; tags &= tags - 1)
        key.Text(game.Tags[__builtin_ctz(tags)]);
    key.Text(game.StartFen);
    key.Word(game.MovesKey);
    key.Word(static_cast<std::uint64_t>(game.PlyCount));
    const std::uint64_t mixed = key.Key();
    return mixed == 0 ? 1 : mixed;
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
