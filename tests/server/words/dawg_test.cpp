/*
 * Tests the word graph from building through lookup to its byte format and files. Sets of words go
 * in through from_words() or the stricter DawgBuilder, and come back through contains() or a full
 * walk that is compared with the input. Arc counts check that equal parts are stored once. The
 * corruption test edits a valid image by hand, so its offsets depend on the byte layout and must
 * change together with it.
 */
#include "server/core/words/dawg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "tests/support/temp_dir.h"

namespace wz::server {
namespace {

// Lists the words in the order of the walk, in lower case. Comparing two such lists therefore
// checks order and repeats as well as content.
std::vector<std::string> all_words(const Dawg& d) {
    std::vector<std::string> out;
    d.for_each_word([&](std::span<const alphabet::Letter> w) { out.push_back(alphabet::to_lower(w)); });
    return out;
}

// Deliberately out of order and with one capital: from_words() has to cope with both, while
// DawgBuilder::add() refuses unsorted words.
const std::vector<std::string> kSmall = {"kot", "kota", "kotu", "lot", "lota", "lotu", "łoś", "żółw", "żółwie",
                                         "źdźbło", "ąb", "Pies"};

TEST(Dawg, HoldsTheWordsAndNothingElse) {
    auto d = Dawg::from_words(kSmall);
    ASSERT_TRUE(d.ok()) << d.error().message;
    EXPECT_EQ(d->word_count(), kSmall.size());
    for (const auto& w : kSmall) EXPECT_TRUE(d->contains(w)) << w;
    // Near misses of several kinds: prefixes that lie on the path to a word but do not end one
    // ("ko", "żółwi"), words run on too far ("lotuu"), a bare ending ("otu"), letters without
    // their marks ("zolw"), and characters outside the alphabet ("piesq", "kot ").
    const char* out[] = {"ko", "k", "", "kotek", "kott", "lotuu", "los", "zolw", "żółwi", "otu", "ą", "piesq", "kot "};
    for (const char* w : out) EXPECT_FALSE(d->contains(std::string_view(w))) << w;
    EXPECT_TRUE(d->contains("KOTA")) << "case-insensitive";
    EXPECT_TRUE(d->contains("ŻÓŁW"));
    EXPECT_TRUE(d->contains("pies")) << "input case does not matter";
}

TEST(Dawg, SharesSuffixesAsAMinimalAutomaton) {
    struct Row {
        const char* name;
        std::vector<std::string> words;
        std::size_t arcs;
    };
    // An arc holds the set of its child letters and where their block starts, not its own letter.
    // That is why "b" and "d" can share one arc in the third row: a, c and the shared one make 3.
    // Whether a word ends is a flag on the arc, so the prefix chain needs no extra arcs for "a"
    // and "ab".
    const Row rows[] = {
        // root [k, l] -> one node [o] -> [t] -> final: both words share it.
        {"shared suffix", {"kot", "lot"}, 4},
        // "kot" gains [a, u], both to the one final leaf.
        {"shared endings", {"kot", "kota", "kotu", "lot", "lota", "lotu"}, 6},
        // The blocks after a and c are both [-> final]: written once.
        {"distinct letters, one block", {"ab", "cd"}, 3},
        {"prefix chain", {"a", "ab", "abc"}, 3},
    };
    for (const auto& r : rows) {
        auto d = Dawg::from_words(r.words);
        ASSERT_TRUE(d.ok()) << r.name;
        EXPECT_EQ(d->arc_count(), r.arcs) << r.name;
    }
}

TEST(Dawg, RandomSetsComeBackExactly) {
    // A fixed seed, so the generator gives the same numbers on each run.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::set<std::string> set;
        const int size = 1 + static_cast<int>(rng() % 400);
        // A four-letter alphabet makes prefixes and shared suffixes common.
        const std::string letters[] = {"a", "ą", "b", "ż"};
        for (int i = 0; i < size; ++i) {
            std::string w;
            const int n = 1 + static_cast<int>(rng() % 7);
            for (int k = 0; k < n; ++k) w += letters[rng() % 4];
            // The set drops words drawn twice, so its size, which may be below `size`, is the
            // count to expect.
            set.insert(w);
        }
        std::vector<std::string> input(set.begin(), set.end());
        std::shuffle(input.begin(), input.end(), rng);
        input.push_back(input.front());  // a repeat must not count twice
        auto d = Dawg::from_words(input);
        ASSERT_TRUE(d.ok());
        EXPECT_EQ(d->word_count(), set.size());
        std::vector<std::string> expected;
        for (const auto& w : set) expected.push_back(w);
        // std::set orders by bytes, where "ą" (C4 85) comes after "b"; in the alphabet it comes
        // before. The walk follows the alphabet, so the expected list is sorted again by letter
        // index.
        std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
            return *alphabet::to_letters(a) < *alphabet::to_letters(b);
        });
        EXPECT_EQ(all_words(*d), expected) << "round " << round;
        auto reloaded = Dawg::from_bytes(d->to_bytes(), "memory");
        ASSERT_TRUE(reloaded.ok()) << reloaded.error().message;
        EXPECT_EQ(all_words(*reloaded), expected);
        // Saving what was loaded must give the same bytes, so nothing is lost or rearranged on the
        // way.
        EXPECT_EQ(reloaded->to_bytes(), d->to_bytes());
    }
}

TEST(Dawg, EmptyDictionaryHasNoWords) {
    auto d = Dawg::from_words({});
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d->word_count(), 0u);
    EXPECT_FALSE(d->contains("a"));
    // A graph without arcs must still be a valid image that loads again.
    auto reloaded = Dawg::from_bytes(d->to_bytes(), "memory");
    ASSERT_TRUE(reloaded.ok()) << reloaded.error().message;
    EXPECT_FALSE(Dawg().contains("kot"));
}

TEST(Dawg, RejectsWordsOutsideTheAlphabet) {
    auto d = Dawg::from_words({"kot", "quiz"});
    ASSERT_FALSE(d.ok());
    // The message has to name the offending word, so that it can be found in a long list.
    EXPECT_NE(d.error().message.find("quiz"), std::string::npos) << d.error().message;
    EXPECT_FALSE(Dawg::from_words({""}).ok());
}

TEST(DawgBuilder, RefusesUnsortedAndRepeatedWordsAndStaysUsable) {
    DawgBuilder b;
    // Dereferences the conversion unchecked, so pass only words made of letters in the alphabet.
    const auto w = [](const char* s) { return *alphabet::to_letters(s); };
    ASSERT_TRUE(b.add(w("kot")).ok());
    const auto repeat = b.add(w("kot"));
    ASSERT_FALSE(repeat.ok());
    EXPECT_NE(repeat.error().message.find("kot"), std::string::npos);
    EXPECT_FALSE(b.add(w("ko")).ok()) << "a prefix sorts first";
    EXPECT_FALSE(b.add(w("abc")).ok());
    EXPECT_FALSE(b.add({}).ok());
    // The refused words must not have moved the point of comparison: "kota" is still measured
    // against "kot", the last word accepted.
    ASSERT_TRUE(b.add(w("kota")).ok());
    EXPECT_FALSE(b.add(w("ąb")).ok()) << "ą sorts before k";
    ASSERT_TRUE(b.add(w("łoś")).ok());
    const Dawg d = b.finish();
    EXPECT_EQ(all_words(d), (std::vector<std::string>{"kot", "kota", "łoś"}));
}

TEST(Dawg, CorruptFilesAreErrorsNotCrashes) {
    auto d = Dawg::from_words(kSmall);
    ASSERT_TRUE(d.ok());
    const std::string good = d->to_bytes();
    ASSERT_TRUE(Dawg::from_bytes(good, "good").ok());

    struct Row {
        const char* name;
        std::string bytes;
    };
    std::vector<Row> rows;
    rows.push_back({"empty", ""});
    rows.push_back({"truncated", good.substr(0, good.size() - 1)});
    rows.push_back({"trailing byte", good + "x"});
    std::string magic = good;
    magic[0] = 'X';
    rows.push_back({"bad magic", magic});
    std::string words = good;
    // Byte 20 is the low byte of the word count, so 12 becomes 13 while the arcs still spell 12
    // words.
    words[20] = static_cast<char>(words[20] + 1);
    rows.push_back({"wrong word count", words});
    // Writes v with its lowest byte first, the byte order of the format.
    const auto set_u32 = [](std::string& bytes, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
    };
    std::string root = good;
    set_u32(root, 16, 0x00FFFFFF);
    rows.push_back({"root out of range", root});
    std::string terminal_root = good;
    // The top bit of the field means "a word ends here"; on the root that would be the empty word.
    set_u32(terminal_root, 16, 0x80000000u);
    rows.push_back({"root accepts the empty word", terminal_root});
    // The last arc hangs off the root and has children of its own.
    const std::size_t last = d->arc_count() - 1;
    std::string forward = good;
    // Each arc takes 8 bytes after the 24-byte header: the child letters, then at +4 the index of
    // the first child. An arc that is its own child would let a walk go on for ever.
    set_u32(forward, 24 + 8 * last + 4, static_cast<std::uint32_t>(last));
    rows.push_back({"arc pointing at itself", forward});
    std::string far = good;
    set_u32(far, 24 + 8 * last + 4, 0x7FFFFFF0u);
    rows.push_back({"arc far out of range", far});

    // A well-formed chain of "a" arcs, one longer than any word may be.
    const auto chain = [&](std::uint32_t letters) {
        // Keeps the first 8 bytes of the valid image and rewrites the rest: the arc count at 8,
        // the root at 12 and 16, the word count at 20.
        std::string bytes = good.substr(0, 8);
        bytes.resize(24 + 8 * letters);
        set_u32(bytes, 8, letters);
        set_u32(bytes, 12, 1);  // root: one child, 'a', at arc 0
        set_u32(bytes, 16, 0);
        set_u32(bytes, 20, 1);
        // Each arc but the last has the one child "a" in the next arc. With 3 letters, arc 0 leads
        // to 1 and 1 to 2, and arc 2 ends the only word, "aaa".
        for (std::uint32_t i = 0; i + 1 < letters; ++i) {
            set_u32(bytes, 24 + 8 * i, 1);
            set_u32(bytes, 24 + 8 * i + 4, i + 1);
        }
        set_u32(bytes, 24 + 8 * (letters - 1), 0);
        set_u32(bytes, 24 + 8 * (letters - 1) + 4, 0x80000000u);
        return bytes;
    };
    // The longest chain must load; otherwise the row below could fail because of a mistake in the
    // lambda and not because of its length.
    ASSERT_TRUE(Dawg::from_bytes(chain(DawgBuilder::kMaxLetters), "chain").ok()) << "the longest word allowed";
    rows.push_back({"word longer than allowed", chain(DawgBuilder::kMaxLetters + 1)});

    for (const auto& r : rows) {
        auto loaded = Dawg::from_bytes(r.bytes, "test.dawg");
        ASSERT_FALSE(loaded.ok()) << r.name;
        EXPECT_NE(loaded.error().message.find("test.dawg"), std::string::npos) << r.name;
    }
}

TEST(Dawg, SavesAtomicallyAndLoads) {
    const wz::test::TempDir tmp("wz-dawg-test");
    const auto& dir = tmp.path();
    const auto path = dir / "small.dawg";
    {
        // The block closes the stream, so the old content is on disk before save() has to replace
        // it.
        std::ofstream stale(path);
        stale << "an older, broken file";
    }
    auto d = Dawg::from_words(kSmall);
    ASSERT_TRUE(d.ok());
    ASSERT_TRUE(d->save(path).ok());
    auto loaded = Dawg::load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(all_words(*loaded), all_words(*d));
    // The directory must hold just small.dawg once save() is done.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";

    auto missing = Dawg::load(dir / "missing.dawg");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("missing.dawg"), std::string::npos);
    EXPECT_FALSE(d->save(dir / "no-such-dir" / "x.dawg").ok());
}

}  // namespace
}  // namespace wz::server
