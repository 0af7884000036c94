// The request log's writer, held still: nothing is written until the test
// calls drain(), so full buffers and failing sinks can be set up exactly.
#include "server/core/request_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "server/core/log_sink.h"
#include "tests/support/temp_dir.h"

using namespace wz::server;
namespace fs = std::filesystem;

namespace {

// Keeps what it is given; fails with `error` while failing is set.
struct FakeSink : LogSink {
    // Held through a shared_ptr, because the sink itself is moved into the log and the test still
    // has to read what it wrote and set its error.
    struct State {
        std::string written;
        int writes = 0;
        int error = 0;
    };
    explicit FakeSink(std::shared_ptr<State> s) : state(std::move(s)) {}
    // Returns 0 or an errno value, as the log expects of a sink. The call is counted before the
    // error is looked at, so writes includes failed tries.
    int write(std::string_view bytes) override {
        ++state->writes;
        if (state->error) return state->error;
        state->written += bytes;
        return 0;
    }
    std::string name() const override { return "fake"; }
    std::shared_ptr<State> state;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A log with a fake sink and a list of its notices. The log is the last member, so it is destroyed
// first, while the notices its callback adds to still exist.
struct Held {
    explicit Held(RequestLogOptions options = {}) {
        // The callback keeps this, so a Held must stay where it was made.
        log = std::make_unique<RequestLog>(std::make_unique<FakeSink>(sink), options,
                                           [this](std::string_view text) { notices.emplace_back(text); });
    }
    std::shared_ptr<FakeSink::State> sink = std::make_shared<FakeSink::State>();
    std::vector<std::string> notices;
    std::unique_ptr<RequestLog> log;
};

// A fixed start for the time given to drain(). The tests add to it to reach retry and report times
// without sleeping.
const RequestLog::Clock::time_point t0{};

}  // namespace

TEST(RequestLogTest, LinesOfEachThreadStayInOrderWhileTheWriterDrains) {
    Held held;
    constexpr int kThreads = 4, kLines = 3000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) ASSERT_TRUE(held.log->append("t" + std::to_string(t) + " " + std::to_string(i)));
        });
    }
    std::atomic<bool> done{false};
    // Plays the part of the log's own writer thread, which this test does not start, and drains
    // while the others append.
    std::thread writer([&] {
        while (!done) held.log->drain(t0);
    });
    for (auto& t : threads) t.join();
    // Set only after every appending thread is joined. A last drain still follows, since lines may
    // have come in after the writer's final pass.
    done = true;
    writer.join();
    held.log->drain(t0);

    std::map<int, int> next;
    for (const auto& line : lines_of(held.sink->written)) {
        // "2027-01-03T11:07:39.123Z t2 17"
        ASSERT_EQ(line.size() > 25 && line[23] == 'Z' && line[24] == ' ', true) << line;
        // The first 25 characters are the time of 24 and a space; the rest is the text given to
        // append().
        std::istringstream fields(line.substr(25));
        std::string tag;
        int i = -1;
        fields >> tag >> i;
        int t = std::stoi(tag.substr(1));
        // A number that is missing, repeated or out of order breaks this count, which starts at 0
        // because the map creates missing entries as zero.
        EXPECT_EQ(i, next[t]) << "thread " << t;
        next[t] = i + 1;
    }
    // The loop above cannot see lines missing from the end, so the final count is checked too.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kLines) << "thread " << t;
    EXPECT_EQ(held.log->dropped(), 0u);
}

TEST(RequestLogTest, AFullBufferDropsAndCountsInsteadOfWaiting) {
    RequestLogOptions options;
    options.buffer_bytes = 256;
    Held held(options);
    int accepted = 0, refused = 0;
    for (int i = 0; i < 50; ++i) (held.log->append("GET /api/status 200 0.1ms") ? accepted : refused)++;
    // 25 bytes of time, 25 of text and the newline make 51. Five lines take 255 of the 256 bytes,
    // so 5 are accepted and 45 refused.
    EXPECT_EQ(accepted, 256 / 51) << "each line is 25 bytes of time, the text and a newline";
    EXPECT_EQ(held.log->dropped(), static_cast<std::uint64_t>(refused));

    held.log->drain(t0);
    auto lines = lines_of(held.sink->written);
    // One line more than was accepted: the report of the drops goes into the log itself, after the
    // lines that were kept.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(accepted) + 1);
    EXPECT_NE(lines.back().find("request log: " + std::to_string(refused) + " lines dropped"), std::string::npos)
        << lines.back();
    EXPECT_TRUE(held.log->append("GET /after 200 0.1ms")) << "drained, it takes lines again";

    // One report per interval, however many drops it covers.
    for (int i = 0; i < 50; ++i) held.log->append("GET /api/status 200 0.1ms");
    held.log->drain(t0 + std::chrono::seconds(1));
    // The search starts at the line written after the first report, so that report is not found
    // again. One second later the new drops must not be reported yet.
    EXPECT_EQ(held.sink->written.find("since start)", held.sink->written.find("/after")), std::string::npos);
    held.log->drain(t0 + options.drop_report_interval);
    EXPECT_NE(held.sink->written.find("since start)", held.sink->written.find("/after")), std::string::npos);
    // A full buffer is reported in the log alone; notices are for a sink that fails.
    EXPECT_TRUE(held.notices.empty());
}

TEST(RequestLogTest, AFailingSinkGivesOneNoticeAndIsRetriedLater) {
    Held held;
    held.sink->error = ENOSPC;
    RequestLogOptions defaults;
    auto now = t0;
    // The clock goes from t0 to 1.9 s, which is less than the retry time, so every drain after the
    // first finds the sink still on hold.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(held.log->append("GET /lost 200 0.1ms")) << "appending goes on while the disk is full";
        held.log->drain(now);
        now += std::chrono::milliseconds(100);
    }
    ASSERT_EQ(held.notices.size(), 1u);
    EXPECT_NE(held.notices[0].find("No space left on device"), std::string::npos) << held.notices[0];
    EXPECT_EQ(held.sink->writes, 1) << "no write is tried again before the retry time";
    // The line whose write failed and the 19 taken from the buffer without a write all count as
    // dropped.
    EXPECT_EQ(held.log->dropped(), 20u);

    held.sink->error = 0;
    held.log->append("GET /kept 200 0.1ms");
    // The first drain at the retry time writes the waiting line and then the report of the 20 lost
    // ones, and the recovery gives the second notice.
    held.log->drain(t0 + defaults.retry_after);
    auto lines = lines_of(held.sink->written);
    ASSERT_EQ(lines.size(), 2u) << held.sink->written;
    EXPECT_NE(lines[0].find("GET /kept 200"), std::string::npos);
    EXPECT_NE(lines[1].find("20 lines dropped"), std::string::npos);
    ASSERT_EQ(held.notices.size(), 2u);
    EXPECT_NE(held.notices[1].find("written again"), std::string::npos);
}

TEST(RequestLogTest, AnUnwritableFileGivesOneNotice) {
    std::vector<std::string> notices;
    // The parent directory is missing too, so the file cannot be opened for writing.
    auto missing = fs::temp_directory_path() / "wz-no-such-dir" / "requests.log";
    RequestLog log(std::make_unique<RotatingFileSink>(missing, 1 << 20, 2), {},
                   [&](std::string_view text) { notices.emplace_back(text); });
    for (int i = 0; i < 5; ++i) {
        log.append("GET /x 200 0.1ms");
        log.drain(t0 + std::chrono::milliseconds(i));
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(missing.string()), std::string::npos) << notices[0];
}

TEST(RequestLogTest, StopWritesWhatTheThreadsLeft) {
    Held held;
    // The appending thread has ended before the writer starts, so its line must be kept by the log
    // and not go away with the thread. stop() has to write it before it returns.
    std::thread([&] { held.log->append("GET /last 200 0.1ms"); }).join();
    held.log->start();
    held.log->stop();
    EXPECT_NE(held.sink->written.find("GET /last 200"), std::string::npos);
}

TEST(RotatingFileSinkTest, RotatesAtTheLimitAndKeepsTheNewestFiles) {
    const wz::test::TempDir tmp("wz-rotate");
    const auto& dir = tmp.path();
    auto file = dir / "requests.log";
    {
        // The limit is 100 bytes for each file, with two older files kept beside the current one.
        RotatingFileSink sink(file, 100, 2);
        // Three lines take 87 bytes and a fourth would make 116, so the sink moves the file away
        // before that write: no file passes the limit and no line is split.
        for (int i = 0; i < 10; ++i) {
            std::string line = "line " + std::to_string(i) + std::string(22, '.') + "\n";  // 30 bytes
            ASSERT_EQ(sink.write(line), 0);
        }
    }
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Three lines fit in 100 bytes: 0-2, 3-5, 6-8 rotated out in turn, 9 is current.
    EXPECT_EQ(lines_of(read(file)).size(), 1u);
    EXPECT_EQ(read(file).substr(0, 6), "line 9");
    EXPECT_EQ(read(dir / "requests.log.1").substr(0, 6), "line 6");
    EXPECT_EQ(read(dir / "requests.log.2").substr(0, 6), "line 3");
    EXPECT_FALSE(fs::exists(dir / "requests.log.3"));
    for (const auto& entry : fs::directory_iterator(dir)) EXPECT_LE(fs::file_size(entry), 100u) << entry.path();

    // Reopened, it goes on from the size already there.
    {
        RotatingFileSink sink(file, 100, 2);
        // The file holds 29 bytes from before and these 81 would make 110, so the old content
        // moves to .1. A sink that began counting at zero would have appended to it.
        ASSERT_EQ(sink.write(std::string(80, 'x') + "\n"), 0);
    }
    EXPECT_EQ(read(dir / "requests.log.1").substr(0, 6), "line 9");
}
