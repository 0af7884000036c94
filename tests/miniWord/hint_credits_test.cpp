/*
 * Checks when the free daily hint is granted and how credits are counted, on settings backed by
 * in-memory fakes. One test stores the moment of the last grant, asks for another at a chosen time
 * and reads back both the count and the stored moment. The other follows a single credit from
 * grant to spending, then adds a video's batch.
 */
#include "client/app/scenes/miniWord/hintCredits.h"

#include <gtest/gtest.h>

#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "tests/app/local_time.h"

namespace wz::app::miniWord {
namespace {

using wz::app::testing::warsaw;

TEST(DailyHintCredit, OncePerLocalCalendarDay) {
    struct Row {
        const char* name;
        std::int64_t last, now;
        bool granted;
    };
    // Elapsed seconds alone would get the clock-change rows wrong: 0:10 to 23:50 on 26 October is
    // 24 h 40 min, or 88,800 s, and 30 March 0:30 to 31 March 0:10 is 22 h 40 min, or 81,600 s.
    const Row rows[] = {
        {"later the same day", warsaw(2025, 10, 1, 8), warsaw(2025, 10, 1, 22), false},
        {"just after midnight", warsaw(2025, 10, 1, 23, 50), warsaw(2025, 10, 2, 0, 10), true},
        {"a day and a second later", warsaw(2025, 10, 1, 12), warsaw(2025, 10, 2, 12, 0, 1), true},
        // 26 October has 25 hours: more than 86,400 s apart, still one date.
        {"the long day of the autumn change", warsaw(2025, 10, 26, 0, 10), warsaw(2025, 10, 26, 23, 50), false},
        // 30 March has 23 hours: less than 86,400 s apart, the next date.
        {"after the short day of the spring change", warsaw(2025, 3, 30, 0, 30), warsaw(2025, 3, 31, 0, 10), true},
        {"a clock set back", warsaw(2025, 10, 5, 12), warsaw(2025, 10, 3, 12), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        platform::MemoryPreferences prefs;
        platform::MemoryCredentialStore creds;
        platform::ManualClock clock{row.last};
        Settings store{SettingsBackends{prefs, creds, clock}};
        store.miniWord.setValue("mini_word_free_advice_last_time", static_cast<double>(row.last));
        HintCredits credits(store.miniWord);
        EXPECT_EQ(credits.grant_daily(row.now), row.granted);
        EXPECT_EQ(credits.count(), row.granted ? 1 : 0);
        // A refusal must leave the stored moment alone. If 3 October were stored over 5 October
        // after the clock is set back, 4 October would count as a new day.
        EXPECT_EQ(store.miniWord.getNumber("mini_word_free_advice_last_time"),
                  static_cast<double>(row.granted ? row.now : row.last));
    }
}

TEST(DailyHintCredit, SpendingAndTheVideoBatch) {
    platform::MemoryPreferences prefs;
    platform::MemoryCredentialStore creds;
    platform::ManualClock clock{warsaw(2025, 10, 1)};
    Settings store{SettingsBackends{prefs, creds, clock}};
    HintCredits credits(store.miniWord);
    EXPECT_TRUE(credits.grant_daily(clock.wall_seconds()));  // the default lies far enough back
    EXPECT_TRUE(credits.spend());
    // The one granted credit is gone, so spending fails and the count stays at 0, not -1.
    EXPECT_FALSE(credits.spend());
    EXPECT_EQ(credits.count(), 0);
    store.miniWord.setValue("mini_word_free_advice_count_for_ad", 3.0);
    credits.add_for_video();
    EXPECT_EQ(credits.count(), 3);
}

}  // namespace
}  // namespace wz::app::miniWord
