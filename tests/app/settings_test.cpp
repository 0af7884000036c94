/*
 * Drives Settings and its sections over in-memory preferences, an in-memory credential store and a
 * hand-moved clock. The fixture owns these backends, so a second open() in one test acts as a
 * restart on the same stored data. Tests compare what a section returns with what the backends
 * hold, and use differences in write_count() to show how many writes an operation made. Opening
 * writes defaults itself, so the count is taken after open().
 */
#include "client/app/helpers/settings.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "client/app/appServices.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "tests/app/local_time.h"

namespace wz::app {
namespace {

using platform::ManualClock;
using platform::MemoryCredentialStore;
using platform::MemoryPreferences;
using platform::PrefValue;

// Logs the keys the store reads, in order, so the section order shows.
class ReadLog final : public platform::Preferences {
public:
    // Keeps only a reference, so the wrapped store has to outlive the log.
    explicit ReadLog(MemoryPreferences& inner) : inner_(inner) {}
    std::optional<PrefValue> get(const std::string& key) const override {
        // Logged before the lookup, so a key that is not stored yet still shows up.
        reads.push_back(key);
        return inner_.get(key);
    }
    wz::Status set(const std::string& k, const PrefValue& v) override { return inner_.set(k, v); }
    wz::Status set_many(const std::vector<std::pair<std::string, PrefValue>>& v) override {
        return inner_.set_many(v);
    }
    wz::Status remove(const std::string& k) override { return inner_.remove(k); }
    std::vector<std::string> keys() const override { return inner_.keys(); }
    // Mutable because get() is const in the interface but has to record its call.
    mutable std::vector<std::string> reads;

private:
    MemoryPreferences& inner_;
};

constexpr std::int64_t kFirstStart = 1760000000;

// gtest builds a new fixture for each test, so no stored value leaks from one to another. Settings
// made by open() work on these members and must be gone before the fixture is.
struct Fixture : ::testing::Test {
    MemoryPreferences prefs;
    MemoryCredentialStore creds;
    ManualClock clock{kFirstStart};
    std::unique_ptr<Settings> open() {
        return std::make_unique<Settings>(SettingsBackends{prefs, creds, clock});
    }
};

using SettingsFirstStart = Fixture;

TEST_F(SettingsFirstStart, WritesEveryDefaultAndNothingElse) {
    auto s = open();
    // Numbers are stored as doubles, hence 1.0 and the cast. The free advice time is the first
    // start minus 1,000,000 seconds: 1760000000 becomes 1759000000.
    const std::pair<const char*, PrefValue> defaults[] = {
        {"account_type", 1.0},
        {"token_expires", 0.0},
        {"classic_is_private", false},
        {"games_count", 0.0},
        {"high_score", 0.0},
        {"mini_four_level", std::string("normal")},
        {"mini_four_score_normal", 0.0},
        {"mini_four_welcome", false},
        {"mini_four_last_words", std::string()},
        {"mini_word_attempts", 0.0},
        {"mini_word_wins", 0.0},
        {"mini_word_win_1", 0.0},
        {"mini_word_win_6", 0.0},
        {"mini_word_advice_count", 0.0},
        {"mini_word_free_advice_count_for_ad", 5.0},
        {"mini_word_free_advice_last_time", static_cast<double>(kFirstStart - 1'000'000)},
        {"mini_word_welcome", false},
        {"mini_word_last_words", std::string()},
        {"global_game_mode", std::string("royale")},
        {"global_bold", false},
        {"global_gfx", true},
        {"global_music", true},
        {"global_vibrate", false},
        {"global_welcome", false},
        {"global_xmas24_welcome", false},
        {"last_username_edit", 0.0},
        {"rated", false},
        {"last_rate_ask", 0.0},
    };
    for (const auto& [key, value] : defaults) {
        SCOPED_TRACE(key);
        EXPECT_EQ(prefs.get(key), value);
    }
    // mini_word_win_2..5 follow the same rule; the count pins them and no extras.
    EXPECT_EQ(prefs.keys().size(), std::size(defaults) + 4);

    // These keys have no default, so opening must leave them absent rather than write an empty
    // value.
    for (const char* key : {"global_skin", "global_analytics", "global_streak", "halloween25_streak", "token",
                            "token_jwt", "user_id", "phone_id", "phone_uuid", "email", "password"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(prefs.get(key).has_value());
    }
    EXPECT_FALSE(s->session.getValue("token").has_value());
    EXPECT_EQ(s->getString("global_game_mode"), "royale");
    EXPECT_EQ(s->miniWord.getNumber("mini_word_free_advice_count_for_ad"), 5.0);
}

TEST_F(SettingsFirstStart, SectionsOpenInOrder) {
    ReadLog log(prefs);
    Settings s(SettingsBackends{log, creds, clock});
    // Gives the index of the first read, since a key may be read more than once; a key that was
    // never read gives the size of the log.
    auto first_read = [&](const char* key) {
        return std::find(log.reads.begin(), log.reads.end(), key) - log.reads.begin();
    };
    const char* firsts[] = {"account_type", "classic_is_private", "games_count", "mini_four_level",
                            "mini_word_attempts", "global_game_mode"};
    // Compares neighbours only, which is enough to fix the order of all six sections.
    for (std::size_t i = 1; i < std::size(firsts); ++i) EXPECT_LT(first_read(firsts[i - 1]), first_read(firsts[i]));
    // Nothing is read between opening and this line, so the last entry is the last key that
    // opening looked up.
    EXPECT_EQ(log.reads.back(), "halloween25_streak");
}

TEST_F(SettingsFirstStart, ReopenKeepsStoredValuesAndReplacesMistypedOnes) {
    {
        // The inner scope ends the first Settings, so the values checked below can only come from
        // the backends.
        auto s = open();
        s->setValue("global_game_mode", std::string("miniWord"));
        s->royale.setValue("high_score", 812.0);
    }
    // Written straight to the backend, because setValue would refuse a string for this boolean
    // key.
    ASSERT_TRUE(prefs.set("global_gfx", std::string("yes")).ok());  // not a boolean
    // Moves the clock by 5000 seconds; a default computed again on reopening would be 5000 higher
    // than the one checked at the end.
    clock.advance_ms(5'000'000);
    auto s = open();
    EXPECT_EQ(s->getString("global_game_mode"), "miniWord");
    EXPECT_EQ(s->royale.getNumber("high_score"), 812.0);
    EXPECT_EQ(s->getBool("global_gfx"), true);
    // The default is also written back, not just used in memory, so the mistyped value does not
    // survive on disk.
    EXPECT_EQ(prefs.get("global_gfx"), PrefValue(true));
    // Computed from the first start, not moved by the later one.
    EXPECT_EQ(s->miniWord.getNumber("mini_word_free_advice_last_time"), kFirstStart - 1'000'000.0);
}

using SettingsOperations = Fixture;

TEST_F(SettingsOperations, TypeGuardedOperations) {
    auto s = open();
    // This key has no default, so it needs a value before the table can show that incValue leaves
    // a string alone.
    s->setValue("global_skin", std::string("royale"));
    // Starting at 2 lets decValue land on 1, which tells a real decrement from the stop at 0.
    s->miniWord.setValue("mini_word_advice_count", 2.0);

    struct Row {
        const char* name;
        SettingsSection* section;
        const char* key;
        void (SettingsSection::*op)(const std::string&);
        // Empty means that the section must not know the key at all, before or after the
        // operation.
        std::optional<PrefValue> expected;
    };
    SettingsSection& global = s->global();
    // The rows run in order on one store: the first raises games_count to 1, and the last tries
    // the same key through the global section, where it must have no effect.
    const Row rows[] = {
        {"inc number", &s->royale, "games_count", &SettingsSection::incValue, 1.0},
        {"dec number above 0", &s->miniWord, "mini_word_advice_count", &SettingsSection::decValue, 1.0},
        {"dec number at 0 stays", &s->royale, "high_score", &SettingsSection::decValue, 0.0},
        {"inc string does nothing", &global, "global_skin", &SettingsSection::incValue, std::string("royale")},
        {"inc boolean does nothing", &global, "global_gfx", &SettingsSection::incValue, true},
        {"dec boolean does nothing", &global, "rated", &SettingsSection::decValue, false},
        {"inc undeclared key does nothing", &global, "no_such_key", &SettingsSection::incValue, std::nullopt},
        {"key of another section is not here", &global, "games_count", &SettingsSection::incValue, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        (row.section->*row.op)(row.key);
        EXPECT_EQ(row.section->getValue(row.key), row.expected);
        // Rows with no expected value skip the backend, because the key may rightly exist there
        // for another section, as games_count does.
        if (row.expected) {
            EXPECT_EQ(prefs.get(row.key), row.expected);
        }
    }
    EXPECT_FALSE(prefs.get("no_such_key").has_value());
    EXPECT_EQ(prefs.get("games_count"), PrefValue(1.0));  // the global section did not touch it

    // A value of the wrong type is refused instead of breaking the key's type.
    const int writes = prefs.write_count();
    s->royale.setValue("games_count", std::string("many"));
    s->setValue("global_bold", 1.0);
    EXPECT_EQ(s->royale.getNumber("games_count"), 1.0);
    EXPECT_EQ(s->getBool("global_bold"), false);
    EXPECT_EQ(prefs.write_count(), writes);
}

TEST_F(SettingsOperations, StreaksOnlyOnStringKeys) {
    testing::use_warsaw_time();
    // Assigned in place before open(), so the store starts with this time and later changes to the
    // same clock object reach it.
    clock = ManualClock(testing::warsaw(2025, 10, 21));
    auto s = open();
    // A boolean key and an undeclared key both yield no streak, whereas a declared string key
    // yields one even before anything is stored.
    EXPECT_FALSE(s->getStreak("rated").has_value());
    EXPECT_FALSE(s->getStreak("no_such_key").has_value());

    auto fresh = s->getStreak("global_streak");
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(fresh->toString(), "0,0,1,1,1970");

    const int writes = prefs.write_count();
    // The target is a number key, so the streak must be dropped without a write and the number
    // stay 0.
    s->setStreak("last_rate_ask", *fresh);
    EXPECT_EQ(prefs.write_count(), writes);
    EXPECT_EQ(s->getNumber("last_rate_ask"), 0.0);
}

// Two games a day for a week that contains the autumn clock change: the
// streak grows once per day and is written once per day.
TEST_F(SettingsOperations, DailyPlayAcrossAWeek) {
    // Starting at 23:30 puts both games of a day, at 23:30 and 23:40, close to midnight, where a
    // wrong day boundary would show.
    clock = ManualClock(testing::warsaw(2025, 10, 23, 23, 30));
    auto s = open();
    const int writes_before = prefs.write_count();
    for (int day = 0; day < 7; ++day) {
        for (int game = 0; game < 2; ++game) {
            auto streak = s->getStreak("global_streak");
            ASSERT_TRUE(streak);
            // increment() returns true only when the day was not counted yet, so the second game
            // of a day causes no write.
            if (streak->increment(s->now())) s->setStreak("global_streak", *streak);
            clock.advance_ms(10 * 60 * 1000);
        }
        // From 23:50 to 23:30 of the next day, whatever the day's length.
        const std::int64_t next = testing::warsaw(2025, 10, 24 + day, 23, 30);
        // Works from the difference in epoch seconds, not a fixed day length. From 23:50 on 25
        // October to 23:30 on the 26th it is 88,800 seconds instead of the usual 85,200, as the
        // clocks go back that night.
        clock.advance_ms((next - clock.wall_seconds()) * 1000);
    }
    EXPECT_EQ(prefs.write_count() - writes_before, 7);
    // The last three numbers are day, month and year. Play runs from 23 to 29 October, seven days;
    // the final clock move to the 30th is followed by no game.
    EXPECT_EQ(s->getString("global_streak"), "7,7,29,10,2025");
}

TEST_F(SettingsOperations, GameScenesCountBothStreaksOncePerDay) {
    clock = ManualClock(testing::warsaw(2025, 10, 31, 9));
    // Stored before open() with yesterday's date, so today's play continues it from 2 to 3, while
    // the global streak starts at 1.
    ASSERT_TRUE(prefs.set("halloween25_streak", std::string("2,2,30,10,2025")).ok());
    auto s = open();
    const int writes = prefs.write_count();
    count_daily_play(*s);
    // One write for each of the two streaks.
    EXPECT_EQ(prefs.write_count(), writes + 2);
    EXPECT_EQ(prefs.get("global_streak"), PrefValue(std::string("1,1,31,10,2025")));
    EXPECT_EQ(prefs.get("halloween25_streak"), PrefValue(std::string("3,3,31,10,2025")));
    // Three hours on, from 9:00 to 12:00, it is still the same day, so the second call must write
    // nothing.
    clock.advance_ms(3 * 3600 * 1000);
    count_daily_play(*s);
    EXPECT_EQ(prefs.write_count(), writes + 2);
}

using SettingsSessionOps = Fixture;

TEST_F(SettingsSessionOps, EachOperationIsOneWrite) {
    auto s = open();
    auto& session = s->session;

    int before = prefs.write_count();
    // Five keys change together; a single write means that they cannot end up on disk half
    // updated. The lifetime of 3600 seconds is stored as an absolute time, 1760003600.
    session.updateToken("tok", "jwt", 3600, "u42", std::string("uuid-1"));
    EXPECT_EQ(prefs.write_count(), before + 1);
    EXPECT_EQ(prefs.get("token"), PrefValue(std::string("tok")));
    EXPECT_EQ(prefs.get("token_jwt"), PrefValue(std::string("jwt")));
    EXPECT_EQ(prefs.get("token_expires"), PrefValue(kFirstStart + 3600.0));
    EXPECT_EQ(prefs.get("user_id"), PrefValue(std::string("u42")));
    EXPECT_EQ(prefs.get("phone_uuid"), PrefValue(std::string("uuid-1")));

    clock.advance_ms(10'000);
    before = prefs.write_count();
    // Without the last argument the stored phone_uuid stays. The expiry counts from the current
    // time, 1760000000 + 10 + 60, and does not extend the earlier one.
    session.updateToken("tok2", "jwt2", 60, "u42");
    EXPECT_EQ(prefs.write_count(), before + 1);
    EXPECT_EQ(session.getNumber("token_expires"), kFirstStart + 10 + 60.0);
    EXPECT_EQ(session.getString("phone_uuid"), "uuid-1");

    before = prefs.write_count();
    // The password goes to the credential store and the rest to the preferences, so the
    // preferences still see one write. The non-ASCII letters check that the text comes back byte
    // for byte.
    session.setEmailAccount("ala@example.com", "Żółw-123");
    EXPECT_EQ(prefs.write_count(), before + 1);
    EXPECT_EQ(session.getAccountType(), 2);
    EXPECT_EQ(session.getString("email"), "ala@example.com");
    EXPECT_EQ(session.getString("password"), "Żółw-123");
    EXPECT_EQ(creds.contents().at("password"), "Żółw-123");
    EXPECT_FALSE(prefs.get("password").has_value());

    // Pairs each operation with the account type it must set; both run on the same session, so
    // each one replaces the type left by the step before.
    for (auto [op, type] : {std::pair{&SessionSection::setFacebookAccount, 3},
                            std::pair{&SessionSection::setAppleAccount, 4}}) {
        before = prefs.write_count();
        (session.*op)();
        EXPECT_EQ(prefs.write_count(), before + 1);
        EXPECT_EQ(session.getAccountType(), type);
        EXPECT_EQ(prefs.get("account_type"), PrefValue(static_cast<double>(type)));
    }

    before = prefs.write_count();
    session.logout();
    EXPECT_EQ(prefs.write_count(), before + 1);
    EXPECT_EQ(session.getAccountType(), 1);
    // Logging out stores empty strings instead of removing the keys, so a lookup still finds a
    // value. phone_uuid is checked below as the one that survives.
    for (const char* key : {"user_id", "email", "token", "token_jwt"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(prefs.get(key), PrefValue(std::string()));
    }
    EXPECT_EQ(prefs.get("token_expires"), PrefValue(0.0));
    EXPECT_EQ(prefs.get("phone_uuid"), PrefValue(std::string("uuid-1")));
    EXPECT_EQ(session.getString("password"), "");
    // The password entry is emptied too, not erased: at() would throw if it were gone.
    EXPECT_EQ(creds.contents().at("password"), "");
    EXPECT_FALSE(prefs.get("password").has_value());
}

TEST_F(SettingsSessionOps, PasswordLivesInTheCredentialStore) {
    {
        auto s = open();
        // A plain setValue on this key is routed to the credential store as well, not just
        // setEmailAccount.
        s->session.setValue("password", std::string("tajne"));
    }
    EXPECT_FALSE(prefs.get("password").has_value());
    auto s = open();
    EXPECT_EQ(s->session.getString("password"), "tajne");

    // A password an older build left in the plain preferences moves over.
    MemoryPreferences old_prefs;
    // Separate backends, so the password stored above cannot be mistaken for the migrated one.
    MemoryCredentialStore empty_creds;
    ASSERT_TRUE(old_prefs.set("password", std::string("stare")).ok());
    Settings migrated(SettingsBackends{old_prefs, empty_creds, clock});
    EXPECT_EQ(migrated.session.getString("password"), "stare");
    EXPECT_EQ(empty_creds.contents().at("password"), "stare");
    EXPECT_FALSE(old_prefs.get("password").has_value());
}

TEST_F(SettingsSessionOps, FailedWritesLeaveDiskAsItWas) {
    auto s = open();
    // Armed after open(), otherwise the writing of defaults would use up the failure.
    prefs.fail_next_write();
    s->session.updateToken("tok", "jwt", 60, "u1");
    // All or nothing on disk; the running app keeps the new values.
    EXPECT_FALSE(prefs.get("token").has_value());
    EXPECT_EQ(prefs.get("token_expires"), PrefValue(0.0));
    EXPECT_EQ(s->session.getString("token"), "tok");

    // Only the credential store fails here. The two stores are independent, so the password is
    // missing while the account type still reaches the preferences as 2.
    creds.fail_next();
    s->session.setEmailAccount("a@b.pl", "x");
    EXPECT_EQ(creds.contents().count("password"), 0u);
    EXPECT_EQ(prefs.get("account_type"), PrefValue(2.0));
}

TEST(SettingsAppWide, TheServicesHoldTheStoreTheyOpened) {
    AppServices services;
    auto open = [&services] {
        SettingsHome home;
        auto prefs = std::make_unique<MemoryPreferences>();
        // Ownership moves into the services, but the object stays where it is, so this pointer can
        // still inspect the store. It is used only until the next open() replaces that store.
        MemoryPreferences* seen = prefs.get();
        home.preferences = std::move(prefs);
        home.credentials = std::make_unique<MemoryCredentialStore>();
        home.owned_clock = std::make_unique<ManualClock>(kFirstStart);
        services.open_settings(std::move(home));
        return seen;
    };
    MemoryPreferences* first = open();
    settings().setValue("global_skin", std::string("default2"));
    // The free function settings() must return the very object that the services hold, not a copy.
    EXPECT_EQ(&settings(), services.settings.get());
    EXPECT_EQ(first->get("global_skin"), PrefValue(std::string("default2")));
    open();
    EXPECT_FALSE(settings().getValue("global_skin").has_value());  // a fresh store on fresh backends
}

}  // namespace
}  // namespace wz::app
