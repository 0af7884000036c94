#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "server/core/config.h"
#include "server/core/storage/open_database.h"
#include "server/core/storage/postgres_database.h"

using namespace wz::server;

namespace {

// Reads no file: the second argument is only the label that error messages start with.
Config sample() {
    return Config::from_json(nlohmann::json::parse(R"({
        "http": {"threads": 4, "log_requests": false, "ratio": 0.5},
        "name": "legacy", "secretFile": "keys/s", "list": ["a", "b"], "badList": ["a", 1],
        "negative": -3, "text_number": "12"
    })"),
                             "config/test.json");
}

TEST(ConfigTest, GettersReadNestedKeysAndDefaults) {
    Config c = sample();
    EXPECT_EQ(*c.require_int("http.threads"), 4);
    // The default is the opposite of the stored value, so the result proves that the key was read.
    EXPECT_EQ(*c.get_bool("http.log_requests", true), false);
    EXPECT_DOUBLE_EQ(*c.get_number("http.ratio", 0), 0.5);
    EXPECT_DOUBLE_EQ(*c.get_number("http.threads", 0), 4.0) << "an integer is a number";
    EXPECT_EQ(*c.require_string("name"), "legacy");
    EXPECT_EQ(*c.get_int("http.missing", 9), 9);
    EXPECT_EQ(*c.get_string("absent.deeper.key", "x"), "x");
    EXPECT_EQ(*c.get_strings("list", {}), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(c.has("http.threads"));
    EXPECT_FALSE(c.has("name.inner")) << "a text has no children";
    // The parent "stages" is not in the sample, so set has to create it.
    c.set("stages.gameSeconds", 5);
    EXPECT_EQ(*c.require_int("stages.gameSeconds"), 5);
}

TEST(ConfigTest, ErrorsNameFileAndKey) {
    Config c = sample();
    struct Row {
        const char* name;
        // Held by value: all getters run while the table is built, before the loop looks at any
        // message.
        wz::Error error;
        const char* has;
    } rows[] = {
        {"missing required", c.require_string("absent").error(), "config/test.json: key absent: missing"},
        {"text for int", c.require_int("text_number").error(), "key text_number: must be a whole number"},
        {"real for int", c.get_int("http.ratio", 0).error(), "key http.ratio: must be a whole number"},
        {"int for bool", c.get_bool("http.threads", false).error(), "key http.threads: must be true or false"},
        {"mixed list", c.get_strings("badList", {}).error(), "key badList: must be a list of texts"},
        {"below range", c.get_int_in("negative", 0, 0, 10).error(), "key negative: -3 is outside 0..10"},
        {"file setting unreadable", c.read_file_setting("secretFile", "/nonexistent").error(), "key secretFile"},
    };
    for (const auto& row : rows) {
        EXPECT_NE(row.error.message.find(row.has), std::string::npos) << row.name << ": " << row.error.message;
    }
}

TEST(ConfigTest, LoadFromFileAndReadNamedFiles) {
    std::string pattern = (std::filesystem::temp_directory_path() / "wz-config-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path dir = pattern;
    std::filesystem::create_directories(dir / "keys");
    // Each temporary stream closes at the end of its statement, so the contents are on disk before
    // anything is loaded.
    std::ofstream(dir / "keys" / "s") << "top secret";
    std::ofstream(dir / "good.json") << R"({"secretFile": "keys/s"})";
    std::ofstream(dir / "array.json") << "[1, 2]";
    std::ofstream(dir / "broken.json") << "{\"a\": ";

    auto good = Config::load(dir / "good.json");
    ASSERT_TRUE(good.ok()) << good.error().message;
    EXPECT_EQ(good->source(), (dir / "good.json").string());
    // The relative path "keys/s" is resolved against the directory passed here.
    EXPECT_EQ(*good->read_file_setting("secretFile", dir), "top secret");
    auto array = Config::load(dir / "array.json");
    ASSERT_FALSE(array.ok());
    EXPECT_NE(array.error().message.find("not a JSON object"), std::string::npos);
    auto broken = Config::load(dir / "broken.json");
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.error().message.find("broken.json: invalid JSON"), std::string::npos);
    EXPECT_FALSE(Config::load(dir / "none.json").ok());
    std::filesystem::remove_all(dir);
}

TEST(StorageSettingsTest, KindUrlAndConnectionsAreReadAndChecked) {
    using Kind = StorageSettings::Kind;
    struct Case {
        const char* json;
        const char* error;  // part of the message, or nullptr when it loads
        Kind kind;
        std::size_t connections;
    };
    for (const Case& c : {
             Case{R"({})", nullptr, Kind::sqlite, 8},
             Case{R"({"storage": {"kind": "sqlite"}})", nullptr, Kind::sqlite, 8},
             Case{R"({"storage": {"kind": "postgres", "url": "postgresql://a@127.0.0.1/b"}})", nullptr, Kind::postgres, 8},
             Case{R"({"storage": {"kind": "postgres", "url": "u", "connections": 3}})", nullptr, Kind::postgres, 3},
             Case{R"({"storage": {"kind": "postgres"}})", "storage.url", Kind::sqlite, 0},
             Case{R"({"storage": {"kind": "postgres", "url": "u", "connections": 0}})", "storage.connections", Kind::sqlite, 0},
             Case{R"({"storage": {"kind": "mysql"}})", "storage.kind", Kind::sqlite, 0},
         }) {
        auto loaded = load_storage_settings(Config::from_json(nlohmann::json::parse(c.json), "test.json"));
        if (c.error) {
            ASSERT_FALSE(loaded.ok()) << c.json;
            EXPECT_NE(loaded.error().message.find(c.error), std::string::npos) << loaded.error().message;
            continue;
        }
        ASSERT_TRUE(loaded.ok()) << c.json << ": " << loaded.error().message;
        EXPECT_EQ(loaded->kind, c.kind) << c.json;
        EXPECT_EQ(loaded->connections, c.connections) << c.json;
    }
}

TEST(StorageSettingsTest, APostgresUrlIsLoggedWithoutItsUserOrPassword) {
    for (const char* url : {"postgresql://wz:s3cret@db.local:6432/game", "host=db.local port=6432 dbname=game user=wz password=s3cret"}) {
        std::string shown = PostgresDatabase::describe(url);
        EXPECT_EQ(shown, "db.local:6432/game") << url;
    }
    Config config = Config::from_json(nlohmann::json::parse(R"({"storage": {"kind": "postgres",
        "url": "postgresql://wz:s3cret@127.0.0.1:1/game"}})"), "test.json");
    auto opened = open_database(config, load_storage_settings(config).value(), "unused.db", "database");
    ASSERT_FALSE(opened.ok()) << "nothing listens on port 1";
    EXPECT_NE(opened.error().message.find("127.0.0.1:1/game"), std::string::npos) << opened.error().message;
    EXPECT_EQ(opened.error().message.find("s3cret"), std::string::npos) << opened.error().message;
}

}  // namespace
