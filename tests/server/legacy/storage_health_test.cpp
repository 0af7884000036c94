// The legacy program on database files it may read but not write: it starts,
// its health says so, and the log says why once, not once per request. And
// on a file from a newer server: it does not start, and leaves the file be.
#include <sys/stat.h>

#include "server/core/storage/sqlite_database.h"
#include "tests/server/legacy/legacy_fixture.h"

namespace wz::legacy::testing {
namespace {

TEST(StorageHealth, ReadOnlyDatabaseFailsHealthAndLogsItsCauseOnce) {
    auto server = LegacyServer::start("100,10,10");
    ASSERT_TRUE(server);
    auto http = server->client();
    ASSERT_EQ(http->get("/healthz").status, 200);
    Session s = device_session(*http);

    ASSERT_EQ(server->process().terminate(), 0);
    for (const char* name : {"legacy.db", "legacy.db-wal", "legacy.db-shm"}) {
        auto file = server->data_dir() / name;
        if (std::filesystem::exists(file)) {
            ASSERT_EQ(::chmod(file.c_str(), 0444), 0) << name;
        }
    }
    server->process().set_honour_file_modes(true);
    ASSERT_TRUE(server->process().restart().ok()) << server->process().output();
    http->set_base_url(server->process().base_url());

    auto health = http->get("/healthz");
    EXPECT_EQ(health.status, 503) << health.body;
    EXPECT_EQ(health.json()["failing"], nlohmann::json::array({"storage"})) << health.body;
    // Reads still work; every write is refused.
    EXPECT_EQ(http->get(with_token("/api/user", s)).status, 200);
    for (int i = 0; i < 5; ++i) {
        auto r = http->post_form("/api/createphoneaccount", "phone_id=" + new_phone_id() + "&client_id=" + kClientId);
        EXPECT_EQ(r.status, 503) << r.body;
    }
    EXPECT_EQ(http->get("/healthz").status, 503);

    auto causes = server->process().output_lines_with("storage failure:");
    ASSERT_EQ(causes.size(), 1u) << server->process().output();
    EXPECT_NE(causes[0].find("readonly"), std::string::npos) << causes[0];
}

TEST(StorageHealth, DatabaseOfANewerServerStopsStartUpUntouched) {
    auto server = LegacyServer::start("100,10,10");
    ASSERT_TRUE(server);
    ASSERT_EQ(server->process().terminate(), 0);
    const auto file = server->data_dir() / "legacy.db";
    {
        auto db = wz::server::SqliteDatabase::open(file).value();
        ASSERT_TRUE(db->set_schema_version("legacy schema", 99).ok());
    }
    EXPECT_FALSE(server->process().restart().ok());
    auto refusals = server->process().output_lines_with("newer than this program knows");
    ASSERT_EQ(refusals.size(), 1u) << server->process().output();
    EXPECT_NE(refusals[0].find("version 99"), std::string::npos) << refusals[0];
    auto db = wz::server::SqliteDatabase::open(file).value();
    EXPECT_EQ(db->schema_version("legacy schema").value(), 99);
}

}  // namespace
}  // namespace wz::legacy::testing
