/*
 * Holds a parsed JSON tree and looks values up by dotted path. Reads go through find(): the
 * require_ functions turn its null result into an error and check the type, and most getters with
 * a fallback test for presence first and then hand over to the matching require_ function. load()
 * returns read and parse failures as errors, so the JSON library's exceptions do not leave it.
 * Errors about a key are built by error_at(), which puts the source and key in front.
 */
#include "server/core/config.h"

#include "common/files.h"

namespace wz::server {

wz::Result<Config> Config::load(const std::filesystem::path& file) {
    auto text = wz::files::read(file);
    if (!text.ok()) return text.error();
    try {
        nlohmann::json root = nlohmann::json::parse(text.value());
        // Valid JSON may also be a bare list or number, in which no dotted key could be found.
        if (!root.is_object()) return wz::failure(file.string() + ": the top level is not a JSON object");
        return from_json(std::move(root), file.string());
    } catch (const nlohmann::json::exception& e) {
        return wz::failure(file.string() + ": invalid JSON: " + e.what());
    }
}

Config Config::from_json(nlohmann::json root, std::string source) {
    Config c;
    c.root_ = std::move(root);
    c.source_ = std::move(source);
    return c;
}

wz::Error Config::error_at(std::string_view key, std::string_view what) const {
    return wz::Error{source_ + ": key " + std::string(key) + ": " + std::string(what)};
}

// Walks one path part per turn. For "http.threads" the dot is at 4, so the first turn steps into
// "http" and cuts the key to "threads"; the second finds no dot and returns that node. A name that
// itself contains a dot cannot be reached. The pointer leads into root_, so it must not be kept
// across set().
const nlohmann::json* Config::find(std::string_view key) const {
    const nlohmann::json* node = &root_;
    while (true) {
        std::size_t dot = key.find('.');
        std::string part(key.substr(0, dot));
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string_view::npos) return node;
        key.remove_prefix(dot + 1);
    }
}

bool Config::has(std::string_view key) const { return find(key) != nullptr; }

void Config::set(std::string_view key, nlohmann::json value) {
    nlohmann::json* node = &root_;
    while (true) {
        std::size_t dot = key.find('.');
        std::string part(key.substr(0, dot));
        // A value in the way that is not an object is replaced: setting "http.threads" when "http"
        // holds 5 discards the 5. Missing levels begin as null and become objects here too.
        if (!node->is_object()) *node = nlohmann::json::object();
        if (dot == std::string_view::npos) {
            (*node)[part] = std::move(value);
            return;
        }
        node = &(*node)[part];
        key.remove_prefix(dot + 1);
    }
}

wz::Result<std::string> Config::require_string(std::string_view key) const {
    const auto* v = find(key);
    if (!v) return error_at(key, "missing (a text is required)");
    if (!v->is_string()) return error_at(key, "must be a text, found " + std::string(v->type_name()));
    return v->get<std::string>();
}

wz::Result<std::int64_t> Config::require_int(std::string_view key) const {
    const auto* v = find(key);
    if (!v) return error_at(key, "missing (a whole number is required)");
    // 3.0 is refused as well, because JSON numbers written with a fraction are stored as floating
    // point. The message shows the value, as naming its type would only say "number".
    if (!v->is_number_integer()) return error_at(key, "must be a whole number, found " + v->dump());
    return v->get<std::int64_t>();
}

wz::Result<double> Config::require_number(std::string_view key) const {
    const auto* v = find(key);
    if (!v) return error_at(key, "missing (a number is required)");
    // Whole numbers pass too, so 5 is read as 5.0.
    if (!v->is_number()) return error_at(key, "must be a number, found " + std::string(v->type_name()));
    return v->get<double>();
}

wz::Result<bool> Config::require_bool(std::string_view key) const {
    const auto* v = find(key);
    if (!v) return error_at(key, "missing (true or false is required)");
    if (!v->is_boolean()) return error_at(key, "must be true or false, found " + std::string(v->type_name()));
    return v->get<bool>();
}

wz::Result<nlohmann::json> Config::require_object(std::string_view key) const {
    const auto* v = find(key);
    if (!v) return error_at(key, "missing (an object is required)");
    if (!v->is_object()) return error_at(key, "must be an object, found " + std::string(v->type_name()));
    return *v;
}

wz::Result<std::string> Config::get_string(std::string_view key, std::string fallback) const {
    // Only an absent key gives the fallback. A key set to null counts as present and fails the
    // type check in require_string().
    if (!has(key)) return fallback;
    return require_string(key);
}

wz::Result<std::int64_t> Config::get_int(std::string_view key, std::int64_t fallback) const {
    if (!has(key)) return fallback;
    return require_int(key);
}

wz::Result<double> Config::get_number(std::string_view key, double fallback) const {
    if (!has(key)) return fallback;
    return require_number(key);
}

wz::Result<bool> Config::get_bool(std::string_view key, bool fallback) const {
    if (!has(key)) return fallback;
    return require_bool(key);
}

wz::Result<std::vector<std::string>> Config::get_strings(std::string_view key,
                                                         std::vector<std::string> fallback) const {
    const auto* v = find(key);
    // An empty list in the file is returned as empty and does not bring back the fallback.
    if (!v) return fallback;
    if (!v->is_array()) return error_at(key, "must be a list of texts, found " + std::string(v->type_name()));
    std::vector<std::string> out;
    for (const auto& item : *v) {
        // One wrong item fails the whole list, so no setting is silently dropped.
        if (!item.is_string()) return error_at(key, "must be a list of texts, found an item " + item.dump());
        out.push_back(item.get<std::string>());
    }
    return out;
}

wz::Result<std::int64_t> Config::get_int_in(std::string_view key, std::int64_t fallback, std::int64_t min,
                                            std::int64_t max) const {
    auto v = get_int(key, fallback);
    if (!v.ok()) return v;
    // The fallback is checked as well, so a default outside the range is an error when the key is
    // absent. With 1..64, 64 passes and 65 fails.
    if (*v < min || *v > max) {
        return error_at(key, std::to_string(*v) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    }
    return v;
}

wz::Result<std::string> Config::read_file_setting(std::string_view key, const std::filesystem::path& base_dir) const {
    auto name = require_string(key);
    if (!name.ok()) return name;
    std::filesystem::path file(*name);
    // An absolute path is used as it stands, without base_dir.
    if (file.is_relative()) file = base_dir / file;
    auto contents = wz::files::read(file);
    // Wraps the read error so that it also names the key that led to the file.
    if (!contents.ok()) return error_at(key, contents.error().message);
    return contents;
}

}  // namespace wz::server
