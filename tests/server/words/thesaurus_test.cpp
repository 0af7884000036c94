/*
 * Looks words up in a real Hunspell dictionary and MyThes thesaurus, whose file prefixes arrive as
 * the macros WZ_HUNSPELL_PREFIX and WZ_MYTHES_PREFIX. One Thesaurus is opened for the whole suite
 * and shared by the fixture tests, which just call meanings() on it, in the last of them from
 * several threads at once. The tests for failed opening use plain TEST, so they run without the
 * shared object.
 */
#include "server/core/words/thesaurus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace wz::server {
namespace {

class ThesaurusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto opened = Thesaurus::open(WZ_HUNSPELL_PREFIX ".aff", WZ_HUNSPELL_PREFIX ".dic", WZ_MYTHES_PREFIX ".idx",
                                      WZ_MYTHES_PREFIX ".dat");
        // A failed ASSERT returns from this function at once, so thesaurus_ stays null and the
        // delete in TearDownTestSuite does nothing.
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        thesaurus_ = new Thesaurus(std::move(opened.value()));
    }
    static void TearDownTestSuite() {
        delete thesaurus_;
        // Cleared so that a repeated run of the suite in the same process does not start with a
        // dangling pointer.
        thesaurus_ = nullptr;
    }
    static Thesaurus* thesaurus_;
};
Thesaurus* ThesaurusTest::thesaurus_ = nullptr;

// Compares bytes, which finds Polish text too as long as both sides are UTF-8 in the same composed
// form.
bool any_contains(const std::vector<std::string>& senses, std::string_view text) {
    for (const auto& s : senses) {
        if (s.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST_F(ThesaurusTest, LemmaGivesItsSenses) {
    const auto senses = thesaurus_->meanings("PIES");
    ASSERT_FALSE(senses.empty());
    EXPECT_TRUE(senses[0].find("czworonóg") != std::string::npos) << senses[0];
    EXPECT_FALSE(any_contains(senses, "forma wyrazu")) << "a lemma needs no pointer to itself";
    EXPECT_FALSE(any_contains(senses, "pojęcie podrzędne")) << "qualifiers are folded into short texts";
}

TEST_F(ThesaurusTest, InflectedFormNamesItsLemmaFirst) {
    const auto senses = thesaurus_->meanings("PSA");
    // Two entries at least: the pointer to the lemma and one sense of that lemma.
    ASSERT_GE(senses.size(), 2u);
    EXPECT_EQ(senses[0], "forma wyrazu «pies»");
    EXPECT_TRUE(any_contains(senses, "czworonóg"));

    // Ź, Ó and Ł lie outside ASCII, so lower-casing the tile letters byte by byte would miss the
    // lemma.
    const auto polish = thesaurus_->meanings("ŹRÓDŁA");
    ASSERT_GE(polish.size(), 2u);
    EXPECT_EQ(polish[0], "forma wyrazu «źródło»");

    // Two lemmas, only the adjective in the thesaurus: it leads, and the
    // noun is still named.
    const auto two = thesaurus_->meanings("ŻÓŁWIE");
    ASSERT_FALSE(two.empty());
    EXPECT_EQ(two[0], "forma wyrazu «żółwi»");
    EXPECT_TRUE(std::find(two.begin(), two.end(), "forma wyrazu «żółw»") != two.end());
}

TEST_F(ThesaurusTest, UnknownWordsHaveNoMeaning) {
    const std::string long_word(200, 'a');
    // "\xC5" is the first byte of a two-byte UTF-8 letter with the second one missing; such broken
    // text must give an empty list just as the empty word does.
    for (const std::string& word : {std::string("KWZRT"), std::string(), std::string("ŻŻŻŻ"), std::string("\xC5"), long_word}) {
        EXPECT_TRUE(thesaurus_->meanings(word).empty()) << word;
    }
}

TEST_F(ThesaurusTest, ConcurrentLookupsAgreeWithSerialOnes) {
    const std::vector<std::string> words = {"PSA", "KOTA", "DOMU", "DRZEWA", "WODY", "PIES", "RĘKI", "NIEBA"};
    std::vector<std::vector<std::string>> serial;
    // Taken before a thread starts; afterwards serial and words are only read, so the threads need
    // no lock for them.
    for (const auto& w : words) serial.push_back(thesaurus_->meanings(w));
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // The offset t makes the threads ask for different words at the same step: at i =
                // 0 they take words 0 to 3, and thread 3 wraps round to word 0 at i = 5.
                const std::size_t k = static_cast<std::size_t>(i + t) % words.size();
                if (thesaurus_->meanings(words[k]) != serial[k]) ++mismatches;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// One path is wrong in each call and the others are good, so the message has to name the file that
// really failed.
TEST(ThesaurusOpen, MissingFilesAreNamed) {
    auto missing = Thesaurus::open("/nonexistent/pl.aff", WZ_HUNSPELL_PREFIX ".dic", WZ_MYTHES_PREFIX ".idx",
                                   WZ_MYTHES_PREFIX ".dat");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("/nonexistent/pl.aff"), std::string::npos);
    auto no_dic = Thesaurus::open(WZ_HUNSPELL_PREFIX ".aff", "/nonexistent/pl.dic", WZ_MYTHES_PREFIX ".idx",
                                  WZ_MYTHES_PREFIX ".dat");
    ASSERT_FALSE(no_dic.ok());
    EXPECT_NE(no_dic.error().message.find("/nonexistent/pl.dic"), std::string::npos);
    auto no_idx = Thesaurus::open(WZ_HUNSPELL_PREFIX ".aff", WZ_HUNSPELL_PREFIX ".dic", "/nonexistent/th.idx",
                                  WZ_MYTHES_PREFIX ".dat");
    ASSERT_FALSE(no_idx.ok());
    EXPECT_NE(no_idx.error().message.find("/nonexistent/th.idx"), std::string::npos);
}

}  // namespace
}  // namespace wz::server
