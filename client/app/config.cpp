/*
 * Reads the JSON configuration into a Config and refuses it as a whole at the first fault.
 * load_config parses the file, then asks a Reader for one dotted key after another, passing a
 * check for the values that have a fixed form. The Reader does not stop at a fault: it records the
 * first one and hands back an empty or false value, so load_config can assign the fields in
 * sequence and look at the error once, at the end.
 */
#include "client/app/config.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/files.h"

namespace wz::app {
namespace {

using nlohmann::json;

// Walks the document by dotted key, collecting the first fault with the file
// and key it concerns.
class Reader {
public:
    Reader(const json& doc, std::string file) : doc_(doc), file_(std::move(file)) {}

    // A check returns the reason for refusing a value, or an empty string to accept it. It never
    // sees an empty value, because that is refused first, so checks may call back() on what they
    // get.
    std::string text(const std::string& key, const std::function<std::string(const std::string&)>& check = {}) {
        const json* node = find(key);
        if (!node) return {};
        if (!node->is_string()) return fail(key, "must be a string"), std::string();
        std::string value = node->get<std::string>();
        if (value.empty()) return fail(key, "must not be empty"), std::string();
        if (check) {
            if (std::string why = check(value); !why.empty()) return fail(key, why), std::string();
        }
        return value;
    }

    bool flag(const std::string& key) {
        const json* node = find(key);
        if (!node) return false;
        if (!node->is_boolean()) return fail(key, "must be true or false"), false;
        return node->get<bool>();
    }

    const std::string& error() const { return error_; }

private:
    // Goes down one object per dotted part: "ads.ios.banner" looks up "ads", then "ios" in it,
    // then "banner" in that. A JSON key that itself contains a dot can't be reached this way.
    const json* find(const std::string& key) {
        const json* node = &doc_;
        std::stringstream parts(key);
        std::string part;
        while (std::getline(parts, part, '.')) {
            if (!node->is_object() || !node->contains(part)) {
                fail(key, "missing");
                return nullptr;
            }
            // The contains() test above must come first: on a const document operator[] doesn't
            // insert, and asking it for an absent key is undefined.
            node = &(*node)[part];
        }
        return node;
    }

    // Later faults are dropped, so the message names the earliest faulty key in the order
    // load_config asks for them.
    void fail(const std::string& key, const std::string& why) {
        if (error_.empty()) error_ = file_ + ": key '" + key + "': " + why;
    }

    // Held by reference, so the parsed document must outlive the Reader.
    const json& doc_;
    std::string file_;
    std::string error_;
};

bool all_hex(const std::string& s, bool lower_only) {
    return std::all_of(s.begin(), s.end(), [&](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (!lower_only && c >= 'A' && c <= 'F');
    });
}

// Builds a check that carries its own copies of n and lower_only. With 32 and true, a value of 31
// digits or one containing 'A' gives "must be 32 lower-case hexadecimal digits".
std::function<std::string(const std::string&)> hex_digits(std::size_t n, bool lower_only) {
    return [=](const std::string& v) -> std::string {
        if (v.size() != n || !all_hex(v, lower_only))
            return "must be " + std::to_string(n) + (lower_only ? " lower-case" : "") + " hexadecimal digits";
        return {};
    };
}

std::string web_address(const std::string& v) {
    // rfind with position 0 can only match at the start, which makes it a prefix test.
    if (v.rfind("https://", 0) != 0 && v.rfind("http://", 0) != 0) return "must be an http:// or https:// address";
    return {};
}

std::string base_address(const std::string& v) {
    if (v.rfind("https://", 0) != 0) return "must be an https:// address";
    return {};
}

std::string ad_unit(const std::string& v) {
    // publisher id, a slash and a ten-digit unit number: 38 characters
    const auto slash = v.rfind('/');
    // Exactly ten characters must follow the last slash: in a value of 38 characters the slash has
    // to be at index 27, as 38 - 27 - 1 = 10. The npos test comes first so that the arithmetic and
    // the iterator offset are only evaluated when a slash was found.
    const bool unit_ok = slash != std::string::npos && v.size() - slash - 1 == 10 &&
                         std::all_of(v.begin() + static_cast<long>(slash) + 1, v.end(),
                                     [](char c) { return c >= '0' && c <= '9'; });
    if (v.size() != 38 || !unit_ok) return "must be an ad unit id of 38 characters ending in '/' and ten digits";
    return {};
}

}  // namespace

wz::Result<Config> load_config(const std::filesystem::path& file) {
    const std::string name = file.string();
    auto text = wz::files::read(file);
    if (!text.ok()) return wz::failure(name + ": cannot open the configuration file");
    // With exceptions off, a syntax error yields a discarded value, which is tested next, instead
    // of a throw.
    json doc = json::parse(text.value(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/false);
    if (doc.is_discarded()) return wz::failure(name + ": not valid JSON");
    if (!doc.is_object()) return wz::failure(name + ": the top level must be an object");

    Reader r(doc, name);
    Config c;
    c.source = file;
    c.legacy_url = r.text("legacyUrl", [](const std::string& v) {
        if (auto why = base_address(v); !why.empty()) return why;
        return v.back() == '/' ? std::string("must not end in '/' (paths are appended with their own '/')")
                               : std::string();
    });
    c.royale_url = r.text("royaleUrl", [](const std::string& v) {
        if (auto why = base_address(v); !why.empty()) return why;
        return v.back() != '/' ? std::string("must end in '/' (paths are appended to it)") : std::string();
    });
    c.providers_url = r.text("providersUrl", base_address);
    c.ca_file = r.text("caFile");
    c.client_id_ios = r.text("clientId.ios", hex_digits(24, false));
    c.client_id_other = r.text("clientId.other", hex_digits(24, false));
    c.royale_salt = r.text("royaleSalt");
    c.facebook_app_id = r.text("signIn.facebookAppId");
    c.apple_client_id = r.text("signIn.appleClientId");
    c.analytics_enabled = r.flag("analytics.enabled");
    c.analytics_token = r.text("analytics.token", hex_digits(32, true));
    c.analytics_url = r.text("analytics.url", base_address);
    // The pairs hold pointers into c, so the loop fills the Config itself although each pair is
    // copied.
    for (auto [platform, units] : {std::pair{"ios", &c.ads_ios}, std::pair{"android", &c.ads_android}}) {
        const std::string prefix = std::string("ads.") + platform + ".";
        units->banner = r.text(prefix + "banner", ad_unit);
        units->interstitial = r.text(prefix + "interstitial", ad_unit);
        units->rewarded_video = r.text(prefix + "rewardedVideo", ad_unit);
    }
    c.app_store_id = r.text("store.appStoreId");
    c.google_play_id = r.text("store.googlePlayId");
    c.link_discord = r.text("links.discord", web_address);
    c.link_tiktok = r.text("links.tiktok", web_address);
    c.link_instagram = r.text("links.instagram", web_address);
    c.link_facebook = r.text("links.facebook", web_address);
    c.link_x = r.text("links.x", web_address);
    c.link_dictionary = r.text("links.dictionary", web_address);
    c.link_licence = r.text("links.licence", web_address);
    c.link_app_store_review = r.text("links.appStoreReview", web_address);
    c.link_google_play = r.text("links.googlePlay", web_address);
    // The only place where key faults are looked at; a key read below this line would have its
    // fault ignored.
    if (!r.error().empty()) return wz::failure(r.error());
    return c;
}

}  // namespace wz::app
