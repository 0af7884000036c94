/*
 * Checks the bounded list of recent words and how it is kept in the settings as a JSON array.
 * FixedList holds texts in order of arrival and forgets the oldest when full; StringListManager
 * loads one from the key of its game when built and saves it on request. The tests read the
 * preferences directly to see the stored text, or build a second manager on the same store to see
 * what a later visit loads.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/helpers/fixedList.h"
#include "client/app/helpers/stringListManager.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"

namespace wz::app {
namespace {

using platform::PrefValue;
using Items = std::vector<std::string>;

std::string word(int i) { return "W" + std::to_string(i); }

TEST(FixedList, RefusesAHeldTextWithoutMovingIt) {
    FixedList list(3);
    EXPECT_TRUE(list.add("A"));
    EXPECT_TRUE(list.add("B"));
    EXPECT_FALSE(list.add("A"));
    EXPECT_EQ(list.getItems(), (Items{"A", "B"}));
    EXPECT_TRUE(list.add("C"));
    EXPECT_TRUE(list.isFull());
    // A was not refreshed by the refused add, so it is the one forgotten.
    EXPECT_TRUE(list.add("D"));
    EXPECT_EQ(list.getInsertionOrder(), (Items{"B", "C", "D"}));
    // Removing a text keeps the order of the rest; a text no longer held gives false.
    EXPECT_TRUE(list.remove("C"));
    EXPECT_FALSE(list.remove("C"));
    EXPECT_EQ(list.getItems(), (Items{"B", "D"}));
}

TEST(FixedList, TheHundredAndFirstWordDropsTheOldestWhichMayComeBack) {
    // Built without a size, the list holds 100.
    FixedList list;
    for (int i = 1; i <= 100; ++i) ASSERT_TRUE(list.add(word(i)));
    EXPECT_TRUE(list.add(word(101)));
    EXPECT_EQ(list.size(), 100u);
    EXPECT_FALSE(list.contains(word(1)));
    EXPECT_EQ(list.getItems().front(), word(2));
    // A forgotten word counts as new. The list is full with W2 to W101, so taking W1 back pushes
    // out W2.
    EXPECT_TRUE(list.add(word(1)));
    EXPECT_FALSE(list.contains(word(2)));
}

struct RecentWords : ::testing::Test {
    platform::MemoryPreferences prefs;
    platform::MemoryCredentialStore creds;
    platform::ManualClock clock{1760000000};
    Settings store{SettingsBackends{prefs, creds, clock}};
};

TEST_F(RecentWords, EachGameUsesItsOwnKey) {
    StringListManager word_list("miniWord", store);
    StringListManager four_list("miniFour", store);
    // The second argument saves at once. Without it the word is held in memory only, until
    // saveToPrefs().
    EXPECT_TRUE(word_list.addUniqueString("KOTEK", true));
    EXPECT_TRUE(four_list.addUniqueString("DOMY"));
    EXPECT_EQ(prefs.get("mini_word_last_words"), PrefValue(std::string(R"(["KOTEK"])")));
    EXPECT_EQ(prefs.get("mini_four_last_words"), PrefValue(std::string()));  // not saved yet
    four_list.saveToPrefs();
    EXPECT_EQ(prefs.get("mini_four_last_words"), PrefValue(std::string(R"(["DOMY"])")));
}

TEST_F(RecentWords, AHeldWordIsRefusedAndWritesNothing) {
    StringListManager list("miniWord", store);
    ASSERT_TRUE(list.addUniqueString("ŻABKA", true));
    // Counted after the first save, so an equal count later shows that the refused word caused no
    // write at all.
    const int writes = prefs.write_count();
    EXPECT_FALSE(list.addUniqueString("ŻABKA", true));
    EXPECT_EQ(prefs.write_count(), writes);
}

TEST_F(RecentWords, SavedListsLoadBackInOrder) {
    {
        StringListManager list("miniWord", store);
        // Of 105 words the first five are pushed out, which leaves W6 to W105. The inner scope
        // ends this manager, so the next one can know them only from the store.
        for (int i = 1; i <= 105; ++i) list.addUniqueString(word(i), true);
    }
    StringListManager reloaded("miniWord", store);
    ASSERT_EQ(reloaded.list().size(), 100u);
    EXPECT_EQ(reloaded.list().getItems().front(), word(6));
    EXPECT_EQ(reloaded.list().getItems().back(), word(105));
}

TEST_F(RecentWords, StoredValuesLoad) {
    struct Row {
        const char* name;
        std::string stored;
        Items expected;
    };
    std::string long_array = "[";
    for (int i = 1; i <= 120; ++i) long_array += (i > 1 ? ",\"" : "\"") + word(i) + "\"";
    long_array += "]";
    Items first_hundred;
    // Loading stops at 100 and keeps W1 to W100. Adding all 120 one after another would have kept
    // W21 to W120 instead.
    for (int i = 1; i <= 100; ++i) first_hundred.push_back(word(i));
    const Row rows[] = {
        {"nothing stored", "", {}},
        {"a repeated word loads once", R"(["ALA","OLA","ALA"])", {"ALA", "OLA"}},
        {"only the first hundred", long_array, first_hundred},
        {"not JSON", "[\"ALA\",", {}},
        {"plain text", "KOTEK", {}},
        {"an object", R"({"a":"ALA"})", {}},
        {"a JSON string", R"("ALA")", {}},
        {"a number among the words", R"(["ALA",7,"OLA"])", {}},
        {"a null among the words", R"(["ALA",null])", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        store.miniWord.setValue("mini_word_last_words", row.stored);
        StringListManager list("miniWord", store);
        // An array with one element that is not a string loads as empty; the good words beside it
        // are not rescued.
        EXPECT_EQ(list.list().getItems(), row.expected);
    }
}

TEST_F(RecentWords, TheNextSaveReplacesACorruptValue) {
    store.miniWord.setValue("mini_word_last_words", std::string("{oops"));
    // A value that cannot be read gives an empty list rather than an error, so the next save can
    // write over it.
    StringListManager list("miniWord", store);
    EXPECT_TRUE(list.addUniqueString("LAMPA", true));
    EXPECT_EQ(prefs.get("mini_word_last_words"), PrefValue(std::string(R"(["LAMPA"])")));
}

}  // namespace
}  // namespace wz::app
