// The avatar client: the catalogue, the exact upload it sends, the answers
// that count as failure, its time limit and its silence once its caller is
// gone. Answers arrive in the engine's network step.
#include <gtest/gtest.h>

#include <fstream>

#include "client/app/api/legacyAvatar.h"
#include "tests/api_game/api_fixture.h"
#include "tests/support/temp_dir.h"

namespace wz::app {
namespace {

using namespace testing;

// Runs uploads against the fake transport from a temporary avatars folder. The client is declared
// after the folder and so destroyed before it.
class Avatar : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // The plus sign makes the escaping visible: "t+1" has to appear as "t%2B1" in kUrl.
        store->session.setValue("token", std::string("t+1"));
        std::filesystem::create_directories(dir.path() / "avatars" / "ai");
        // The length of 10 is given because the bytes include a NUL, which would otherwise end the
        // string early. Binary mode keeps the line ends as they are, and the temporary stream
        // closes, and so flushes, at the end of the statement.
        std::ofstream(dir.path() / "avatars" / "ai" / "001-dog.png.txt", std::ios::binary)
            << std::string("\x89PNG\r\n\x1a\n\0\xff", 10);
        avatar = std::make_unique<LegacyAvatar>(http, *engine, store->session, "https://legacy.test", dir.path());
    }
    // Starts an upload whose result lands in `results`.
    void upload(const std::string& file, engine::Lifetime::Watch owner = engine::Lifetime::app()) {
        // The default owner is the app's lifetime; only the test of a departed caller passes its
        // own watch.
        avatar->update(file, std::move(owner), [this](bool ok) { results.push_back(ok); });
    }
    const std::string kUrl = "https://legacy.test/api/avatar?access_token=t%2B1";
    const std::string kDog = "avatars/ai/001-dog.png.txt";
    wz::test::TempDir dir;
    std::unique_ptr<LegacyAvatar> avatar;
    std::vector<bool> results;
};

// Pins chosen positions as well as the count, so reordering the catalogue fails here. The pictures
// are looked up in the real resources, as the temporary folder holds just one.
TEST_F(Avatar, CatalogueOrderAndRequirements) {
    auto list = avatar->list();
    ASSERT_EQ(list.size(), 24u);
    EXPECT_EQ(list[0].filename, "avatars/002-android.png.txt");
    EXPECT_EQ(list[0].requirements.platform, "android");
    EXPECT_EQ(list[1].requirements.platform, "ios");
    EXPECT_FALSE(list[2].requirements.platform || list[2].requirements.minFour || list[2].requirements.royale);
    EXPECT_EQ(list[10].filename, "avatars/011-astronaut.png.txt");
    EXPECT_EQ(list[10].requirements.minFour, 20);
    EXPECT_EQ(list[10].requirements.minWord, 10);
    EXPECT_EQ(list[15].filename, "avatars/emotions/004-boy-hero.png.txt");
    EXPECT_EQ(list[20].requirements.royale, 300);
    EXPECT_EQ(list[23].filename, "avatars/ai/008-panda.png.txt");
    EXPECT_EQ(list[23].requirements.royale, 200);
    // Every catalogue picture ships with the app.
    for (const auto& e : list) EXPECT_TRUE(std::filesystem::exists(WZ_RESOURCES_DIR "/" + e.filename)) << e.filename;
}

TEST_F(Avatar, UploadSendsTheMultipartBodyByteForByte) {
    http.respond("POST", kUrl, answer(200, "ignored"));
    // Leaves the clock half a second past a whole one. The boundary expected below ends in whole
    // seconds, so the fraction must not show in it.
    clock.advance_ms(2500);
    upload(kDog);
    EXPECT_TRUE(results.empty()) << "the answer comes in a later frame";
    run_ms(20);
    EXPECT_EQ(results, std::vector<bool>{true});
    ASSERT_EQ(http.requests().size(), 1u);
    const auto& r = http.requests()[0];
    EXPECT_EQ(r.request.method, "POST");
    const std::string boundary = "----Boundary1760000002";
    // The body ends right after the closing "--", with no line break, and Content-Length counts
    // the framing as well as the 10 picture bytes.
    const std::string body = "--" + boundary + "\r\n" +
                             "Content-Disposition: form-data; name=\"avatar\"; filename=\"avatars/ai/001-dog.png.txt\"\r\n"
                             "Content-Type: image/png\r\n\r\n" +
                             std::string("\x89PNG\r\n\x1a\n\0\xff", 10) + "\r\n--" + boundary + "--";
    EXPECT_EQ(r.request.body, body);
    EXPECT_EQ(platform::header_value(r.request.headers, "Content-Type"), "multipart/form-data; boundary=" + boundary);
    EXPECT_EQ(platform::header_value(r.request.headers, "Content-Length"), std::to_string(body.size()));
}

// The file rows are given a 200 on purpose: if such a path were sent after all, the upload would
// succeed and the row would fail.
TEST_F(Avatar, FailuresReturnFalseWithTheirConsoleLine) {
    struct Case {
        const char* name;
        std::string file;
        platform::HttpResponse response;
        std::string line_start;
        bool sent;
    } cases[] = {
        {"refused token", kDog, answer(401), "Błąd podczas przesyłania. Kod: 401", true},
        {"no network", kDog, transport_failure("Could not resolve"),
         "Błąd podczas przesyłania. Kod: Could not resolve", true},
        {"missing file", "avatars/ai/002-cat.png.txt", answer(200), "Błąd otwarcia pliku: ", false},
        {"outside the avatars", "avatars/../../secret.png", answer(200), "Błąd otwarcia pliku:", false},
        {"absolute path", "/etc/passwd", answer(200), "Błąd otwarcia pliku:", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        console.clear();
        // Recorded requests pile up over the rows, so each row counts only its own.
        const std::size_t before = http.requests().size();
        http.set_handler([&](const platform::HttpRequest&) {
            return std::optional<platform::FakeHttpClient::Answer>(platform::FakeHttpClient::Answer{c.response, 0});
        });
        results.clear();
        upload(c.file);
        run_ms(20);
        EXPECT_EQ(results, std::vector<bool>{false});
        EXPECT_EQ(http.requests().size() - before, c.sent ? 1u : 0u);
        ASSERT_EQ(console.size(), 1u);
        // Only the start of the line is compared; what follows it is left open.
        EXPECT_EQ(console[0].rfind(c.line_start, 0), 0u) << console[0];
    }
}

// The request is never answered, so only the client's own limit can end it. The two steps bracket
// that limit: still pending 100 ms before it, failed by 100 ms after.
TEST_F(Avatar, AnUnansweredUploadFailsAtItsLimitWhileFramesRun) {
    http.respond("POST", kUrl, answer(200), platform::FakeHttpClient::kNever);
    upload(kDog);
    const int polls = http.polls();
    run_ms(kAvatarUploadTimeoutMs - 100);
    // At 60 polls a second, 800 polls take about 13.3 seconds, so a wait that blocked the frames
    // would fall short.
    EXPECT_GT(http.polls() - polls, 800) << "frames kept running";
    EXPECT_TRUE(results.empty());
    run_ms(200);
    EXPECT_EQ(results, std::vector<bool>{false});
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].rfind("Błąd podczas przesyłania. Kod: ", 0), 0u) << console[0];
    // The client must also drop the request itself, not just report the failure.
    EXPECT_TRUE(http.requests()[0].cancelled);
    // A late answer changes nothing.
    http.complete(http.requests()[0].id, answer(200));
    run_ms(20);
    EXPECT_EQ(results.size(), 1u);
}

// Covers both ways an upload can end, by an answer and by the time limit; neither may call back
// once the owner is gone.
TEST_F(Avatar, NothingReachesACallerThatIsGone) {
    for (int delay : {3, platform::FakeHttpClient::kNever}) {
        SCOPED_TRACE(delay > 0 ? "answer after the caller left" : "limit after the caller left");
        http.set_handler([delay](const platform::HttpRequest&) {
            return std::optional<platform::FakeHttpClient::Answer>({answer(200), delay});
        });
        auto caller = std::make_unique<engine::Lifetime>();
        upload(kDog, caller->watch());
        // Ends the caller after the upload has started but before any frame has run, so the result
        // is still outstanding.
        caller.reset();
        // Runs past the limit in both cases, so an unwanted callback would have had its chance to
        // fire.
        run_ms(kAvatarUploadTimeoutMs + 100);
        EXPECT_TRUE(results.empty());
    }
}

}  // namespace
}  // namespace wz::app
