/*
 * Checks Facebook and Apple sign-in tokens and returns either an identity or a failure that tells
 * a refused token from a check that could not be made. Facebook's token is sent to the provider on
 * each call, while Apple's is verified here with a public key that apple_key caches and refetches
 * when needed. Both use get(), a blocking HTTPS request with a curl handle of its own. The key
 * cache and its fetch time are the state that calls change, guarded by keys_mutex_.
 */
#include "server/legacy/providers_client.h"

#include <curl/curl.h>

#include <nlohmann/json.hpp>

#include "server/core/http/forms.h"

namespace wz::legacy {

namespace {

// curl treats a return value other than size * n as a write error, so returning 0 past 1,048,576
// bytes aborts the transfer and get() reports a failure.
std::size_t collect(char* data, std::size_t size, std::size_t n, void* out) {
    auto* body = static_cast<std::string*>(out);
    // Provider answers are small; refuse to buffer a runaway one.
    if (body->size() + size * n > (1 << 20)) return 0;
    body->append(data, size * n);
    return size * n;
}

ProviderFailure refused(std::string message) { return ProviderFailure{false, std::move(message)}; }
ProviderFailure unavailable(std::string message) { return ProviderFailure{true, std::move(message)}; }

}  // namespace

// Fails only when no complete answer arrived. A 404 or 500 is still an HttpAnswer, so callers must
// check status themselves.
wz::Result<ProvidersClient::HttpAnswer> ProvidersClient::get(const std::string& path_and_query,
                                                             const std::string& authorization) {
    CURL* curl = curl_easy_init();
    if (!curl) return wz::failure("curl_easy_init failed");
    HttpAnswer answer;
    std::string url = settings_.base_url + path_and_query;
    curl_slist* headers = nullptr;
    // curl_slist_append copies the text, so the temporary string may die here.
    if (!authorization.empty()) headers = curl_slist_append(headers, ("Authorization: " + authorization).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings_.timeout_ms);
    // Keeps curl from using signals for timeouts, which is unsuitable in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate names the host in the URL; VERIFYPEER alone only checks the
    // chain to a trusted CA.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings_.ca_file.c_str());
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    // curl uses the list during the transfer without copying it, so it is freed only now. Cleaning
    // up before testing rc covers success and failure alike.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) return wz::failure(std::string("providers unreachable: ") + curl_easy_strerror(rc));
    return answer;
}

std::variant<ProviderIdentity, ProviderFailure> ProvidersClient::verify_facebook(const std::string& access_token,
                                                                                 std::int64_t now_seconds) {
    if (settings_.facebook_app_id.empty() || settings_.facebook_app_secret.empty())
        return unavailable("Facebook sign-in is not configured");
    auto answer = get("/facebook/debug_token?input_token=" + wz::server::url_encode(access_token),
                      "Bearer " + settings_.facebook_app_id + "|" + settings_.facebook_app_secret);
    if (!answer.ok()) return unavailable(answer.error().message);
    if (answer->status != 200) return unavailable("debug_token answered " + std::to_string(answer->status));
    // With exceptions off, bad JSON yields a discarded value, for which is_object() is false, so
    // the next test catches it too.
    auto doc = nlohmann::json::parse(answer->body, nullptr, false);
    if (!doc.is_object() || !doc.contains("data") || !doc["data"].is_object())
        return unavailable("debug_token answer is not the expected JSON");
    const auto& d = doc["data"];
    // Ids may come as a string or an integer: 1234 and "1234" both give "1234". Other types and
    // absent keys give an empty string. The contains test is needed because operator[] on a const
    // object must not be given a missing key.
    auto text = [&](const char* key) {
        if (!d.contains(key)) return std::string();
        if (d[key].is_string()) return d[key].get<std::string>();
        if (d[key].is_number_integer()) return std::to_string(d[key].get<std::int64_t>());
        return std::string();
    };
    if (!d.contains("is_valid") || !d["is_valid"].is_boolean() || !d["is_valid"].get<bool>())
        return refused("token is not valid");
    // A token can be valid yet issued to another app, whose users must not be signed in here. An
    // absent app_id cannot match, since the configured id was found non-empty above.
    if (text("app_id") != settings_.facebook_app_id) return refused("token belongs to another app");
    // An absent or zero expires_at sets no limit. Otherwise the token is already expired in the
    // very second named: 1000 is refused when now is 1000.
    if (d.contains("expires_at") && d["expires_at"].is_number() && d["expires_at"].get<double>() != 0 &&
        d["expires_at"].get<double>() <= static_cast<double>(now_seconds))
        return refused("token expired");
    std::string user = text("user_id");
    if (user.empty()) return refused("token names no user");
    return ProviderIdentity{user, text("name")};
}

wz::Result<wz::server::PublicKey> ProvidersClient::apple_key(const std::string& kid) {
    // Held during the fetch as well, so callers arriving meanwhile wait and then find the new keys
    // instead of fetching again.
    std::lock_guard lock(keys_mutex_);
    if (auto it = apple_keys_.find(kid); it != apple_keys_.end()) return it->second;
    // An unknown kid may mean the keys rotated; refetch, but not more than once a few seconds.
    auto now = std::chrono::steady_clock::now();
    // The default time point means nothing was fetched yet. It is tested apart because the steady
    // clock may start near zero, which would make the first call look too soon.
    if (keys_fetched_ != std::chrono::steady_clock::time_point{} && now - keys_fetched_ < std::chrono::seconds(5))
        return wz::failure("unknown key id");
    // Stamped before the request, so failed fetches count towards the five seconds too.
    keys_fetched_ = now;
    auto answer = get("/apple/keys", "");
    if (!answer.ok()) return answer.error();
    if (answer->status != 200) return wz::failure("apple keys answered " + std::to_string(answer->status));
    auto jwks = nlohmann::json::parse(answer->body, nullptr, false);
    if (!jwks.is_object() || !jwks.contains("keys") || !jwks["keys"].is_array())
        return wz::failure("apple keys are not a JWKS");
    // Cleared only once a well-formed key set is in hand, so a failed fetch keeps the old keys,
    // while a good one drops those the provider no longer lists.
    apple_keys_.clear();
    for (const auto& k : jwks["keys"]) {
        if (!k.is_object() || !k.contains("kid") || !k["kid"].is_string()) continue;
        // An entry that cannot be turned into a key is skipped and does not cost the others. For a
        // repeated kid the first usable entry stays.
        auto key = wz::server::PublicKey::from_jwk(k);
        if (key.ok()) apple_keys_.emplace(k["kid"].get<std::string>(), key.value());
    }
    if (auto it = apple_keys_.find(kid); it != apple_keys_.end()) return it->second;
    return wz::failure("unknown key id");
}

std::variant<ProviderIdentity, ProviderFailure> ProvidersClient::verify_apple(const std::string& identity_token,
                                                                              std::int64_t now_seconds) {
    if (settings_.apple_client_id.empty()) return unavailable("Apple sign-in is not configured");
    // The header is not yet verified at this point and serves only to choose the key; claims are
    // read after jwt_verify has succeeded.
    auto header = wz::server::jwt_peek_header(identity_token);
    if (!header.ok()) return refused("malformed identity token");
    std::string kid = header->contains("kid") && (*header)["kid"].is_string() ? (*header)["kid"].get<std::string>() : "";
    auto key = apple_key(kid);
    if (!key.ok()) {
        // Compares with the exact text apple_key returns for a missing kid. Rewording it there
        // alone would turn these refusals into unavailable.
        bool reachable = key.error().message == "unknown key id";
        return reachable ? refused(key.error().message) : unavailable(key.error().message);
    }
    wz::server::JwtExpectations expect;
    expect.issuer = settings_.apple_issuer;
    expect.audience = settings_.apple_client_id;
    expect.now_seconds = now_seconds;
    auto claims = wz::server::jwt_verify(identity_token, key.value(), expect);
    if (!claims.ok()) return refused(claims.error().message);
    if (!claims->contains("sub") || !(*claims)["sub"].is_string() || (*claims)["sub"].get<std::string>().empty())
        return refused("identity token names no subject");
    std::string name = claims->contains("name") && (*claims)["name"].is_string() ? (*claims)["name"].get<std::string>() : "";
    return ProviderIdentity{(*claims)["sub"].get<std::string>(), name};
}

}  // namespace wz::legacy
