// FileCredentialStore: secrets as one JSON object of strings in a file of
// mode 0600, replaced atomically on every write. Implements the fallback for
// machines without a keyring; does not encrypt (the file mode is the guard).
#include "client/platform/file_credential_store.h"

#include <sys/stat.h>

#include <system_error>

#include <nlohmann/json.hpp>

#include "client/platform/move_aside.h"
#include "common/files.h"
#include "common/utf8.h"

namespace wz::platform {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Accepts the whole file or nothing: a single value that is not a string rejects all the keys, and
// open() then moves the file aside. An empty file is rejected too, as it is not valid JSON.
wz::Result<std::map<std::string, std::string>> parse(const std::string& text) {
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return wz::failure("not valid JSON");
    if (!doc.is_object()) return wz::failure("not a JSON object");
    std::map<std::string, std::string> secrets;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it.value().is_string()) return wz::failure("key \"" + it.key() + "\" is not a string");
        secrets.emplace(it.key(), it.value().get<std::string>());
    }
    return secrets;
}

}  // namespace

FileCredentialStore::FileCredentialStore(fs::path path, std::map<std::string, std::string> secrets)
    : path_(std::move(path)), secrets_(std::move(secrets)) {}

// A missing file gives an empty store, and so does a bad one once it has been moved aside. Opening
// fails if the directory cannot be created, the mode cannot be set or the bad file cannot be
// moved.
wz::Result<std::unique_ptr<FileCredentialStore>> FileCredentialStore::open(const fs::path& data_dir) {
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    if (ec) return wz::failure("cannot create data directory " + data_dir.string() + ": " + ec.message());
    fs::path path = data_dir / kFileName;
    wz::files::remove_stale_temp_files(path);

    std::map<std::string, std::string> secrets;
    auto text = wz::files::read_if_exists(path);
    std::optional<std::string> bad;
    if (!text.ok()) {
        bad = text.error().message;
    } else if (text.value()) {
        // A file someone loosened is tightened before anything else is read from it.
        if (::chmod(path.c_str(), 0600) != 0)
            return wz::failure("cannot restrict the mode of " + path.string());
        auto parsed = parse(*text.value());
        if (parsed.ok()) secrets = std::move(parsed.value());
        else bad = parsed.error().message;
    }
    // Failing here keeps the bad file in place; with an empty store opened over it, the next
    // commit would replace it.
    if (bad) {
        auto moved = detail::move_aside(path, *bad);
        if (!moved.ok()) return moved.error();
    }
    return std::unique_ptr<FileCredentialStore>(new FileCredentialStore(std::move(path), std::move(secrets)));
}

// Writes the full new map first and adopts it in memory only on success, so after a failed write
// get() still returns the old secrets. Erasing the last key writes {}, which parse() reads back as
// an empty store.
wz::Status FileCredentialStore::commit(std::map<std::string, std::string> next) {
    json doc(next);
    auto written = wz::files::write_atomically(path_, doc.dump() + "\n", 0600);
    if (!written.ok()) return written;
    secrets_ = std::move(next);
    return wz::success();
}

wz::Result<std::optional<std::string>> FileCredentialStore::get(const std::string& key) {
    auto it = secrets_.find(key);
    // An absent key is a success holding no value, distinct from a stored empty secret.
    if (it == secrets_.end()) return std::optional<std::string>{};
    return std::optional<std::string>(it->second);
}

wz::Status FileCredentialStore::set(const std::string& key, const std::string& secret) {
    if (key.empty()) return wz::failure("credential key is empty");
    // dump() in commit() throws on invalid UTF-8, so such input is turned into a failed Status
    // here.
    if (!wz::utf8::is_valid(key) || !wz::utf8::is_valid(secret))
        return wz::failure("credential \"" + key + "\" is not valid UTF-8");
    auto next = secrets_;
    next[key] = secret;
    return commit(std::move(next));
}

wz::Status FileCredentialStore::erase(const std::string& key) {
    // Erasing an absent key succeeds without rewriting the file.
    if (!secrets_.contains(key)) return wz::success();
    auto next = secrets_;
    next.erase(key);
    return commit(std::move(next));
}

}  // namespace wz::platform
