/*
 * Checks the credential stores through their common get, set and erase calls: the file store on a
 * temporary directory, the probe for a secret service, the choice between the two, and the
 * in-memory fake. The file tests look at the disk as well as at the returned values, because the
 * mode of the file is part of what the store promises. The bus tests change process-wide
 * environment variables, which a scoped helper puts back before the results are checked. Errors
 * come back as result objects, so a missing key and a failed read are told apart.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "client/platform/credentials.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/file_credential_store.h"
#include "client/platform/secret_credential_store.h"
#include "tests/support/temp_dir.h"

namespace wz::platform {
namespace {
namespace fs = std::filesystem;
using wz::test::TempDir;

// The mask keeps the permission bits and drops the file type, so 0100600 becomes 0600. If stat
// fails, the test is marked failed and the zeroed struct gives 0.
mode_t mode_of(const fs::path& p) {
    struct stat st{};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// A missing key is a successful read holding nullopt. A failed read also returns nullopt here, but
// marks the test as failed first.
std::optional<std::string> get_ok(CredentialStore& store, const std::string& key) {
    auto r = store.get(key);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return r.ok() ? r.value() : std::nullopt;
}

TEST(FileCredentialStore, RoundTripEraseAndMode) {
    TempDir dir;
    {
        // The inner scope destroys this store before the directory is opened again, so the values
        // read further down must come from the disk.
        auto store = FileCredentialStore::open(dir.path());
        ASSERT_TRUE(store.ok()) << store.error().message;
        EXPECT_EQ(get_ok(*store.value(), "session_access_token"), std::nullopt);
        ASSERT_TRUE(store.value()->set("session_access_token", "tok-1").ok());
        ASSERT_TRUE(store.value()->set("session_access_token", "tok-2").ok());
        ASSERT_TRUE(store.value()->set("password", "hasło \"z\" cudzysłowem").ok());
        ASSERT_TRUE(store.value()->set("doomed", "x").ok());
        ASSERT_TRUE(store.value()->erase("doomed").ok());
        // Erasing a key that was never stored counts as success.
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
    // The temporary stream closes at the end of this statement, so the content is written before
    // the store opens. The chmod that follows fixes the starting mode at 0644 whatever the umask
    // is.
    std::ofstream(file) << R"({"k":"v"})";
    ::chmod(file.c_str(), 0644);
    auto store = FileCredentialStore::open(dir.path());
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(get_ok(*store.value(), "k"), "v");
}

TEST(FileCredentialStore, CorruptFileIsMovedAside) {
    TempDir dir;
    // This is valid JSON, but the value is a number where the store expects a string, and that is
    // enough to count as corrupt.
    std::ofstream(dir / FileCredentialStore::kFileName) << R"({"k": 5})";
    testing::internal::CaptureStderr();
    auto store = FileCredentialStore::open(dir.path());
    std::string console = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(get_ok(*store.value(), "k"), std::nullopt);
    EXPECT_NE(console.find("credentials.json.corrupt-"), std::string::npos) << console;
}

// Points the session bus somewhere else for one test and restores it.
class BusEnvironment {
public:
    // A null bus_address removes the variable. The runtime directory is redirected as well,
    // because bus libraries may look there for a socket when no address is set.
    BusEnvironment(const char* bus_address, const fs::path& runtime_dir) {
        save("DBUS_SESSION_BUS_ADDRESS");
        save("XDG_RUNTIME_DIR");
        if (bus_address) ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_address, 1);
        else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
    }
    ~BusEnvironment() {
        // A variable that was unset before is unset again, not left as an empty string.
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    void save(const char* name) {
        const char* v = std::getenv(name);
        // The value is copied at once, since a later setenv may invalidate the pointer from
        // getenv.
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A bus that accepts connections and never says a word must not hold the app.
TEST(SecretCredentialStore, ProbeGivesUpOnASilentBus) {
    TempDir dir;
    fs::path socket_path = dir / "bus";
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The struct was zeroed and the last byte is never written, so the path stays terminated.
    std::strncpy(addr.sun_path, socket_path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Nothing calls accept(). The kernel completes connections from the backlog, so a client gets
    // through and then waits for a reply that does not come.
    ASSERT_EQ(::listen(fd, 4), 0);
    std::string address = "unix:path=" + socket_path.string();
    bool available = true;
    auto t0 = std::chrono::steady_clock::now();
    {
        BusEnvironment env(address.c_str(), dir.path());
        available = SecretCredentialStore::service_available(200);
    }
    // Measured before the socket closes, so the close cannot be what ended the probe. Three
    // seconds leaves a slow machine ample room over the 200 ms limit.
    auto took = std::chrono::steady_clock::now() - t0;
    ::close(fd);  // lets the abandoned probe thread finish
    EXPECT_FALSE(available);
    EXPECT_LT(took, std::chrono::seconds(3));
}

// With no session bus the file store is chosen, and said so once.
TEST(OpenCredentialStore, FallsBackToTheFileWithoutASecretService) {
    TempDir dir;
    std::string console;
    // Declared outside the scope so that it outlives the changed environment; the failure is only
    // a starting value.
    wz::Result<std::unique_ptr<CredentialStore>> store = wz::failure("not opened");
    {
        BusEnvironment env(nullptr, dir.path());
        testing::internal::CaptureStderr();
        store = open_credential_store(dir / "data");
        console = testing::internal::GetCapturedStderr();
    }

    ASSERT_TRUE(store.ok()) << store.error().message;
    ASSERT_TRUE(store.value()->set("k", "v").ok());
    fs::path file = dir / "data" / FileCredentialStore::kFileName;
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_NE(console.find(file.string()), std::string::npos) << console;
    // One newline in the captured output means one line of notice.
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
}

TEST(MemoryCredentialStore, FailsExactlyTheNextCall) {
    MemoryCredentialStore store;
    ASSERT_TRUE(store.set("k", "v").ok());
    // The failure is used up by the next call, whichever it is: this get fails and the one after
    // it succeeds.
    store.fail_next("locked");
    auto r = store.get("k");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "locked");
    EXPECT_EQ(get_ok(store, "k"), "v");
    store.fail_next();
    EXPECT_FALSE(store.erase("k").ok());
    // The failed erase left the entry in place.
    EXPECT_EQ(store.contents().count("k"), 1u);
}

}  // namespace
}  // namespace wz::platform
