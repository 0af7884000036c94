// FilePreferences: the preferences as one JSON object, {"key": value}, where
// a value is a JSON number (double), string or boolean. Implements atomic,
// durable replacement on every write and recovery from a bad file; does not
// implement sharing the file between processes (one app instance owns it).
#include "client/platform/file_preferences.h"

#include <cmath>
#include <system_error>

#include <nlohmann/json.hpp>

#include "client/platform/move_aside.h"
#include "common/files.h"
#include "common/utf8.h"

namespace wz::platform {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Parses a whole file; an error names what made it unusable.
wz::Result<std::map<std::string, PrefValue>> parse(const std::string& text) {
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return wz::failure("not valid JSON");
    if (!doc.is_object()) return wz::failure("not a JSON object");
    std::map<std::string, PrefValue> values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const json& v = it.value();
        if (v.is_boolean()) values.emplace(it.key(), v.get<bool>());
        else if (v.is_number()) values.emplace(it.key(), v.get<double>());
        else if (v.is_string()) values.emplace(it.key(), v.get<std::string>());
        else return wz::failure("key \"" + it.key() + "\" holds a " + v.type_name());
    }
    return values;
}

std::string serialise(const std::map<std::string, PrefValue>& values) {
    json doc = json::object();
    for (const auto& [key, value] : values) {
        std::visit([&, &k = key](const auto& x) { doc[k] = x; }, value);
    }
    return doc.dump(1) + "\n";
}

// NaN and infinities have no JSON form: written, they would come back as
// null and make the whole file unreadable.
wz::Status check(const std::string& key, const PrefValue& value) {
    if (key.empty()) return wz::failure("preference key is empty");
    // JSON text is UTF-8; anything else could not be written back.
    if (!wz::utf8::is_valid(key)) return wz::failure("preference key is not valid UTF-8");
    if (auto* s = std::get_if<std::string>(&value); s && !wz::utf8::is_valid(*s))
        return wz::failure("preference \"" + key + "\" is not valid UTF-8");
    if (auto* d = std::get_if<double>(&value); d && !std::isfinite(*d))
        return wz::failure("preference \"" + key + "\" is not a finite number");
    return wz::success();
}

}  // namespace

FilePreferences::FilePreferences(fs::path path, std::map<std::string, PrefValue> values)
    : path_(std::move(path)), values_(std::move(values)) {}

wz::Result<std::unique_ptr<FilePreferences>> FilePreferences::open(const fs::path& data_dir) {
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    if (ec) return wz::failure("cannot create data directory " + data_dir.string() + ": " + ec.message());
    fs::path path = data_dir / kFileName;
    wz::files::remove_stale_temp_files(path);

    std::map<std::string, PrefValue> values;
    auto text = wz::files::read_if_exists(path);
    std::optional<std::string> bad;
    if (!text.ok()) {
        bad = text.error().message;
    } else if (text.value()) {
        auto parsed = parse(*text.value());
        if (parsed.ok()) values = std::move(parsed.value());
        else bad = parsed.error().message;
    }
    if (bad) {
        // Keep the bad file for inspection; a write would otherwise replace it.
        auto moved = detail::move_aside(path, *bad);
        if (!moved.ok()) return moved.error();
    }
    return std::unique_ptr<FilePreferences>(new FilePreferences(std::move(path), std::move(values)));
}

std::optional<PrefValue> FilePreferences::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

wz::Status FilePreferences::commit(std::map<std::string, PrefValue> next) {
    auto written = wz::files::write_atomically(path_, serialise(next), 0600);
    if (!written.ok()) return written;
    values_ = std::move(next);
    return wz::success();
}

wz::Status FilePreferences::set(const std::string& key, const PrefValue& value) {
    if (auto s = check(key, value); !s.ok()) return s;
    auto next = values_;
    next[key] = value;
    return commit(std::move(next));
}

wz::Status FilePreferences::set_many(const std::vector<std::pair<std::string, PrefValue>>& values) {
    if (values.empty()) return wz::success();
    auto next = values_;
    for (const auto& [key, value] : values) {
        if (auto s = check(key, value); !s.ok()) return s;
        next[key] = value;
    }
    return commit(std::move(next));
}

wz::Status FilePreferences::remove(const std::string& key) {
    if (!values_.contains(key)) return wz::success();
    auto next = values_;
    next.erase(key);
    return commit(std::move(next));
}

std::vector<std::string> FilePreferences::keys() const {
    std::vector<std::string> out;
    for (const auto& [key, value] : values_) out.push_back(key);
    return out;
}

}  // namespace wz::platform
