/*
 * Tests how the next word is picked at random while the recent ones are kept away. deal_word takes
 * the word list and a stored list of recent words, avoids those words while it can, and records
 * what it deals. The recent list lives in settings backed by memory, so a second manager on the
 * same store shows what a later visit would read.
 */
#include "client/app/scenes/miniWord/deal.h"

#include <deque>
#include <gtest/gtest.h>

#include "client/app/helpers/random.h"
#include "client/app/helpers/stringListManager.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"

namespace wz::app::miniWord {
namespace {

std::vector<WordEntry> wordsNamed(int count) {
    std::vector<WordEntry> words;
    for (int i = 0; i < count; ++i) words.push_back({"W" + std::to_string(i), "hint " + std::to_string(i)});
    return words;
}

// The order of the members matters. C++ builds them as declared, and the store needs the three
// backends before it just as the recent list needs the store.
struct Dealing : ::testing::Test {
    platform::MemoryPreferences prefs;
    platform::MemoryCredentialStore creds;
    platform::ManualClock clock{1760000000};
    Settings store{SettingsBackends{prefs, creds, clock}};
    StringListManager recent{"miniWord", store};
    void SetUp() override { seed_random(7); }
};

TEST_F(Dealing, NoWordOfTheLastHundredComesBack) {
    // With 130 words and 100 of them recent, at least 30 are free at each deal, so a repeat is
    // never forced.
    const auto words = wordsNamed(130);
    std::deque<std::string> last;
    for (int deal = 0; deal < 500; ++deal) {
        const auto dealt = deal_word(words, recent);
        ASSERT_TRUE(dealt.has_value());
        EXPECT_EQ(std::find(last.begin(), last.end(), dealt->word), last.end()) << "deal " << deal;
        last.push_back(dealt->word);
        // This queue mirrors the list under test: the newest word at the back, the oldest dropped
        // once there are more than 100.
        if (last.size() > 100) last.pop_front();
    }
    // Stored at every deal: a new visit starts from the same list.
    StringListManager reloaded("miniWord", store);
    EXPECT_EQ(reloaded.list().getItems(), std::vector<std::string>(last.begin(), last.end()));
}

TEST_F(Dealing, AListThatIsAllRecentDealsTheOldestAgain) {
    const auto words = wordsNamed(3);
    std::vector<std::string> dealt;
    // value() throws when no word was dealt, so a failure cannot slip by as an empty string.
    for (int i = 0; i < 7; ++i) dealt.push_back(deal_word(words, recent).value().word);
    // The first three are some order of all three; after that the cycle repeats.
    for (int i = 3; i < 7; ++i) EXPECT_EQ(dealt[i], dealt[i - 3]) << "deal " << i;
    EXPECT_EQ(recent.list().getItems().back(), dealt.back());
}

TEST_F(Dealing, RecentWordsThatLeftTheListDoNotBlockDealing) {
    // Words from an older word list fill the recent list; the new list still deals.
    for (int i = 0; i < 100; ++i) recent.addUniqueString("OLD" + std::to_string(i));
    const std::vector<WordEntry> words{{"ŻABKA", "płaz"}};
    EXPECT_EQ(deal_word(words, recent).value().word, "ŻABKA");
    // Now the only word is itself recent, and it must still be dealt.
    EXPECT_EQ(deal_word(words, recent).value().word, "ŻABKA");
    // Only an empty word list gives no word.
    EXPECT_FALSE(deal_word({}, recent).has_value());
}

}  // namespace
}  // namespace wz::app::miniWord
