// Checks on the real dictionaries that the "dictionaries" fixture builds.
#include <gtest/gtest.h>

#include "server/core/words/dawg.h"
#include "server/core/words/dealer.h"
#include "server/core/words/solver.h"
#include "solver_reference.h"

namespace wz::server {
namespace {

// Loads each dictionary once per process. A std::map keeps its elements in place when others are
// added, so a reference to "classic" stays valid while "royale" is loaded.
const Dawg& dictionary(const std::string& name) {
    static std::map<std::string, Dawg> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        auto d = Dawg::load(std::string(WZ_DICT_DIR) + "/" + name + ".dawg");
        // ASSERT_TRUE cannot be used in a function that returns a value. After a failed load an
        // empty Dawg is stored instead, so the tests go on and fail on their own checks.
        EXPECT_TRUE(d.ok()) << d.error().message;
        it = loaded.emplace(name, d.ok() ? std::move(d.value()) : Dawg()).first;
    }
    return it->second;
}

TEST(FullDictionaries, HoldBaseFormsOrAllFormsAndNoNames) {
    const Dawg& classic = dictionary("classic");
    const Dawg& royale = dictionary("royale");
    EXPECT_GT(classic.word_count(), 150'000u);
    EXPECT_GT(royale.word_count(), 2'000'000u);
    EXPECT_LE(classic.memory_bytes(), 2'500'000u) << "Classic must stay within its memory budget";
    struct Row {
        const char* word;
        bool in_classic;
        bool in_royale;
    };
    // Inflected forms such as "kotami" and "psa" belong to royale alone. Place names and
    // abbreviations must be in neither, apart from the one explained in its row.
    const Row rows[] = {
        {"kot", true, true},       {"żółw", true, true},       {"źdźbło", true, true},
        {"kotami", false, true},   {"psa", false, true},       {"żółwiami", false, true},
        {"poznań", false, true},   // a name in hunspell, also a lower-case form in wpolish
        {"gdańsk", false, false},  {"wisła", false, false},    {"mgr", false, false},
        {"np", false, false},      {"ab", false, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(classic.contains(r.word), r.in_classic) << "classic: " << r.word;
        EXPECT_EQ(royale.contains(r.word), r.in_royale) << "royale: " << r.word;
    }
}

TEST(FullDictionaries, SolverMatchesTheReferenceOnDealtBoards) {
    for (const char* name : {"classic", "royale"}) {
        const Dawg& d = dictionary(name);
        std::vector<std::vector<alphabet::Letter>> words;
        d.for_each_word([&](std::span<const alphabet::Letter> w) {
            // The reference drops other lengths anyway. Filtering here avoids copying words that
            // cannot count and walking over them again for each board.
            if (w.size() >= 3 && w.size() <= 16) words.emplace_back(w.begin(), w.end());
        });
        // The reference tries each word from every tile, so its time grows with the dictionary.
        // Royale has over two million words and gets a single board.
        const int boards = std::string(name) == "classic" ? 3 : 1;
        for (int round = 0; round < boards; ++round) {
            // Should no candidate reach 60 words, the best one is dealt, and the comparison holds
            // for it just the same.
            const DealtBoard dealt = deal_round(d, "full", "", round, {.min_words = 60});
            // Compares order as well as content: shorter words first, then alphabet order.
            EXPECT_EQ(dealt.words, testing::reference_solve(words, *to_letters(dealt.board)))
                << name << " round " << round;
        }
    }
}

}  // namespace
}  // namespace wz::server
