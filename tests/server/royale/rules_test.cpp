// Pure rules of the royale server: the calendar of the rankings, the banner
// message of a score report, players read from token claims and the token check.
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "server/royale/identity.h"
#include "server/royale/place_message.h"
#include "server/royale/ranking_period.h"
#include "tests/support/temp_dir.h"

namespace wz::royale {
namespace {

// Turns UTC text into milliseconds since 1970: "1970-01-01T00:01:00Z" gives 60000. timegm reads
// the fields as UTC, whereas mktime would shift them by the zone of the machine running the tests.
// Text that doesn't parse fails the test, but the function still returns a number.
std::int64_t utc_ms(const char* iso) {
    std::tm tm{};
    EXPECT_NE(strptime(iso, "%Y-%m-%dT%H:%M:%SZ", &tm), nullptr) << iso;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

// The bounds are written as UTC instants of Warsaw midnights: 23:00Z of the day before in winter
// (UTC+1), 22:00Z in summer (UTC+2).
TEST(RankingCalendar, PeriodsFollowWarsawLocalTime) {
    struct Row {
        const char* name;
        const char* now;
        RankingPeriod period;
        // A span ends at the instant the next one starts: the day just before local midnight ends
        // at 2026-01-31T23:00:00Z, where the day just after it begins.
        const char* begin;
        const char* end;
    };
    // Rows that cross a clock change catch arithmetic with fixed 24-hour days. From
    // 2026-03-28T23:00Z to 2026-03-29T22:00Z is 23 hours, and October starts at 22:00Z but ends at
    // 23:00Z, one hour longer than 31 plain days.
    const Row rows[] = {
        // 00:30 on Sunday 1 February in Warsaw is still 31 January in UTC.
        {"day just after local midnight", "2026-01-31T23:30:00Z", RankingPeriod::day, "2026-01-31T23:00:00Z", "2026-02-01T23:00:00Z"},
        {"day just before local midnight", "2026-01-31T22:30:00Z", RankingPeriod::day, "2026-01-30T23:00:00Z", "2026-01-31T23:00:00Z"},
        {"month just after local midnight", "2026-01-31T23:30:00Z", RankingPeriod::month, "2026-01-31T23:00:00Z", "2026-02-28T23:00:00Z"},
        {"month just before local midnight", "2026-01-31T22:30:00Z", RankingPeriod::month, "2025-12-31T23:00:00Z", "2026-01-31T23:00:00Z"},
        {"week on a Sunday starts the Monday before", "2026-01-31T23:30:00Z", RankingPeriod::week, "2026-01-25T23:00:00Z", "2026-02-01T23:00:00Z"},
        {"week on a Monday starts that day", "2026-01-25T23:00:00Z", RankingPeriod::week, "2026-01-25T23:00:00Z", "2026-02-01T23:00:00Z"},
        {"summer day is UTC+2", "2026-07-15T22:30:00Z", RankingPeriod::day, "2026-07-15T22:00:00Z", "2026-07-16T22:00:00Z"},
        {"the spring-forward day has 23 hours", "2026-03-29T12:00:00Z", RankingPeriod::day, "2026-03-28T23:00:00Z", "2026-03-29T22:00:00Z"},
        {"week across the spring change", "2026-03-29T12:00:00Z", RankingPeriod::week, "2026-03-22T23:00:00Z", "2026-03-29T22:00:00Z"},
        {"month across the autumn change", "2026-10-15T12:00:00Z", RankingPeriod::month, "2026-09-30T22:00:00Z", "2026-10-31T23:00:00Z"},
        {"year end", "2026-12-31T23:00:00Z", RankingPeriod::month, "2026-12-31T23:00:00Z", "2027-01-31T23:00:00Z"},
    };
    auto calendar = RankingCalendar::create("Europe/Warsaw");
    ASSERT_TRUE(calendar.ok());
    for (const auto& row : rows) {
        auto span = calendar->span(row.period, utc_ms(row.now));
        EXPECT_EQ(span.begin_ms, utc_ms(row.begin)) << row.name;
        EXPECT_EQ(span.end_ms, utc_ms(row.end)) << row.name;
    }
}

TEST(RankingCalendar, RefusesUnknownZonesAndParsesPeriods) {
    EXPECT_FALSE(RankingCalendar::create("Europe/Atlantis").ok());
    EXPECT_FALSE(RankingCalendar::create("").ok());
    EXPECT_TRUE(RankingCalendar::create("UTC").ok());
    EXPECT_EQ(parse_ranking_period("1"), RankingPeriod::day);
    EXPECT_EQ(parse_ranking_period("2"), RankingPeriod::week);
    EXPECT_EQ(parse_ranking_period("3"), RankingPeriod::month);
    // The codes are matched as whole texts: a lenient number parser would take "01" and "1 " as 1,
    // but both must be refused, as must the neighbours 0 and 4.
    for (const char* bad : {"0", "4", "", "01", "1 ", "x"}) EXPECT_FALSE(parse_ranking_period(bad)) << bad;
}

// A lower number is the better place, so 2 after 5 is a rise and 6 after 2 a fall. A previous
// place of 0 stands for none yet: 3 after 0 just states the place. First place has its own texts,
// and 1 after 4 reads the same as 1 after 0; only 1 after 1 differs.
TEST(PlaceMessage, ReactsToTheChangeOfPlace) {
    struct Row {
        int place, previous;
        const char* text;
    };
    const Row rows[] = {
        {3, 0, "Jesteś na 3. miejscu"},  {1, 0, "Prowadzisz!"},        {1, 4, "Prowadzisz!"},
        {1, 1, "Utrzymujesz prowadzenie!"}, {2, 5, "Awans na 2. miejsce!"}, {6, 2, "Spadek na 6. miejsce"},
        {4, 4, "Trzymasz 4. miejsce"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(place_message(row.place, row.previous), row.text) << row.place << " after " << row.previous;
}

TEST(PlayerFromClaims, ReadsIdNameAndAvatar) {
    auto player = player_from_claims({{"sub", "42"}, {"name", "Żaneta"}, {"avatar", "https://127.0.0.1:8441/a.png"}});
    ASSERT_TRUE(player.ok());
    EXPECT_EQ(player->user_id, "42");
    EXPECT_EQ(player->display_name, "Żaneta");
    EXPECT_EQ(player->avatar, "https://127.0.0.1:8441/a.png");
    // A numeric sub is taken too and becomes its decimal text. This token has neither name nor
    // avatar, so those two claims are optional.
    auto numeric = player_from_claims({{"sub", 7}});
    ASSERT_TRUE(numeric.ok());
    EXPECT_EQ(numeric->user_id, "7");
    // sub is the claim that can't be left out: a name alone isn't enough, and an array is refused
    // rather than turned into text.
    for (const nlohmann::json& bad : {nlohmann::json{{"name", "x"}}, nlohmann::json{{"sub", ""}},
                                      nlohmann::json{{"sub", nlohmann::json::array()}}})
        EXPECT_FALSE(player_from_claims(bad).ok()) << bad.dump();
}

// The signature of a token is checked once per thread; what depends on the
// moment or on other accounts is checked on every request.
TEST(TokenVerifier, RemembersOnlySignaturesThatHeld) {
    // The first pair is the one verifier is built on; the second signs the forged token and later
    // backs a verifier of its own.
    auto key = wz::server::KeyPair::generate();
    auto other_key = wz::server::KeyPair::generate();
    ASSERT_TRUE(key.ok() && other_key.ok());
    const wz::test::TempDir tmp("wz-verifier");
    const auto& dir = tmp.path();
    auto revocations = wz::server::RevocationList::open(dir / "revoked.db");
    ASSERT_TRUE(revocations.ok()) << revocations.error().message;
    TokenRules rules;
    // Time is an argument of verify, so a fixed moment keeps the test independent of the machine's
    // clock.
    const std::int64_t now = 1767000000;
    // Issuer and audience are copied from the rules and the token lasts an hour from now, so a
    // refusal below can only come from the time, the revocation or the key.
    auto token_of = [&](const wz::server::KeyPair& k, const std::string& sub) {
        return jwt_sign({{"sub", sub}, {"iss", rules.issuer}, {"aud", rules.audience}, {"iat", now}, {"exp", now + 3600}},
                        k);
    };
    auto request_with = [](const std::string& token) {
        wz::server::Request r;
        r.headers.emplace_back("authorization", "Bearer " + token);
        return r;
    };
    TokenVerifier verifier(key->public_key(), rules, *revocations.value());
    const auto a = request_with(token_of(*key, "1"));
    ASSERT_TRUE(verifier.verify(a, now).ok());
    // A minute later the token is still within its hour; the count staying at 1 shows that the
    // second call reused the remembered signature.
    ASSERT_TRUE(verifier.verify(a, now + 60).ok());
    EXPECT_EQ(verifier.signature_checks(), 1u);

    // Both moments lie one second outside the allowed window: past exp plus the leeway, then
    // before iat less the leeway. A remembered signature must not skip either check.
    EXPECT_FALSE(verifier.verify(a, now + 3600 + rules.leeway_seconds + 1).ok()) << "expired while remembered";
    EXPECT_FALSE(verifier.verify(a, now - rules.leeway_seconds - 1).ok()) << "issued in the future";
    // The revocation is dated ten seconds after the token's iat and ten before the check at now +
    // 20. That check is well inside the token's hour, and the word "deleted" in the message tells
    // this refusal from an expired token.
    ASSERT_TRUE(revocations.value()->revoke("1", now + 10).ok());
    ASSERT_TRUE(revocations.value()->refresh(0).ok());
    auto revoked = verifier.verify(a, now + 20);
    ASSERT_FALSE(revoked.ok());
    EXPECT_NE(revoked.error().message.find("deleted"), std::string::npos);

    const auto forged = request_with(token_of(*other_key, "2"));
    EXPECT_FALSE(verifier.verify(forged, now).ok());
    EXPECT_FALSE(verifier.verify(forged, now).ok());
    // One check for the first token plus two for the forged one makes 3, so the expired, early and
    // revoked calls above added none.
    EXPECT_EQ(verifier.signature_checks(), 3u) << "a refused signature is checked again every time";

    // Another verifier on this thread never takes the first one's memory.
    TokenVerifier with_other_key(other_key->public_key(), rules, *revocations.value());
    EXPECT_FALSE(with_other_key.verify(request_with(token_of(*key, "3")), now).ok());
    const auto b = request_with(token_of(*key, "3"));
    // verifier accepts b first, so its signature is remembered on this thread; only then does the
    // refusal on the next line show that the memory isn't shared between verifiers.
    ASSERT_TRUE(verifier.verify(b, now).ok());
    EXPECT_FALSE(with_other_key.verify(b, now).ok());
}

// An id becomes a JSON number only where the number gives back the same text. "007" would return
// as 7, and 99999999999999999999 is above the largest unsigned 64-bit value, 18446744073709551615,
// so both stay strings; so does a negative id.
TEST(UserIdJson, NumbersStayNumbers) {
    EXPECT_EQ(user_id_json("42"), nlohmann::json(42));
    EXPECT_EQ(user_id_json("0"), nlohmann::json(0));
    EXPECT_EQ(user_id_json("007"), nlohmann::json("007"));
    EXPECT_EQ(user_id_json("-3"), nlohmann::json("-3"));
    EXPECT_EQ(user_id_json("abc"), nlohmann::json("abc"));
    EXPECT_EQ(user_id_json("99999999999999999999"), nlohmann::json("99999999999999999999"));
}

}  // namespace
}  // namespace wz::royale
