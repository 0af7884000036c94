/*
 * Signs and verifies Ed25519 tokens on top of OpenSSL, and reads and writes the keys as PEM, JWK
 * and JWKS. Both key classes hold an OpenSSL key in a shared pointer, so copies share one key.
 * jwt_sign joins the encoded header and claims, signs that text and appends the signature.
 * jwt_verify goes the other way: jwt_verify_signature splits the token, checks header and
 * signature and only then decodes the payload, which jwt_check_claims compares with the
 * expectations.
 */
#include "server/core/auth/jwt.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <optional>

namespace wz::server {
namespace {

using PkeyPtr = std::shared_ptr<void>;

// Takes ownership of key. The deleter restores the type that shared_ptr<void> hides, which lets
// the header do without OpenSSL.
PkeyPtr wrap(EVP_PKEY* key) {
    return PkeyPtr(key, [](void* p) { EVP_PKEY_free(static_cast<EVP_PKEY*>(p)); });
}

// The OpenSSL calls take a non-const key, while native() and key_.get() hand out untyped pointers;
// the cast back lives here alone.
EVP_PKEY* pkey(const void* p) { return const_cast<EVP_PKEY*>(static_cast<const EVP_PKEY*>(p)); }

// Copies the text, because the memory belongs to bio and goes away when the caller frees it.
std::string bio_text(BIO* bio) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(n));
}

const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Inverse of kAlphabet. '=' gives -1 like any other foreign character, so padded text is refused.
int b64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

wz::Result<nlohmann::json> decode_json_segment(std::string_view segment, std::string_view what) {
    auto bytes = base64url_decode(segment);
    if (!bytes.ok()) return wz::failure("token " + std::string(what) + ": " + bytes.error().message);
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // check turns into an error.
    nlohmann::json value = nlohmann::json::parse(bytes.value(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        return wz::failure("token " + std::string(what) + " is not a JSON object");
    }
    return value;
}

}  // namespace

std::string base64url_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes remain. One byte gives two characters and two bytes give three, with no
    // padding: "M" (0x4D) makes v 0x4D0000, whose top six-bit groups are 19 and 16, so "TQ".
    if (std::size_t rest = bytes.size() - i) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (rest == 2) out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

// Accepts unpadded text only. "TQ" collects 12 bits, emits the upper 8 as 77 ("M") and leaves four
// zero bits; "TR" would leave 0001 and is refused.
wz::Result<std::string> base64url_decode(std::string_view text) {
    // A single character left over after groups of four carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return wz::failure("base64url text of impossible length");
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v = b64_value(c);
        if (v < 0) return wz::failure("invalid base64url character");
        // At most 6 bits are pending between characters, so what the shift pushes out at the top
        // has already been emitted.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    // Leftover bits must be zero, so each text has one decoding only.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return wz::failure("non-canonical base64url text");
    return out;
}

wz::Result<PublicKey> PublicKey::from_pem(std::string_view pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key) return wz::failure("not a PEM public key");
    // Owned before the type check, so the error return below frees the key too.
    PkeyPtr owned = wrap(key);
    if (EVP_PKEY_id(key) != EVP_PKEY_ED25519) return wz::failure("public key is not Ed25519");
    return PublicKey(owned);
}

wz::Result<PublicKey> PublicKey::load_pem_file(const std::filesystem::path& file) {
    BIO* bio = BIO_new_file(file.c_str(), "r");
    if (!bio) return wz::failure(file.string() + ": cannot open");
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key) return wz::failure(file.string() + ": not a PEM public key");
    PkeyPtr owned = wrap(key);
    if (EVP_PKEY_id(key) != EVP_PKEY_ED25519) return wz::failure(file.string() + ": public key is not Ed25519");
    return PublicKey(owned);
}

wz::Result<PublicKey> PublicKey::from_jwk(const nlohmann::json& jwk) {
    if (!jwk.is_object()) return wz::failure("JWK is not an object");
    // A missing or non-string member reads as an empty string, which then fails the comparisons
    // and the size check below instead of throwing.
    auto text = [&](const char* name) -> std::string {
        auto it = jwk.find(name);
        return it != jwk.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (text("kty") != "OKP" || text("crv") != "Ed25519") return wz::failure("JWK is not an OKP Ed25519 key");
    // "alg" may be absent, but when present it must be the string "EdDSA"; a value of another type
    // is refused as well.
    if (jwk.contains("alg") && text("alg") != "EdDSA") return wz::failure("JWK names an algorithm other than EdDSA");
    auto raw = base64url_decode(text("x"));
    if (!raw.ok() || raw->size() != 32) return wz::failure("JWK x is not 32 base64url bytes");
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(raw->data()), raw->size());
    if (!key) return wz::failure("JWK x is not a valid Ed25519 key");
    return PublicKey(wrap(key));
}

wz::Result<PublicKey> PublicKey::from_jwks(const nlohmann::json& jwks, std::string_view kid) {
    if (!jwks.is_object() || !jwks.contains("keys") || !jwks["keys"].is_array()) {
        return wz::failure("JWKS has no keys list");
    }
    const auto& keys = jwks["keys"];
    // Without a kid there is nothing to choose by, so the list must hold exactly one key; an empty
    // list is refused too.
    if (kid.empty()) {
        if (keys.size() != 1) return wz::failure("JWKS holds several keys and the token names no kid");
        return from_jwk(keys[0]);
    }
    for (const auto& k : keys) {
        // The type checks come first because get<std::string>() throws on any other type. The
        // first match wins, and a match that from_jwk refuses ends the search with its error.
        if (k.is_object() && k.contains("kid") && k["kid"].is_string() && k["kid"].get<std::string>() == kid) {
            return from_jwk(k);
        }
    }
    // Clipped so that a long kid cannot swell the message.
    return wz::failure("JWKS has no key with kid '" + std::string(kid.substr(0, 64)) + "'");
}

std::string PublicKey::pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, pkey(key_.get()));
    std::string out = bio_text(bio);
    BIO_free(bio);
    return out;
}

std::string PublicKey::raw() const {
    unsigned char bytes[32];
    std::size_t length = sizeof bytes;
    // A failed export gives an empty string rather than a partly filled buffer.
    if (EVP_PKEY_get_raw_public_key(pkey(key_.get()), bytes, &length) != 1) return {};
    return std::string(reinterpret_cast<char*>(bytes), length);
}

nlohmann::json PublicKey::jwk(std::string_view kid) const {
    nlohmann::json out{{"kty", "OKP"}, {"crv", "Ed25519"}, {"x", base64url_encode(raw())}};
    if (!kid.empty()) out["kid"] = std::string(kid);
    return out;
}

wz::Result<KeyPair> KeyPair::generate() {
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    // The chain stops at the first failure, including a null ctx; freeing a null context
    // afterwards does nothing.
    bool ok = ctx && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_keygen(ctx, &key) == 1;
    EVP_PKEY_CTX_free(ctx);
    if (!ok) return wz::failure("Ed25519 key generation failed");
    return KeyPair(wrap(key));
}

wz::Result<KeyPair> KeyPair::from_pem(std::string_view private_pem) {
    BIO* bio = BIO_new_mem_buf(private_pem.data(), static_cast<int>(private_pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key) return wz::failure("not a PEM private key");
    PkeyPtr owned = wrap(key);
    if (EVP_PKEY_id(key) != EVP_PKEY_ED25519) return wz::failure("private key is not Ed25519");
    return KeyPair(owned);
}

wz::Result<KeyPair> KeyPair::load_pem_file(const std::filesystem::path& file) {
    BIO* bio = BIO_new_file(file.c_str(), "r");
    if (!bio) return wz::failure(file.string() + ": cannot open");
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key) return wz::failure(file.string() + ": not a PEM private key");
    // As with public keys, ownership comes before the type check so that a key of the wrong type
    // is freed.
    PkeyPtr owned = wrap(key);
    if (EVP_PKEY_id(key) != EVP_PKEY_ED25519) return wz::failure(file.string() + ": private key is not Ed25519");
    return KeyPair(owned);
}

std::string KeyPair::private_pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher and no passphrase are given, so the PEM holds the private key unencrypted; the
    // caller must guard the text.
    PEM_write_bio_PrivateKey(bio, pkey(key_.get()), nullptr, nullptr, 0, nullptr, nullptr);
    std::string out = bio_text(bio);
    BIO_free(bio);
    return out;
}

// Builds a new key from the raw public bytes instead of sharing key_, so the returned object does
// not carry the private half.
PublicKey KeyPair::public_key() const {
    unsigned char bytes[32];
    std::size_t length = sizeof bytes;
    EVP_PKEY_get_raw_public_key(pkey(key_.get()), bytes, &length);
    return PublicKey(wrap(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes, length)));
}

std::string jwt_sign(const nlohmann::json& claims, const KeyPair& key, std::string kid) {
    nlohmann::json header{{"alg", "EdDSA"}, {"typ", "JWT"}};
    if (!kid.empty()) header["kid"] = kid;
    // The signature covers this exact encoded text, so it must be appended to the same string and
    // not to a second dump of the JSON.
    std::string input = base64url_encode(header.dump()) + "." + base64url_encode(claims.dump());
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The digest stays null because Ed25519 does its own hashing; it also needs the whole message
    // in one EVP_DigestSign call, not in pieces.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, pkey(key.native()));
    EVP_DigestSign(ctx, signature, &length, reinterpret_cast<const unsigned char*>(input.data()), input.size());
    EVP_MD_CTX_free(ctx);
    return input + "." + base64url_encode(std::string_view(reinterpret_cast<char*>(signature), length));
}

// Looks only for the first dot and checks no signature, so nothing from the result may be relied
// on before jwt_verify_signature succeeds.
wz::Result<nlohmann::json> jwt_peek_header(std::string_view token) {
    std::size_t dot = token.find('.');
    if (dot == std::string_view::npos) return wz::failure("token is not three dot-separated parts");
    return decode_json_segment(token.substr(0, dot), "header");
}

wz::Result<nlohmann::json> jwt_verify_signature(std::string_view token, const PublicKey& key) {
    // Bounds the decoding and hashing work before any of it starts.
    if (token.size() > 8192) return wz::failure("token too long");
    std::size_t first = token.find('.');
    // A missing first dot carries npos over to second, so one test below covers tokens with no dot
    // and with one; the second search there refuses a third dot.
    std::size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
        return wz::failure("token is not three dot-separated parts");
    }
    auto header = decode_json_segment(token.substr(0, first), "header");
    if (!header.ok()) return header.error();
    // The algorithm is ours to choose, not the token's.
    auto alg = header->find("alg");
    if (alg == header->end() || !alg->is_string() || alg->get<std::string>() != "EdDSA") {
        return wz::failure("token algorithm is not EdDSA");
    }
    // "crit" lists extensions a verifier must understand or else refuse the token. None are
    // handled here, so its presence is enough to refuse.
    if (header->contains("crit")) return wz::failure("token has critical header extensions");

    auto signature = base64url_decode(token.substr(second + 1));
    // An Ed25519 signature is 64 bytes long.
    if (!signature.ok() || signature->size() != 64) return wz::failure("token signature is malformed");
    // Header, first dot and payload exactly as received. Decoding and dumping the JSON again could
    // change its bytes and break a good signature.
    std::string_view input = token.substr(0, second);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool valid = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey(key.native())) == 1 &&
                 EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                                  reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!valid) return wz::failure("token signature does not verify");

    // The payload is parsed only once the signature holds. For "aa.bbb.cc" first is 2 and second
    // is 6, so this takes 3 characters from position 3: "bbb".
    return decode_json_segment(token.substr(first + 1, second - first - 1), "payload");
}

wz::Status jwt_check_claims(const nlohmann::json& c, const JwtExpectations& expect) {
    // Gives nullopt both for a missing claim and for an unusable one, so callers that must tell
    // them apart also ask contains. Fractions are cut off towards zero.
    auto number = [&](const char* name) -> std::optional<std::int64_t> {
        auto it = c.find(name);
        if (it == c.end() || !it->is_number()) return std::nullopt;
        double v = it->get<double>();
        // Beyond this a cast is undefined; no real time is that far out.
        if (!(v > -1e15 && v < 1e15)) return std::nullopt;
        return static_cast<std::int64_t>(v);
    };
    // A claim that is present but unusable is an error. Treated as absent, a bad nbf would be
    // skipped, and so would a bad exp when require_exp is off.
    if (c.contains("exp") && !number("exp")) return wz::failure("token exp is not a usable number");
    if (c.contains("nbf") && !number("nbf")) return wz::failure("token nbf is not a usable number");
    auto exp = number("exp");
    if (exp) {
        // The leeway allows for clocks that differ: with exp 1000 and leeway 30 the token passes
        // at 1030 and fails at 1031.
        if (expect.now_seconds > *exp + expect.leeway_seconds) return wz::failure("token has expired");
    } else if (expect.require_exp) {
        return wz::failure("token has no exp");
    }
    // Zero or less turns off the iat checks altogether.
    if (expect.max_lifetime_seconds > 0) {
        auto iat = number("iat");
        if (!iat) return wz::failure("token has no usable iat");
        if (*iat > expect.now_seconds + expect.leeway_seconds) return wz::failure("token is issued in the future");
        // With a limit of 3600 and leeway 30, exp may lie up to 3630 seconds after iat. A token
        // without exp gets here only when require_exp is off, and then has no lifetime to measure.
        if (exp && *exp - *iat > expect.max_lifetime_seconds + expect.leeway_seconds)
            return wz::failure("token lives longer than tokens are issued for");
    }
    // The leeway works the other way here: nbf 1000 with leeway 30 is accepted from 970 on.
    if (auto nbf = number("nbf"); nbf && expect.now_seconds + expect.leeway_seconds < *nbf) {
        return wz::failure("token is not valid yet");
    }
    if (!expect.issuer.empty()) {
        auto iss = c.find("iss");
        if (iss == c.end() || !iss->is_string() || iss->get<std::string>() != expect.issuer) {
            return wz::failure("token issuer is not accepted");
        }
    }
    if (!expect.audience.empty()) {
        auto aud = c.find("aud");
        // Stays false for a missing aud or one of another type, so an expected audience must be
        // found. In an array one equal string is enough, and entries that are not strings are
        // passed over.
        bool match = false;
        if (aud != c.end() && aud->is_string()) match = aud->get<std::string>() == expect.audience;
        if (aud != c.end() && aud->is_array()) {
            for (const auto& a : *aud) match = match || (a.is_string() && a.get<std::string>() == expect.audience);
        }
        if (!match) return wz::failure("token audience is not accepted");
    }
    return wz::success();
}

// The signature comes first, so claims are judged only for a token that key has signed. A failure
// in either half returns its error and no claims.
wz::Result<nlohmann::json> jwt_verify(std::string_view token, const PublicKey& key, const JwtExpectations& expect) {
    auto claims = jwt_verify_signature(token, key);
    if (!claims.ok()) return claims;
    if (auto checked = jwt_check_claims(claims.value(), expect); !checked.ok()) return checked.error();
    return claims;
}

// Publishes one key in the form from_jwks reads back; a verifier finds it by the same kid that was
// given to jwt_sign.
nlohmann::json jwks_json(const PublicKey& key, std::string_view kid) {
    nlohmann::json k = key.jwk(kid);
    k["alg"] = "EdDSA";
    k["use"] = "sig";
    return nlohmann::json{{"keys", nlohmann::json::array({k})}};
}

}  // namespace wz::server
