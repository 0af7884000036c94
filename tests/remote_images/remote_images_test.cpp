// showImageFromUrl and its cache: hit, miss, failed and broken downloads, a
// broken cache file, a parent gone before the answer, one download shared by
// several rows; and aspectRatio.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "client/app/helpers/image.h"
#include "client/engine/image.h"
#include "client/platform/curl_http_client.h"
#include "client/platform/fakes/fake_http_client.h"
#include "common/md5.h"
#include "tests/support/app_harness.h"
#include "tests/support/temp_dir.h"
#include "tests/platform/support/tls_test_server.h"

namespace wz::app {
namespace {

namespace fs = std::filesystem;

// Drives RemoteImages through two fixtures that share a temporary directory and one small PNG. One
// puts the curl client in front of a local TLS server, where a download moves on as frames run the
// registered poll. The other uses a fake client that the test polls by hand, so it decides what
// happens between request and answer. Results are read from outside: Image children of the row,
// files in the cache directory, requests counted, lines on the console. The aspectRatio test needs
// only the shared base and PNGs of known size.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A w x h PNG, written by SDL_image so the engine can read it back.
std::string png_bytes(const fs::path& dir, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    // The size is part of the name, so pictures of different sizes do not overwrite each other,
    // and the aspectRatio test can rebuild the name: 200 by 100 gives pic-200x100.png.
    const fs::path file = dir / ("pic-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    return read_all(file);
}

// Looks at direct children only. The pointers are borrowed from the group and last no longer than
// its children do.
std::vector<engine::Image*> images_in(engine::Group& g) {
    std::vector<engine::Image*> out;
    for (const auto& c : g.children())
        if (auto* i = dynamic_cast<engine::Image*>(c.get())) out.push_back(i);
    return out;
}

// The iterator throws when the directory does not exist, so a check that the cache is empty also
// needs the directory to have been created by then.
std::vector<fs::path> files_in(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
    return out;
}

// Counts entries equal to the whole text; a line that merely contains it does not count.
int lines(const std::vector<std::string>& console, const std::string& text) {
    return static_cast<int>(std::count(console.begin(), console.end(), text));
}

class RemoteImagesTest : public testing::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        // Only a path here; the directory is not created. The test picture goes one level up, so
        // it never adds to the files counted in the cache.
        cache = tmp.path() / "cache";
        picture = png_bytes(tmp.path(), 8, 6);
    }
    wz::test::TempDir tmp;
    fs::path cache;
    std::string picture;
};

// The real client against the loopback TLS server.
class OverHttps : public RemoteImagesTest {
protected:
    void SetUp() override {
        RemoteImagesTest::SetUp();
        auto c = wz::test::make_test_certs((tmp.path() / "certs").string());
        ASSERT_TRUE(c.ok()) << c.error().message;
        certs = *c;
        // The handler reads `picture` when a request arrives, so the base SetUp has to fill it
        // first.
        server = std::make_unique<wz::test::TlsTestServer>(
            certs.server_cert, certs.server_key, [this](const wz::test::TlsTestServer::Seen& s) {
                wz::test::TlsTestServer::Reply r;
                if (s.target == "/missing.png") {
                    r.status = 404;
                    r.body = "nie ma";
                } else if (s.target == "/garbage.png") {
                    // Keeps the same default status as the good picture, so this download fails on
                    // its body and not on an HTTP error.
                    r.body = "<html>not a picture</html>";
                } else {
                    r.body = picture;
                    r.headers = {{"Content-Type", "image/png"}};
                }
                return r;
            });
        ASSERT_TRUE(server->ok());
        // The client is given the CA of the test certificates; without it the server's certificate
        // would not verify.
        http = std::make_unique<platform::CurlHttpClient>(platform::CurlOptions{certs.ca_file});
        images = std::make_unique<RemoteImages>(*http, cache);
        // The poll follows the `http` pointer anew on each call, so no frame may run once TearDown
        // has reset it.
        engine->add_network_poll([this] { http->poll(); }, engine::Lifetime::app());
    }
    void TearDown() override {
        // Users go before what they use: the service holds a reference to the client, and the
        // client talks to the server.
        images.reset();
        http.reset();
        server.reset();
        RemoteImagesTest::TearDown();
    }
    // Frames until no download is in flight (real network: bounded by a deadline).
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (images->downloads_in_flight() > 0 && std::chrono::steady_clock::now() < deadline) {
            // Frames run the network poll; the short sleep after them gives the transfer real time
            // to progress between polls.
            frames(engine::Engine::kFrameMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A fatal failure here leaves settle() only; the calling test carries on with its own
        // checks.
        ASSERT_EQ(images->downloads_in_flight(), 0u) << "downloads did not finish";
        frames(400);  // the fade-in
    }
    std::string http_form(const std::string& target) const {
        std::string u = server->url(target);
        return "http" + u.substr(5);
    }

    wz::test::TestCerts certs;
    std::unique_ptr<wz::test::TlsTestServer> server;
    std::unique_ptr<platform::CurlHttpClient> http;
    std::unique_ptr<RemoteImages> images;
};

TEST_F(OverHttps, MissDownloadsOverHttpsThenHitsTheCache) {
    auto& row1 = root().add<engine::Group>();
    images->show(*engine, http_form("/avatar.png"), row1, 40, 50, 24, 30);
    settle();

    // Fatal, because the next line indexes the first request.
    ASSERT_EQ(server->seen().size(), 1u);
    EXPECT_EQ(server->seen()[0].target, "/avatar.png") << "fetched over https from the http: form";
    // The name is the MD5 of the https address even when the http form was asked for, and the
    // ending is .jpg though the bytes are a PNG.
    const fs::path cached = cache / (md5_hex(server->url("/avatar.png")) + ".jpg");
    EXPECT_EQ(images->cache_file(http_form("/avatar.png")), cached);
    EXPECT_EQ(read_all(cached), picture);
    EXPECT_EQ(files_in(cache).size(), 1u) << "no temporary file left";

    auto shown = images_in(row1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->x(), 40);
    EXPECT_EQ(shown[0]->y(), 50);
    EXPECT_EQ(shown[0]->width(), 24);
    EXPECT_EQ(shown[0]->height(), 30);
    EXPECT_DOUBLE_EQ(shown[0]->alpha(), 1);

    auto& row2 = root().add<engine::Group>();
    images->show(*engine, server->url("/avatar.png"), row2, 10, 10, 20, 20);
    // No frame has run since show(), so the picture must have come from the cache within the call
    // itself.
    EXPECT_EQ(images->downloads_in_flight(), 0u);
    ASSERT_EQ(images_in(row2).size(), 1u) << "the https: form shares the cache file";
    EXPECT_DOUBLE_EQ(images_in(row2)[0]->alpha(), 0);
    frames(150);
    EXPECT_GT(images_in(row2)[0]->alpha(), 0);
    EXPECT_LT(images_in(row2)[0]->alpha(), 1) << "fades in over 300 ms";
    // 150 + 200 = 350 ms in total, past the end of the 300 ms fade.
    frames(200);
    EXPECT_DOUBLE_EQ(images_in(row2)[0]->alpha(), 1);
    EXPECT_EQ(server->seen().size(), 1u) << "a hit makes no request";
}

TEST_F(OverHttps, FailedOrUndecodableDownloadsLeaveNothingAndTryAgain) {
    for (const char* target : {"/missing.png", "/garbage.png"}) {
        // Emptied for each target, so the single failure line counted below belongs to this
        // download and not to the previous one.
        console.clear();
        const auto before = server->seen().size();
        auto& row = root().add<engine::Group>();
        images->show(*engine, server->url(target), row, 0, 0, 10, 10);
        settle();
        EXPECT_TRUE(images_in(row).empty()) << target;
        EXPECT_EQ(lines(console, "Network error - download failed"), 1) << target;
        EXPECT_TRUE(files_in(cache).empty()) << target << ": nothing cached, no partial file";

        images->show(*engine, server->url(target), row, 0, 0, 10, 10);
        settle();
        // Two requests per target: the count goes from 0 to 2 for the first and from 2 to 4 for
        // the second. A remembered failure would leave it one short.
        EXPECT_EQ(server->seen().size(), before + 2) << target << ": the next call tries again";
    }
}

TEST_F(OverHttps, ABrokenCacheFileIsFetchedAgain) {
    const fs::path cached = images->cache_file(server->url("/avatar.png"));
    fs::create_directories(cache);
    // The temporary stream closes at the end of the statement, so the bad bytes are on disk before
    // show() looks for them.
    std::ofstream(cached, std::ios::binary) << "truncated";
    auto& row = root().add<engine::Group>();
    images->show(*engine, server->url("/avatar.png"), row, 0, 0, 10, 10);
    settle();
    EXPECT_EQ(server->seen().size(), 1u);
    EXPECT_EQ(images_in(row).size(), 1u);
    EXPECT_EQ(read_all(cached), picture) << "the broken file was replaced";
}

TEST_F(OverHttps, ConnectionRefusedIsAFailedDownload) {
    const std::string url = "https://127.0.0.1:" + std::to_string(wz::test::unused_loopback_port()) + "/a.png";
    auto& row = root().add<engine::Group>();
    images->show(*engine, url, row, 0, 0, 10, 10);
    settle();
    EXPECT_TRUE(images_in(row).empty());
    EXPECT_EQ(lines(console, "Network error - download failed"), 1);
    // A refused connection is reported on the console only and must not surface as an error.
    EXPECT_TRUE(errors.empty());
}

// The fake client, where the order of answers and removals is the point.
class Ordered : public RemoteImagesTest {
protected:
    void SetUp() override {
        RemoteImagesTest::SetUp();
        images = std::make_unique<RemoteImages>(fake, cache);
        HttpOk ok;
        ok.status = 200;
        ok.body = picture;
        // The answer is registered for the https address alone, so a request sent in the http form
        // would not match it.
        fake.respond("GET", url, ok);
    }
    using HttpOk = platform::HttpResponse;
    const std::string url = "https://127.0.0.1:9/avatar.png";
    // Declared before the service that refers to it, and therefore destroyed after it.
    platform::FakeHttpClient fake;
    std::unique_ptr<RemoteImages> images;
};

TEST_F(Ordered, RowsAskingForOneAddressShareOneDownload) {
    auto& a = root().add<engine::Group>();
    auto& b = root().add<engine::Group>();
    auto& c = root().add<engine::Group>();
    images->show(*engine, url, a, 1, 1, 10, 10);
    images->show(*engine, "http://127.0.0.1:9/avatar.png", b, 2, 2, 20, 20);
    images->show(*engine, url, c, 3, 3, 30, 30);
    // Counted before the poll, while the download is still unanswered: the second and third rows
    // joined it, the one with the http form included.
    EXPECT_EQ(fake.count("GET", url), 1);
    fake.poll();
    for (engine::Group* g : {&a, &b, &c}) EXPECT_EQ(images_in(*g).size(), 1u);
    EXPECT_EQ(images_in(c)[0]->width(), 30) << "each row keeps its own place and size";
}

TEST_F(Ordered, AnAnswerForAGoneParentPlacesNothing) {
    auto& gone = root().add<engine::Group>();
    auto& stays = root().add<engine::Group>();
    images->show(*engine, url, gone, 0, 0, 10, 10);
    images->show(*engine, url, stays, 0, 0, 10, 10);
    gone.engine::Node::remove();
    // Runs frames between the removal and the answer. From here on the test leaves `gone` alone,
    // as the reference may no longer point to a live node.
    frames(20);
    fake.poll();
    EXPECT_EQ(images_in(stays).size(), 1u);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(fs::exists(images->cache_file(url))) << "cached for the next visit all the same";
}

TEST_F(Ordered, AnAnswerAfterTheServiceIsGoneIsDropped) {
    auto& row = root().add<engine::Group>();
    images->show(*engine, url, row, 0, 0, 10, 10);
    // The request is still pending in the fake, so the poll below delivers an answer whose
    // receiver no longer exists.
    images.reset();
    fake.poll();
    EXPECT_TRUE(images_in(row).empty());
    EXPECT_TRUE(files_in(cache).empty()) << "the temporary file is cleaned up";
}

TEST_F(RemoteImagesTest, AspectRatioFitsIntoTheSquare) {
    struct Row {
        const char* name;
        int w, h;
        double fw, fh;
    } rows[] = {{"wide", 200, 100, 24, 12}, {"tall", 100, 200, 12, 24}, {"square", 50, 50, 24, 24}};
    for (const auto& r : rows) {
        png_bytes(tmp.path(), r.w, r.h);
        const auto file = (tmp.path() / ("pic-" + std::to_string(r.w) + "x" + std::to_string(r.h) + ".png")).string();
        // The longer side becomes 24 and the other keeps the ratio: 200 by 100 gives 24 by 100 *
        // 24 / 200 = 12.
        const auto [w, h] = aspectRatio(file, 24);
        EXPECT_DOUBLE_EQ(w, r.fw) << r.name;
        EXPECT_DOUBLE_EQ(h, r.fh) << r.name;
    }
    // With no picture to measure, the result falls back to the full square.
    EXPECT_EQ(aspectRatio((tmp.path() / "none.png").string(), 24), std::make_pair(24.0, 24.0));
    EXPECT_EQ(aspectRatio("", 24), std::make_pair(24.0, 24.0));
}

}  // namespace
}  // namespace wz::app
