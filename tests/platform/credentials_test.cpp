#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "client/platform/credentials.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/file_credential_store.h"
#include "tests/platform/support/temp_dir.h"

namespace wz::platform {
namespace {
namespace fs = std::filesystem;
using wz::test::TempDir;

mode_t mode_of(const fs::path& p) {
    struct stat st{};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

std::optional<std::string> get_ok(CredentialStore& store, const std::string& key) {
    auto r = store.get(key);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return r.ok() ? r.value() : std::nullopt;
}

TEST(FileCredentialStore, RoundTripEraseAndMode) {
    TempDir dir;
    {
        auto store = FileCredentialStore::open(dir.path());
        ASSERT_TRUE(store.ok()) << store.error().message;
        EXPECT_EQ(get_ok(*store.value(), "session_access_token"), std::nullopt);
        ASSERT_TRUE(store.value()->set("session_access_token", "tok-1").ok());
        ASSERT_TRUE(store.value()->set("session_access_token", "tok-2").ok());
        ASSERT_TRUE(store.value()->set("password", "hasło \"z\" cudzysłowem").ok());
        ASSERT_TRUE(store.value()->set("doomed", "x").ok());
        ASSERT_TRUE(store.value()->erase("doomed").ok());
        ASSERT_TRUE(store.value()->erase("never-there").ok());
        EXPECT_EQ(mode_of(store.value()->file_path()), 0600u);
    }
    auto store = FileCredentialStore::open(dir.path());
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(get_ok(*store.value(), "session_access_token"), "tok-2");
    EXPECT_EQ(get_ok(*store.value(), "password"), "hasło \"z\" cudzysłowem");
    EXPECT_EQ(get_ok(*store.value(), "doomed"), std::nullopt);
    EXPECT_FALSE(store.value()->set("", "x").ok());
}

TEST(FileCredentialStore, LoosenedFileIsTightenedOnOpen) {
    TempDir dir;
    fs::path file = dir / FileCredentialStore::kFileName;
    std::ofstream(file) << R"({"k":"v"})";
    ::chmod(file.c_str(), 0644);
    auto store = FileCredentialStore::open(dir.path());
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(get_ok(*store.value(), "k"), "v");
}

TEST(FileCredentialStore, CorruptFileIsMovedAside) {
    TempDir dir;
    std::ofstream(dir / FileCredentialStore::kFileName) << R"({"k": 5})";
    testing::internal::CaptureStderr();
    auto store = FileCredentialStore::open(dir.path());
    std::string console = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(get_ok(*store.value(), "k"), std::nullopt);
    EXPECT_NE(console.find("credentials.json.corrupt-"), std::string::npos) << console;
}

// With no session bus the file store is chosen, and said so once.
TEST(OpenCredentialStore, FallsBackToTheFileWithoutASecretService) {
    TempDir dir;
    std::string saved_bus = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    std::string saved_runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);

    testing::internal::CaptureStderr();
    auto store = open_credential_store(dir / "data");
    std::string console = testing::internal::GetCapturedStderr();

    if (!saved_bus.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved_bus.c_str(), 1);
    if (saved_runtime.empty()) ::unsetenv("XDG_RUNTIME_DIR");
    else ::setenv("XDG_RUNTIME_DIR", saved_runtime.c_str(), 1);

    ASSERT_TRUE(store.ok()) << store.error().message;
    ASSERT_TRUE(store.value()->set("k", "v").ok());
    fs::path file = dir / "data" / FileCredentialStore::kFileName;
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_NE(console.find(file.string()), std::string::npos) << console;
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
}

TEST(MemoryCredentialStore, FailsExactlyTheNextCall) {
    MemoryCredentialStore store;
    ASSERT_TRUE(store.set("k", "v").ok());
    store.fail_next("locked");
    auto r = store.get("k");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "locked");
    EXPECT_EQ(get_ok(store, "k"), "v");
    store.fail_next();
    EXPECT_FALSE(store.erase("k").ok());
    EXPECT_EQ(store.contents().count("k"), 1u);
}

}  // namespace
}  // namespace wz::platform
