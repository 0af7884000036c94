/*
 * Checks how a launch settles on a skin name and how command-line words become options. The skin
 * tests put Settings over in-memory stores, call choose_skin_name with a seeded generator, then
 * compare the returned name with what is left in the preferences. The argument test passes word
 * lists to parse_arguments and looks at the parsed fields or at the error message. Skin cases
 * build their own stores, so nothing stored in one is seen by the next.
 */
#include "client/app/startup.h"

#include <gtest/gtest.h>

#include "client/app/helpers/settings.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"

namespace wz::app {
namespace {

using platform::ManualClock;
using platform::MemoryCredentialStore;
using platform::MemoryPreferences;
using platform::PrefValue;

// The seeds are fixed, 1 to 400, so a given build gets the same counts on each run and the bounds
// below cannot fail by chance.
TEST(SkinChoice, FirstLaunchDrawsBothSkinsEvenly) {
    int default2 = 0, royale = 0;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        MemoryPreferences prefs;
        MemoryCredentialStore creds;
        ManualClock clock(1760000000);
        Settings s(SettingsBackends{prefs, creds, clock});
        std::mt19937 rng(seed);
        const std::string name = choose_skin_name(s, rng);
        ASSERT_TRUE(name == "default2" || name == "royale") << name;
        // The drawn name has to be stored, or the next launch would draw again and the skin could
        // change between launches.
        EXPECT_EQ(prefs.get("global_skin"), PrefValue(name));
        (name == "default2" ? default2 : royale)++;
    }
    // Even odds over 400 launches: far outside 150..250 means a biased draw.
    EXPECT_GT(default2, 150);
    // The two counts add up to 400, so the lower bounds also act as upper ones: default2 above 150
    // leaves royale below 250.
    EXPECT_GT(royale, 150);
}

TEST(SkinChoice, StoredNames) {
    // An old name is replaced by its new one; a name nobody knows is handed back unchanged and not
    // replaced by a default.
    struct Row {
        const char* stored;
        const char* chosen;
    };
    for (const Row& row : {Row{"battleroyale", "royale"}, Row{"royale", "royale"}, Row{"default2", "default2"},
                           Row{"halloween25", "halloween25"}, Row{"no-such-skin", "no-such-skin"}}) {
        SCOPED_TRACE(row.stored);
        MemoryPreferences prefs;
        MemoryCredentialStore creds;
        ManualClock clock(1760000000);
        ASSERT_TRUE(prefs.set("global_skin", std::string(row.stored)).ok());
        Settings s(SettingsBackends{prefs, creds, clock});
        // Counted after the setup write and after Settings is built, so the difference below
        // belongs to choose_skin_name alone.
        const int writes = prefs.write_count();
        std::mt19937 rng(7);
        EXPECT_EQ(choose_skin_name(s, rng), row.chosen);
        EXPECT_EQ(prefs.get("global_skin"), PrefValue(std::string(row.chosen)));
        // "battleroyale" becomes "royale" and costs one write; the other rows already hold the
        // chosen name and must cost none.
        EXPECT_EQ(prefs.write_count(), writes + (std::string(row.stored) == row.chosen ? 0 : 1));
    }
}

TEST(Arguments, Table) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* error;  // part of the message; nullptr = accepted
    };
    const Row rows[] = {
        {"nothing", {}, nullptr},
        {"everything",
         {"--config", "c.json", "--data-dir", "d", "--resources-dir", "r", "--device", "phone-notch", "--simulator", "--headless", "--script",
          "-", "--manual-clock", "1760000000"},
         nullptr},
        {"unknown flag", {"--fullscreen"}, "unknown argument '--fullscreen'"},
        {"missing value", {"--config"}, "--config needs"},
        {"missing resources dir", {"--resources-dir"}, "--resources-dir needs a path"},
        {"empty value", {"--script", ""}, "--script needs"},
        {"clock not a number", {"--manual-clock", "12ab"}, "'12ab' is not a whole number"},
        {"negative clock", {"--manual-clock", "-5"}, "is not a whole number"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto parsed = parse_arguments(row.args);
        if (row.error) {
            ASSERT_FALSE(parsed.ok());
            // Matching a part of the message leaves the rest of its wording free, while the
            // offending flag or value still has to be named.
            EXPECT_NE(parsed.error().message.find(row.error), std::string::npos) << parsed.error().message;
        } else {
            ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        }
    }
    // Index 1 is the "everything" row, so a row inserted above it would break the field checks
    // that follow.
    auto all = parse_arguments(rows[1].args);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->config_file, "c.json");
    EXPECT_EQ(all->data_dir, "d");
    EXPECT_EQ(all->resources_dir, "r");
    EXPECT_EQ(all->device, "phone-notch");
    EXPECT_TRUE(all->simulator && all->headless);
    EXPECT_EQ(all->script, "-");
    EXPECT_EQ(all->manual_clock, 1760000000);

    // With no arguments the two paths get defaults, while the script, clock and resources folder
    // stay unset, so callers can tell "not given" from a value.
    auto none = parse_arguments({});
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none->data_dir, "var/client");
    EXPECT_EQ(none->config_file, "config/wyrazomat.json");
    EXPECT_FALSE(none->headless || none->script || none->manual_clock || none->resources_dir);
}

}  // namespace
}  // namespace wz::app
