#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "server/core/auth/jwt.h"
#include "server/core/auth/password.h"
#include "server/core/auth/rate_limiter.h"
#include "server/core/auth/revocations.h"
#include "server/core/auth/tokens.h"
#include "tests/server/support/test_data_dir.h"

using namespace wz::server;
using nlohmann::json;

namespace {

// Seconds, the unit of the token time claims. Claims and expectations both derive from it, so the
// results don't depend on when the test runs.
constexpr std::int64_t kNow = 1766480000;

class JwtTest : public ::testing::Test {
protected:
    KeyPair key = KeyPair::generate().value();
    KeyPair other = KeyPair::generate().value();
    JwtExpectations expect{"wyrazomat-legacy", "wyrazomat-royale", kNow, 30, true, 7200};
    json claims{{"sub", "42"}, {"iss", "wyrazomat-legacy"}, {"aud", "wyrazomat-royale"},
                {"iat", kNow}, {"exp", kNow + 3600}};

    // Splits on the first two dots. For "h.p.s" a is 1 and b is 3, so part 1 is substr(2, 1), "p".
    // The token must hold two dots; index 2 returns all that follows the second one.
    static std::string part(const std::string& token, int i) {
        std::size_t a = token.find('.'), b = token.find('.', a + 1);
        return i == 0 ? token.substr(0, a) : i == 1 ? token.substr(a + 1, b - a - 1) : token.substr(b + 1);
    }
    // Keeps the old payload and signature, so the signature no longer covers the new header. Rows
    // that expect "not EdDSA" therefore also show that the algorithm is judged before the
    // signature.
    static std::string with_header(const std::string& token, const json& header) {
        return base64url_encode(header.dump()) + "." + part(token, 1) + "." + part(token, 2);
    }
};

TEST_F(JwtTest, RoundTripThroughPemAndJwk) {
    std::string token = jwt_sign(claims, key, "k1");
    auto header = jwt_peek_header(token);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ((*header)["alg"], "EdDSA");
    EXPECT_EQ((*header)["kid"], "k1");

    auto from_pem = PublicKey::from_pem(key.public_key().pem());
    ASSERT_TRUE(from_pem.ok()) << from_pem.error().message;
    auto verified = jwt_verify(token, from_pem.value(), expect);
    ASSERT_TRUE(verified.ok()) << verified.error().message;
    EXPECT_EQ((*verified)["sub"], "42");

    json jwks = jwks_json(key.public_key(), "k1");
    EXPECT_EQ(jwks["keys"][0]["kty"], "OKP");
    EXPECT_EQ(jwks["keys"][0]["alg"], "EdDSA");
    auto from_jwks = PublicKey::from_jwks(jwks, "k1");
    ASSERT_TRUE(from_jwks.ok()) << from_jwks.error().message;
    EXPECT_EQ(from_jwks->raw(), key.public_key().raw());
    EXPECT_TRUE(jwt_verify(token, from_jwks.value(), expect).ok());
    // An unknown key id must fail, not fall back to the only key in the set.
    EXPECT_FALSE(PublicKey::from_jwks(jwks, "other").ok());

    // The other direction: the reloaded private key signs and the original public key verifies, so
    // the PEM text carried the whole pair.
    auto reloaded = KeyPair::from_pem(key.private_pem());
    ASSERT_TRUE(reloaded.ok());
    EXPECT_TRUE(jwt_verify(jwt_sign(claims, reloaded.value()), key.public_key(), expect).ok());
}

TEST_F(JwtTest, Rejections) {
    std::string good = jwt_sign(claims, key);
    PublicKey pub = key.public_key();
    std::string pub_pem = pub.pem();

    // An HS256 token "signed" with the public key as HMAC secret: the classic confusion.
    std::string hs_input = base64url_encode(json{{"alg", "HS256"}, {"typ", "JWT"}}.dump()) + "." + part(good, 1);
    unsigned char mac[32];
    unsigned int mac_len = 0;
    HMAC(EVP_sha256(), pub_pem.data(), static_cast<int>(pub_pem.size()),
         reinterpret_cast<const unsigned char*>(hs_input.data()), hs_input.size(), mac, &mac_len);
    std::string hs256 = hs_input + "." + base64url_encode(std::string(reinterpret_cast<char*>(mac), mac_len));

    auto signed_with = [&](json c) { return jwt_sign(c, key); };
    json expired = claims, not_yet = claims, wrong_aud = claims, wrong_iss = claims, no_exp = claims, aud_list = claims;
    expired["exp"] = kNow - 31;
    not_yet["nbf"] = kNow + 31;
    wrong_aud["aud"] = "someone-else";
    wrong_iss["iss"] = "someone-else";
    no_exp.erase("exp");
    aud_list["aud"] = json::array({"x", "y"});
    json tampered = claims;
    tampered["sub"] = "1";
    json long_lived = claims, no_iat = claims, future_iat = claims;
    long_lived["exp"] = kNow + 7200 + 31;
    no_iat.erase("iat");
    future_iat["iat"] = kNow + 31;
    future_iat["exp"] = kNow + 3600;

    struct Row {
        const char* name;
        std::string token;
        const char* error_has;
    } rows[] = {
        {"alg none, empty signature", with_header(good, {{"alg", "none"}}).substr(0, good.rfind('.') + 1), "not EdDSA"},
        {"alg none keeping the signature", with_header(good, {{"alg", "none"}}), "not EdDSA"},
        {"alg HS256 keyed with the public key", hs256, "not EdDSA"},
        {"alg RS256", with_header(good, {{"alg", "RS256"}}), "not EdDSA"},
        {"alg missing", with_header(good, {{"typ", "JWT"}}), "not EdDSA"},
        {"alg case changed", with_header(good, {{"alg", "eddsa"}}), "not EdDSA"},
        {"crit header", with_header(good, {{"alg", "EdDSA"}, {"crit", {"exp"}}}), "critical"},
        {"signed by another key", jwt_sign(claims, other), "does not verify"},
        {"tampered payload", part(good, 0) + "." + base64url_encode(tampered.dump()) + "." + part(good, 2),
         "does not verify"},
        {"expired beyond leeway", signed_with(expired), "expired"},
        {"not valid yet beyond leeway", signed_with(not_yet), "not valid yet"},
        {"wrong audience", signed_with(wrong_aud), "audience"},
        {"audience list without ours", signed_with(aud_list), "audience"},
        {"wrong issuer", signed_with(wrong_iss), "issuer"},
        {"no exp", signed_with(no_exp), "no exp"},
        {"exp beyond the issued lifetime", signed_with(long_lived), "lives longer"},
        {"no iat", signed_with(no_iat), "no usable iat"},
        {"iat ahead of now", signed_with(future_iat), "future"},
        {"two parts", part(good, 0) + "." + part(good, 1), "three"},
        {"four parts", good + ".x", "three"},
        {"empty", "", "three"},
        {"header not base64url", "!!!." + part(good, 1) + "." + part(good, 2), "header"},
        {"header not JSON", base64url_encode("nope") + "." + part(good, 1) + "." + part(good, 2), "header"},
        {"short signature", part(good, 0) + "." + part(good, 1) + "." + base64url_encode("abc"), "signature"},
    };
    for (const auto& row : rows) {
        auto r = jwt_verify(row.token, pub, expect);
        ASSERT_FALSE(r.ok()) << row.name;
        EXPECT_NE(r.error().message.find(row.error_has), std::string::npos) << row.name << ": " << r.error().message;
    }

    // Inside the leeway both ends still pass; an audience list with ours passes.
    json edge = claims;
    edge["exp"] = kNow - 30;
    edge["nbf"] = kNow + 30;
    edge["aud"] = json::array({"x", "wyrazomat-royale"});
    EXPECT_TRUE(jwt_verify(signed_with(edge), pub, expect).ok());
    json longest = claims;
    longest["iat"] = kNow + 30;
    longest["exp"] = kNow + 30 + 7200 + 30;
    EXPECT_TRUE(jwt_verify(signed_with(longest), pub, expect).ok()) << "the whole lifetime, within the leeway";
}

TEST_F(JwtTest, KeyLoadingRejectsOtherKinds) {
    EXPECT_FALSE(PublicKey::from_pem("not a key").ok());
    EXPECT_FALSE(KeyPair::from_pem(key.public_key().pem()).ok()) << "a public key is not a key pair";
    EXPECT_FALSE(PublicKey::from_jwk({{"kty", "RSA"}, {"n", "x"}, {"e", "AQAB"}}).ok());
    // "AAAA" decodes to 3 bytes, while an Ed25519 public key has 32.
    EXPECT_FALSE(PublicKey::from_jwk({{"kty", "OKP"}, {"crv", "Ed25519"}, {"x", "AAAA"}}).ok()) << "short x";
    json jwk = key.public_key().jwk();
    // The key material stays valid; only the declared algorithm contradicts it, and that is enough
    // for a refusal.
    jwk["alg"] = "HS256";
    EXPECT_FALSE(PublicKey::from_jwk(jwk).ok());
    // A well-formed RSA public key is refused: only Ed25519 is accepted.
    EVP_PKEY* rsa_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(1024));
    ASSERT_NE(rsa_key, nullptr);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, rsa_key);
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    // BIO_get_mem_data points into the BIO's own buffer, so the text must be copied before
    // BIO_free.
    std::string rsa_pem(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    EVP_PKEY_free(rsa_key);
    auto rsa = PublicKey::from_pem(rsa_pem);
    ASSERT_FALSE(rsa.ok());
    EXPECT_NE(rsa.error().message.find("not Ed25519"), std::string::npos) << rsa.error().message;
}

TEST(Base64UrlTest, RoundTripAndStrictness) {
    // Lengths 0 to 6 cover each remainder modulo 3. The last string passes its length explicitly
    // because it contains a zero byte.
    for (const std::string& s : std::vector<std::string>{"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\xff\xfe\x00", 3)}) {
        auto back = base64url_decode(base64url_encode(s));
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value(), s);
    }
    // The 16 bits split into 111110, 111111 and 1111 padded with 00, that is 62, 63 and 60, which
    // give "-", "_" and "8". The first two are where this alphabet differs from the standard one.
    EXPECT_EQ(base64url_encode("\xfb\xff"), "-_8");
    EXPECT_FALSE(base64url_decode("Zm9v=").ok()) << "padding";
    EXPECT_FALSE(base64url_decode("Zm+v").ok()) << "standard alphabet";
    EXPECT_FALSE(base64url_decode("Z").ok()) << "impossible length";
    // Two characters carry 12 bits, of which 8 are data. "Zg" is the encoding of "f"; "Zh" sets
    // one of the 4 spare bits, so accepting it would give one value two spellings.
    EXPECT_FALSE(base64url_decode("Zh").ok()) << "non-zero leftover bits";
}

TEST(TokensTest, RandomTokensAndDigests) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string t = random_token_hex();
        ASSERT_EQ(t.size(), 64u);
        ASSERT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_TRUE(seen.insert(t).second) << "repeated token";
    }
    // 32 bytes are 256 bits, which need 43 characters of 6 bits without padding; the hex form
    // needs 64.
    EXPECT_EQ(random_token_base64url().size(), 43u);
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(token_digest("abc"), sha256_hex("abc"));
    EXPECT_EQ(hmac_sha256_hex("key", "The quick brown fox jumps over the lazy dog"),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
    EXPECT_TRUE(constant_time_equal("abc", "abc"));
    EXPECT_FALSE(constant_time_equal("abc", "abd"));
    EXPECT_FALSE(constant_time_equal("abc", "abcd"));
    EXPECT_TRUE(constant_time_equal("", ""));
}

TEST(PasswordTest, HashVerifyAndForeignHashes) {
    auto hash = hash_password("Zażółć gęślą", kTestPasswordCost);
    ASSERT_TRUE(hash.ok()) << hash.error().message;
    // rfind with position 0 can match only at the start, so this is a prefix test. The cost
    // parameters are part of the stored text.
    EXPECT_EQ(hash->rfind("$argon2id$v=19$m=64,t=1,p=1$", 0), 0u) << *hash;
    EXPECT_TRUE(verify_password("Zażółć gęślą", *hash));
    // Differs from the right password only in the case of the first letter.
    EXPECT_FALSE(verify_password("zażółć gęślą", *hash));
    EXPECT_FALSE(verify_password("", *hash));
    auto again = hash_password("Zażółć gęślą", kTestPasswordCost);
    ASSERT_TRUE(again.ok());
    // Equal passwords give different texts, so stored hashes can't be compared with each other;
    // checking has to go through verify_password.
    EXPECT_NE(*again, *hash) << "salted";
    std::string argon2i = *hash;
    // "$argon2id$" is 10 characters long. Only the variant name changes, so the refusal comes from
    // the variant and not from a damaged hash.
    argon2i.replace(0, 10, "$argon2i$");
    EXPECT_FALSE(verify_password("Zażółć gęślą", argon2i));
    EXPECT_FALSE(verify_password("x", "plain text"));
    EXPECT_FALSE(verify_password("x", ""));
}

TEST(RateLimiterTest, GrowingLockOnInjectedClock) {
    std::int64_t now = 0;
    SignInRateLimiter limiter(RateLimiterOptions{3, 1000, 2.0, 5000, 60000, 1000}, [&] { return now; });
    const std::string a = "203.0.113.5", b = "198.51.100.7";
    // Each attempt is at another account, so only the address's count grows.
    int n = 0;
    auto guess = [&](const std::string& address) { return limiter.admit(address, "victim" + std::to_string(++n) + "@x.pl"); };
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(guess(a)) << "free failure " << i;
    EXPECT_FALSE(guess(a)) << "the 4th is still checked, and locks for 1 s";
    EXPECT_EQ(guess(a), 1);
    EXPECT_FALSE(guess(b)) << "other addresses are untouched";
    now += 999;
    EXPECT_EQ(guess(a), 1) << "rounded up, and a refused attempt counts nothing";
    now += 1;
    EXPECT_FALSE(guess(a));  // 5th: 2 s
    EXPECT_EQ(guess(a), 2);
    now += 2000;
    EXPECT_FALSE(guess(a));  // 6th: 4 s
    EXPECT_EQ(guess(a), 4);
    now += 4000;
    EXPECT_FALSE(guess(a));  // 7th: 8 s capped at 5
    EXPECT_EQ(guess(a), 5);
    now += 5000 + 60000;
    EXPECT_FALSE(guess(a));
    EXPECT_FALSE(guess(a)) << "a quiet hour starts the count over";

    Response r = SignInRateLimiter::too_many_attempts(7);
    EXPECT_EQ(r.status, 429);
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.headers[0], (std::pair<std::string, std::string>{"Retry-After", "7"}));
}

// Ways around a count of failures, each on a fresh limiter with two free
// failures: at most three guesses at the victim may be checked.
TEST(RateLimiterTest, NoWayAroundTheCount) {
    struct Attempt {
        std::string address, account;
        bool right = false;  // the password is right
    };
    auto wrong = [](std::string address, std::string account) { return Attempt{address, account, false}; };
    auto right = [](std::string address, std::string account) { return Attempt{address, account, true}; };
    std::vector<Attempt> own_success_between;
    for (int i = 0; i < 10; ++i) {
        own_success_between.push_back(wrong("10.0.0.1", "victim"));
        own_success_between.push_back(right("10.0.0.1", "own"));
    }
    std::vector<Attempt> many_addresses;
    for (int i = 0; i < 10; ++i) many_addresses.push_back(wrong("10.0.1." + std::to_string(i), "victim"));
    std::vector<Attempt> success_elsewhere_between;
    for (int i = 0; i < 10; ++i) {
        success_elsewhere_between.push_back(wrong("10.0.2." + std::to_string(i), "victim"));
        success_elsewhere_between.push_back(right("10.0.3." + std::to_string(i), "own" + std::to_string(i)));
    }
    std::vector<Attempt> many_accounts;
    for (int i = 0; i < 10; ++i) many_accounts.push_back(wrong("10.0.4.1", "victim" + std::to_string(i)));
    struct Row {
        const char* name;
        std::vector<Attempt> attempts;
        int most_checked;  // wrong guesses let through
    } rows[] = {
        {"own success between guesses", own_success_between, 3},
        {"one guess from each of many addresses", many_addresses, 3},
        {"successes from other addresses between guesses", success_elsewhere_between, 3},
        {"one address, guesses at many accounts", many_accounts, 3},
    };
    for (const auto& row : rows) {
        SignInRateLimiter limiter(RateLimiterOptions{2, 60000, 2.0, 600000, 3600000, 1000}, [] { return 0; });
        int checked = 0;
        for (const auto& attempt : row.attempts) {
            if (limiter.admit(attempt.address, attempt.account)) continue;
            if (attempt.right) limiter.succeeded(attempt.address, attempt.account);
            else ++checked;
        }
        EXPECT_EQ(checked, row.most_checked) << row.name;
    }
}

TEST(RateLimiterTest, SuccessTakesBackOnlyItsOwnAttempt) {
    SignInRateLimiter limiter(RateLimiterOptions{2, 60000, 2.0, 600000, 3600000, 1000}, [] { return 0; });
    // The owner mistypes twice, then gets in with the attempt that would have
    // locked: the account starts over, the address keeps two failures, unlocked.
    EXPECT_FALSE(limiter.admit("10.0.0.1", "ola@x.pl"));
    EXPECT_FALSE(limiter.admit("10.0.0.1", "ola@x.pl"));
    EXPECT_FALSE(limiter.admit("10.0.0.1", "ola@x.pl"));
    limiter.succeeded("10.0.0.1", "ola@x.pl");
    EXPECT_FALSE(limiter.admit("10.0.0.2", "ola@x.pl"));
    EXPECT_FALSE(limiter.admit("10.0.0.2", "ola@x.pl")) << "the account's failures were forgotten";
    EXPECT_FALSE(limiter.admit("10.0.0.1", "jan@x.pl")) << "the address's third failure is checked, and locks";
    EXPECT_TRUE(limiter.admit("10.0.0.1", "ola@x.pl"));
    EXPECT_FALSE(limiter.admit("10.0.0.3", "jan@x.pl")) << "jan has one failure";
}

TEST(RateLimiterTest, ConcurrentGuessesAreCountedBeforeTheyAreChecked) {
    SignInRateLimiter limiter(RateLimiterOptions{5, 60000, 2.0, 600000, 3600000, 1000});
    std::atomic<int> admitted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 60; ++i) {
        threads.emplace_back([&] {
            if (!limiter.admit("10.0.0.1", "victim@x.pl")) admitted.fetch_add(1);
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(admitted.load(), 6) << "five free guesses and the one that locks";
}

TEST(RateLimiterTest, MemoryStaysBoundedUnderManyAddresses) {
    std::int64_t now = 0;
    SignInRateLimiter limiter(RateLimiterOptions{0, 100000, 2.0, 100000, 3600000, 100}, [&] { return now; });
    for (int i = 0; i < 1000; ++i) {
        ++now;
        limiter.admit("10.0.0." + std::to_string(i), "user" + std::to_string(i));
    }
    // The newest addresses and accounts are still tracked, the oldest were dropped.
    EXPECT_TRUE(limiter.admit("10.0.0.999", "someone"));
    EXPECT_TRUE(limiter.admit("10.0.1.1", "user999"));
    EXPECT_FALSE(limiter.admit("10.0.0.0", "user0"));
}

// Two processes in practice: the issuer writes the file, a verifier reads it.
TEST(RevocationListTest, ReachesAnotherReaderOfTheFile) {
    auto dir = wz::test::TestDataDir::create();
    ASSERT_TRUE(dir.ok()) << dir.error().message;
    const auto file = dir->path() / "revoked.db";
    auto issuer = RevocationList::open(file);
    auto reader = RevocationList::open(file);
    ASSERT_TRUE(issuer.ok() && reader.ok());
    RevocationList& in = *issuer.value();
    RevocationList& out = *reader.value();
    using Subjects = std::vector<std::string>;

    ASSERT_TRUE(in.revoke("42", 1000).ok());
    EXPECT_FALSE(out.revoked("42", 1000)) << "not before the reader looks";
    EXPECT_EQ(out.refresh(0).value(), Subjects{"42"});
    EXPECT_EQ(out.refresh(0).value(), Subjects{}) << "nothing new";
    struct Row {
        const char* subject;
        std::int64_t issued_at;
        bool revoked;
    } rows[] = {{"42", 999, true}, {"42", 1000, true}, {"42", 1001, false}, {"43", 999, false}};
    for (const auto& row : rows)
        EXPECT_EQ(out.revoked(row.subject, row.issued_at), row.revoked) << row.subject << " issued at " << row.issued_at;

    // Pruning keeps the newest row, so numbering never starts over below
    // what the reader has seen and a later revocation still reaches it.
    ASSERT_TRUE(in.revoke("44", 2000).ok());
    EXPECT_EQ(out.refresh(0).value(), Subjects{"44"});
    ASSERT_TRUE(in.prune(3000).ok());
    ASSERT_TRUE(in.revoke("45", 3000).ok());
    EXPECT_EQ(out.refresh(0).value(), Subjects{"45"});

    // Revocations older than the longest token life are forgotten.
    EXPECT_EQ(out.refresh(2500).value(), Subjects{});
    EXPECT_FALSE(out.revoked("44", 1));
    EXPECT_TRUE(out.revoked("45", 1));
    auto late = RevocationList::open(file);
    ASSERT_TRUE(late.ok());
    EXPECT_EQ(late.value()->refresh(2500).value(), Subjects{"45"}) << "a reader started later takes in what is stored";
}

}  // namespace
