/*
 * Checks load_config on the repo's own JSON file and on damaged copies of it. repo_config parses
 * the good document, a test changes one value, write_temp puts the result in a scratch directory,
 * and load_config reads it back. Failures are judged by their message, which has to name the file
 * and, for a bad value, the quoted key.
 */
#include "client/app/config.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"

namespace wz::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kRepoConfig = fs::path(WZ_SOURCE_DIR) / "config/wyrazomat.json";

// Parses the file anew on each call, so a caller may damage its copy without affecting the next
// one. json::parse throws on a missing or malformed file, which fails the calling test.
json repo_config() {
    std::ifstream in(kRepoConfig);
    return json::parse(in);
}

fs::path write_temp(const std::string& name, const std::string& text) {
    // Static, so later calls share one directory that outlives them; a name used twice overwrites
    // the earlier text.
    static const wz::test::TempDir dir("wz-config-test");
    const fs::path path = dir / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before anyone reads it.
    std::ofstream(path) << text;
    return path;
}

bool is_loopback_https(const std::string& url) {
    return url.rfind("https://127.", 0) == 0 || url.rfind("https://[::1]", 0) == 0;
}

TEST(Config, RepoFileLoadsAndPointsAtLoopback) {
    auto config = load_config(kRepoConfig);
    ASSERT_TRUE(config.ok()) << config.error().message;
    EXPECT_EQ(config->legacy_url, "https://127.0.0.1:8441");
    EXPECT_EQ(config->royale_url, "https://127.0.0.1:8442/");
    EXPECT_EQ(config->royale_salt, "7f3c9a1e5b2d4");
    EXPECT_EQ(config->ca_file, "var/tls/ca.pem");
    for (const auto* url : {&config->legacy_url, &config->royale_url, &config->providers_url, &config->analytics_url})
        EXPECT_TRUE(is_loopback_https(*url)) << *url;
    EXPECT_EQ(config->client_id_for("ios"), config->client_id_ios);
    EXPECT_EQ(config->client_id_for("android"), config->client_id_other);
    EXPECT_NE(config->client_id_ios, config->client_id_other);
    EXPECT_EQ(config->ads_for("android").rewarded_video.size(), 38u);
}

// Each row breaks one value of the repo's file; the error names file and key.
TEST(Config, BadValuesNameFileAndKey) {
    struct Row {
        const char* name;
        json::json_pointer where;
        json value;  // null removes the key
        // Dotted form expected in the message. It can lie deeper than the pointer: removing /links
        // is reported as links.discord.
        const char* key;
    };
    const Row rows[] = {
        {"missing base address", json::json_pointer("/legacyUrl"), nullptr, "legacyUrl"},
        {"legacy address with slash", json::json_pointer("/legacyUrl"), "https://127.0.0.1:8441/", "legacyUrl"},
        {"royale address without slash", json::json_pointer("/royaleUrl"), "https://127.0.0.1:8442", "royaleUrl"},
        {"plain http server", json::json_pointer("/providersUrl"), "http://127.0.0.1:8443", "providersUrl"},
        {"number instead of text", json::json_pointer("/royaleSalt"), 7, "royaleSalt"},
        {"empty text", json::json_pointer("/caFile"), "", "caFile"},
        {"short client id", json::json_pointer("/clientId/ios"), "abc", "clientId.ios"},
        {"upper-case token", json::json_pointer("/analytics/token"), "3B9E1F0C7A2D4E6F8B1C5A9D0E2F4A6C",
         "analytics.token"},
        {"flag as text", json::json_pointer("/analytics/enabled"), "yes", "analytics.enabled"},
        {"ad unit too short", json::json_pointer("/ads/android/interstitial"), "ca-app-pub-1/123",
         "ads.android.interstitial"},
        {"missing nested group", json::json_pointer("/links"), nullptr, "links.discord"},
        {"link without scheme", json::json_pointer("/links/licence"), "creativecommons.org", "links.licence"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        json doc = repo_config();
        // Erasing goes through the parent object; for a top-level key such as /legacyUrl the
        // parent pointer is empty and means the document itself.
        if (row.value.is_null())
            doc[row.where.parent_pointer()].erase(row.where.back());
        else
            doc[row.where] = row.value;
        const fs::path file = write_temp("bad.json", doc.dump());
        auto config = load_config(file);
        ASSERT_FALSE(config.ok());
        EXPECT_NE(config.error().message.find(file.string()), std::string::npos) << config.error().message;
        // The quotes make the whole key match, so a longer key that merely contains it does not
        // pass.
        EXPECT_NE(config.error().message.find(std::string("'") + row.key + "'"), std::string::npos)
            << config.error().message;
        fs::remove(file);
    }
}

TEST(Config, UnreadableFiles) {
    const fs::path missing = fs::temp_directory_path() / "wz_config_test_no_such_file.json";
    auto config = load_config(missing);
    ASSERT_FALSE(config.ok());
    EXPECT_NE(config.error().message.find(missing.string()), std::string::npos);

    // The text stops right after the colon, so the parser meets the end of input where a value is
    // due.
    const fs::path broken = write_temp("broken.json", "{\"legacyUrl\": ");
    config = load_config(broken);
    ASSERT_FALSE(config.ok());
    EXPECT_NE(config.error().message.find("not valid JSON"), std::string::npos);
    fs::remove(broken);
}

}  // namespace
}  // namespace wz::app
