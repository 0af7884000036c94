// Runs inside a private session bus with an unlocked throw-away keyring
// (see run-with-keyring.sh); skips when none could be started.
#include <unistd.h>

#include <gtest/gtest.h>

#include "client/platform/credentials.h"
#include "client/platform/secret_credential_store.h"
#include "tests/support/temp_dir.h"

namespace wz::platform {
namespace {

// A skip in SetUp() keeps the test body from running, so each test may assume that the service
// answers.
class SecretStore : public testing::Test {
protected:
    void SetUp() override {
        if (!SecretCredentialStore::service_available())
            GTEST_SKIP() << "no unlocked Secret Service on the session bus (gnome-keyring-daemon did not start)";
    }
};

TEST_F(SecretStore, RoundTripOverwriteAndErase) {
    SecretCredentialStore store;
    // The process id keeps runs that share a keyring from touching each other's item.
    const std::string key = "test_token_" + std::to_string(::getpid());
    auto missing = store.get(key);
    ASSERT_TRUE(missing.ok()) << missing.error().message;
    // A key that is not stored is a successful lookup with an empty value, not an error.
    EXPECT_FALSE(missing.value().has_value());

    ASSERT_TRUE(store.set(key, "pierwszy").ok());
    // The second set() must replace the first value under the same key.
    ASSERT_TRUE(store.set(key, "drugi żółw").ok());
    auto got = store.get(key);
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(got.value(), "drugi żółw");

    // Another instance sees the same item: it lives in the keyring, not in us.
    SecretCredentialStore other;
    EXPECT_EQ(other.get(key).value(), "drugi żółw");

    ASSERT_TRUE(store.erase(key).ok());
    EXPECT_FALSE(store.get(key).value().has_value());
    // Erasing an absent key succeeds, so erase() can be repeated.
    EXPECT_TRUE(store.erase(key).ok());
}

TEST_F(SecretStore, OpenPrefersTheKeyringAndWritesNoFile) {
    wz::test::TempDir dir;
    testing::internal::CaptureStderr();
    auto store = open_credential_store(dir / "data");
    std::string console = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store.ok()) << store.error().message;
    ASSERT_TRUE(store.value()->set("k", "v").ok());
    EXPECT_EQ(store.value()->get("k").value(), "v");
    EXPECT_TRUE(store.value()->erase("k").ok());
    // With the keyring available, nothing may be written to a credentials file in the data
    // directory, and no warning may be printed.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "credentials.json"));
    EXPECT_EQ(console, "");
}

}  // namespace
}  // namespace wz::platform
