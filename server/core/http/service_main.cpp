/*
 * Turns a command line and a JSON config into a running HTTPS service, then takes it down in a
 * fixed order on a signal. run_service parses the options, checks settings and TLS files, builds
 * the shared objects as its own locals, and lets the program's setup function add routes, periodic
 * tasks, stop hooks and health checks through a ServiceContext before the listener starts. After
 * that the main thread waits in sigwait while the server's threads and one PeriodicRunner thread
 * do the work. These objects point at one another, so the order of declarations and of shutdown
 * steps matters. The parsers report bad input as a Result, which run_service turns into a stderr
 * message and exit code 2.
 */
#include "server/core/http/service_main.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "server/core/http/health.h"
#include "server/core/http/server.h"
#include "server/core/log.h"
#include "server/core/log_sink.h"
#include "server/core/request_log.h"

namespace wz::server {
namespace {

constexpr std::chrono::seconds kMemoryTrimInterval{30};

// The background thread behind ServiceContext::every.
class PeriodicRunner {
public:
    // Destroying a std::thread that is still joinable ends the process, so the thread is joined
    // here on paths that never called stop().
    ~PeriodicRunner() { stop(); }

    // The first run comes one full period after this call, not at once. Tasks share one thread, so
    // a slow one delays the others.
    void add(std::chrono::milliseconds period, std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        tasks_.push_back({period, std::chrono::steady_clock::now() + period, std::move(fn)});
        // The thread is created by the first add, so it takes the signal mask in force then. It
        // cannot look at tasks_ until this call releases mutex_.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        wake_.notify_all();
    }

    // Blocks until a task already running has returned. Calling it again is harmless, because
    // thread_ is no longer joinable after the join. It must not be called from a task, which would
    // make the thread join itself.
    void stop() {
        {
            // The flag is set under the mutex so that run() cannot test it, miss the change and
            // then sleep through the notification. The lock is released before the join, since
            // run() needs it to finish.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    struct Task {
        std::chrono::milliseconds period;
        std::chrono::steady_clock::time_point due;
        std::function<void()> fn;
    };

    // Holds mutex_ except while waiting or running a task. Each pass finds the earliest due time,
    // sleeps until then, and runs the tasks that are due in the order they were added.
    void run() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            auto next = std::chrono::steady_clock::time_point::max();
            for (auto& t : tasks_) next = std::min(next, t.due);
            wake_.wait_until(lock, next, [&] { return stopping_ || std::chrono::steady_clock::now() >= next; });
            if (stopping_) break;
            auto now = std::chrono::steady_clock::now();
            // Walks by index, not iterator: the lock is dropped during fn(), and an add() in that
            // gap may grow the vector and move its elements.
            for (std::size_t i = 0; i < tasks_.size(); ++i) {
                if (tasks_[i].due > now) continue;
                // The next due time counts from the start of this pass, so missed periods are not
                // made up. With a 5 s period and a pass that starts 12 s late, the task runs once
                // and is next due 5 s after that start.
                tasks_[i].due = now + tasks_[i].period;
                // Runs a copy, because the stored function may be moved by a push_back while the
                // lock is released.
                auto fn = tasks_[i].fn;
                // Unlocked so that a task may itself call add(), and so that stop() can set its
                // flag while a long task runs.
                lock.unlock();
                try {
                    fn();
                } catch (const std::exception& e) {
                    // An exception leaving a thread function would end the process; a task that
                    // throws is logged and stays scheduled.
                    log_line(std::string("periodic task threw: ") + e.what());
                }
                lock.lock();
                if (stopping_) break;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Task> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

std::string usage(const ServiceDefinition& d) {
    std::string text = "usage: " + d.name + " --config FILE --data-dir DIR [--listen HOST:PORT] [--threads N]";
    if (d.accepts_stages) text += " [--stages GAME,ANSWERS,RESULTS]";
    text += "\n  --listen defaults to " + d.default_listen + "; port 0 picks a free one";
    if (d.accepts_stages) text += "\n  --stages: stage lengths in whole seconds, overriding the config";
    return text;
}

// Accepts only text that is a number from first to last character. "12x" fails because parsing
// stops before the end, empty text and a leading "+" or space give an error code, and so does a
// value too big for 64 bits. Both bounds are inclusive.
wz::Result<std::int64_t> parse_int(std::string_view text, std::int64_t min, std::int64_t max, std::string_view what) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return wz::failure(std::string(what) + " '" + std::string(text) + "' is not a whole number in " +
                           std::to_string(min) + ".." + std::to_string(max));
    }
    return value;
}

}  // namespace

std::filesystem::path ServiceContext::in_data_dir(const std::filesystem::path& relative) const {
    return relative.is_absolute() ? relative : data_dir / relative;
}

wz::Result<std::pair<std::string, std::uint16_t>> parse_listen(std::string_view text) {
    std::string host;
    std::string_view port_text;
    if (!text.empty() && text.front() == '[') {
        std::size_t close = text.find(']');
        // The size test comes before the index, so "[::1]" with nothing after the bracket is
        // refused instead of read past its end.
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            return wz::failure("--listen '" + std::string(text) + "': expected [IPv6]:PORT");
        }
        // For "[::1]:0" close is 4, so the host is the 3 characters from index 1, "::1", and the
        // port text starts at index 6, "0". The brackets are not part of the returned host.
        host = std::string(text.substr(1, close - 1));
        port_text = text.substr(close + 2);
    } else {
        std::size_t colon = text.rfind(':');
        // A colon at index 0 means there is no host, as in ":8443". A missing port, as in
        // "localhost:", is caught by parse_int, which refuses empty text.
        if (colon == std::string_view::npos || colon == 0) {
            return wz::failure("--listen '" + std::string(text) + "': expected HOST:PORT");
        }
        host = std::string(text.substr(0, colon));
        port_text = text.substr(colon + 1);
    }
    auto port = parse_int(port_text, 0, 65535, "--listen port");
    if (!port.ok()) return port.error();
    return std::pair<std::string, std::uint16_t>(host, static_cast<std::uint16_t>(*port));
}

// Cuts "60,20,10" at its commas into game 60, answers 20 and results 10. Each must lie in 1 to
// 86400 seconds, one day.
wz::Result<StageSeconds> parse_stages(std::string_view text) {
    std::int64_t values[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t comma = text.find(',', start);
        // The first two values must be followed by a comma and the third must not: "60,20" fails
        // on the second pass, "60,20,10,5" on the third.
        if ((i < 2) != (comma != std::string_view::npos)) {
            return wz::failure("--stages '" + std::string(text) + "': expected GAME,ANSWERS,RESULTS in seconds");
        }
        std::string_view part = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        auto value = parse_int(part, 1, 24 * 3600, "--stages value");
        if (!value.ok()) return value.error();
        values[i] = *value;
        // On the last pass comma is npos and this wraps to 0, but the loop ends before start is
        // read again.
        start = comma + 1;
    }
    return StageSeconds{values[0], values[1], values[2]};
}

// Accepts both "--name value" and "--name=value"; when an option is repeated the last one wins.
// Parsing stops at the first error.
wz::Result<ServiceOptions> parse_service_options(int argc, char** argv, const ServiceDefinition& definition) {
    ServiceOptions out;
    // Optional, so that an option left out can be told from one that was given.
    std::optional<std::string> config, data_dir, listen;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view name = arg, value;
        bool inline_value = false;
        // Splits at the first "=", so a value may itself contain one: "--config=a=b" gives the
        // value "a=b".
        if (auto eq = arg.find('='); arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inline_value = true;
        }
        // Fetches the current option's value. In the two-argument form it advances the loop's own
        // i, so the value is not then read as an option; call it once per option.
        auto take = [&]() -> wz::Result<std::string> {
            if (inline_value) return std::string(value);
            if (i + 1 >= argc) return wz::failure(std::string(name) + " needs a value");
            return std::string(argv[++i]);
        };
        // For a program that does not accept stages, --stages falls through to the unknown option
        // error.
        if (name == "--config" || name == "--data-dir" || name == "--listen" || name == "--threads" ||
            (name == "--stages" && definition.accepts_stages)) {
            auto v = take();
            if (!v.ok()) return v.error();
            if (name == "--config") config = *v;
            else if (name == "--data-dir") data_dir = *v;
            else if (name == "--listen") listen = *v;
            else if (name == "--threads") {
                auto n = parse_int(*v, 0, 1024, "--threads");
                if (!n.ok()) return n.error();
                // Zero is stored as a given value, so "--threads 0" overrides http.threads and
                // asks for one thread per CPU.
                out.threads = static_cast<unsigned>(*n);
            } else {
                auto stages = parse_stages(*v);
                if (!stages.ok()) return stages.error();
                out.stages = *stages;
            }
        } else {
            return wz::failure("unknown option '" + std::string(arg) + "'");
        }
    }
    if (!config) return wz::failure("--config FILE is required");
    if (!data_dir) return wz::failure("--data-dir DIR is required");
    // The program's default address goes through the same parser, so it must follow the same
    // HOST:PORT form.
    auto hp = parse_listen(listen.value_or(definition.default_listen));
    if (!hp.ok()) return hp.error();
    out.config_file = *config;
    out.data_dir = *data_dir;
    out.host = hp->first;
    out.port = hp->second;
    return out;
}

int run_service(int argc, char** argv, ServiceDefinition definition) {
    set_log_prefix(definition.name);
    // Looked for before parsing, so that --help works without the required options.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::cout << usage(definition) << std::endl;
            return 0;
        }
    }
    auto options = parse_service_options(argc, argv, definition);
    if (!options.ok()) {
        std::cerr << definition.name << ": " << options.error().message << "\n" << usage(definition) << std::endl;
        return 2;
    }
    auto loaded = Config::load(options->config_file);
    if (!loaded.ok()) {
        std::cerr << definition.name << ": " << loaded.error().message << std::endl;
        return 2;
    }
    Config config = std::move(loaded.value());
    std::error_code fs_error;
    // The error_code overload returns false on a failed lookup instead of throwing, so a path that
    // cannot be examined also ends here.
    if (!std::filesystem::is_directory(options->data_dir, fs_error)) {
        std::cerr << definition.name << ": data directory " << options->data_dir.string() << " does not exist"
                  << std::endl;
        return 2;
    }

    ServerOptions server_options;
    // Declared before the server so that it is destroyed after it: the server holds only a raw
    // pointer to this log.
    std::unique_ptr<RequestLog> request_log;
    std::chrono::milliseconds health_interval{};
    server_options.host = options->host;
    server_options.port = options->port;
    server_options.certificate_file = options->data_dir / "tls" / "server.pem";
    server_options.private_key_file = options->data_dir / "tls" / "server-key.pem";
    {
        auto threads = config.get_int_in("http.threads", 0, 0, 1024);
        auto body = config.get_int_in("http.body_limit_bytes", 1 << 20, 1024, 64 << 20);
        auto header = config.get_int_in("http.header_limit_bytes", 16 * 1024, 1024, 1 << 20);
        auto read_ms = config.get_int_in("http.read_timeout_ms", 15000, 100, 3600000);
        auto idle_ms = config.get_int_in("http.idle_timeout_ms", 60000, 100, 3600000);
        auto handshake_ms = config.get_int_in("http.handshake_timeout_ms", 10000, 100, 600000);
        auto handler_ms = config.get_int_in("http.handler_timeout_ms", 30000, 100, 600000);
        auto log = config.get_bool("http.log_requests", true);
        auto log_file = config.get_string("http.request_log_file", "logs/" + definition.name + "-requests.log");
        auto log_max = config.get_int_in("http.request_log_max_bytes", 64 << 20, 64 << 10, std::int64_t{1} << 40);
        auto log_keep = config.get_int_in("http.request_log_keep", 4, 0, 100);
        auto log_buffer = config.get_int_in("http.request_log_buffer_bytes", 1 << 20, 4 << 10, 256 << 20);
        auto health_ms = config.get_int_in("health.interval_ms", 5000, 100, 600000);
        auto proxy_header = config.get_bool("http.proxy_header", false);
        // Gathers a pointer to each setting's error, null where the value is good, and reports the
        // first in list order. Past this loop the results can be dereferenced; a new setting must
        // be added here before its value is used.
        for (const wz::Error* e : {threads.ok() ? nullptr : &threads.error(), body.ok() ? nullptr : &body.error(),
                                   header.ok() ? nullptr : &header.error(), read_ms.ok() ? nullptr : &read_ms.error(),
                                   idle_ms.ok() ? nullptr : &idle_ms.error(),
                                   handshake_ms.ok() ? nullptr : &handshake_ms.error(),
                                   handler_ms.ok() ? nullptr : &handler_ms.error(), log.ok() ? nullptr : &log.error(),
                                   log_file.ok() ? nullptr : &log_file.error(), log_max.ok() ? nullptr : &log_max.error(),
                                   log_keep.ok() ? nullptr : &log_keep.error(),
                                   log_buffer.ok() ? nullptr : &log_buffer.error(),
                                   health_ms.ok() ? nullptr : &health_ms.error(),
                                   proxy_header.ok() ? nullptr : &proxy_header.error()}) {
            if (e) {
                std::cerr << definition.name << ": " << e->message << std::endl;
                return 2;
            }
        }
        // The command line wins over the config. value_or evaluates its argument even when unused,
        // which is fine because threads was checked above.
        server_options.threads = options->threads.value_or(static_cast<unsigned>(*threads));
        server_options.body_limit = static_cast<std::size_t>(*body);
        server_options.header_limit = static_cast<std::size_t>(*header);
        server_options.read_timeout = std::chrono::milliseconds(*read_ms);
        server_options.idle_timeout = std::chrono::milliseconds(*idle_ms);
        server_options.handshake_timeout = std::chrono::milliseconds(*handshake_ms);
        server_options.handler_timeout = std::chrono::milliseconds(*handler_ms);
        server_options.proxy_header = *proxy_header;
        if (*log) {
            std::filesystem::path file(*log_file);
            // Tested before joining with the data directory, since joining an empty path would
            // yield the directory itself rather than a file.
            if (file.empty()) {
                std::cerr << definition.name << ": "
                          << config.error_at("http.request_log_file", "must not be empty").message << std::endl;
                return 2;
            }
            if (file.is_relative()) file = options->data_dir / file;
            std::filesystem::create_directories(file.parent_path(), fs_error);
            RequestLogOptions log_options;
            log_options.buffer_bytes = static_cast<std::size_t>(*log_buffer);
            request_log = std::make_unique<RequestLog>(
                std::make_unique<RotatingFileSink>(file, static_cast<std::uint64_t>(*log_max),
                                                   static_cast<unsigned>(*log_keep)),
                log_options);
            // Stays null when http.log_requests is false, which turns request logging off in the
            // server.
            server_options.request_log = request_log.get();
        }
        health_interval = std::chrono::milliseconds(*health_ms);
    }
    for (const auto& file : {server_options.certificate_file, server_options.private_key_file}) {
        if (!std::filesystem::is_regular_file(file, fs_error)) {
            std::cerr << definition.name << ": " << file.string()
                      << " is missing (make it with scripts/make-certs " << (options->data_dir / "tls").string()
                      << ")" << std::endl;
            return 2;
        }
    }

    // Signals are taken by sigwait below; every thread started from here on
    // inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Blocked before setup runs, so a SIGTERM that arrives during start-up stays pending and is
    // picked up by sigwait instead of killing the process halfway.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Without this, writing to a connection the peer has closed could end the process; now the
    // write returns an error instead.
    signal(SIGPIPE, SIG_IGN);

    // The server keeps using metrics and router, so both are declared before it and outlive it.
    Metrics metrics;
    Router router;
    PeriodicRunner periodic;
    HealthChecks health;
    std::vector<std::function<void()>> stop_hooks;
    // The three empty braces are every, at_stop and add_health_check, filled in below. They
    // capture locals of this function by reference, so they must not be called after it returns.
    ServiceContext context{config, options->data_dir, metrics, options->stages, {}, {}, {},
                           server_options.handler_timeout};
    context.every = [&periodic](std::chrono::milliseconds period, std::function<void()> fn) {
        periodic.add(period, std::move(fn));
    };
    context.at_stop = [&stop_hooks](std::function<void()> fn) { stop_hooks.push_back(std::move(fn)); };
    context.add_health_check = [&health](std::string name, std::function<wz::Status()> check) {
        health.add(std::move(name), std::move(check));
    };
    periodic.add(health_interval, [&health] { health.run_all(); });
    // After a load the I/O threads' malloc arenas keep what the connections
    // freed (measured: 150 MB resident afterwards, 43 MB once trimmed, the same
    // after a second load); give it back to the system.
    periodic.add(kMemoryTrimInterval, [] { malloc_trim(0); });

    router.add_sync("GET", "/healthz",
                    [&health, name = definition.name](const Request&) { return health.answer(name); });
    // Captures the request_log pointer by reference; it is null when logging is off. The dropped
    // count is copied in just before rendering, so each scrape shows the current figure.
    router.add_sync("GET", "/metrics", [&metrics, &request_log](const Request&) {
        if (request_log) {
            metrics.set_counter("wz_request_log_dropped_lines_total", static_cast<double>(request_log->dropped()),
                                "Request log lines dropped because the writer fell behind or the file could not be written.");
        }
        return Response::text(200, metrics.render(), "text/plain; version=0.0.4; charset=utf-8");
    });

    // Runs before the listener exists, so the routes are complete before the first request can
    // arrive. A returned error and a std::exception both end in exit code 2.
    try {
        auto status = definition.setup(context, router);
        if (!status.ok()) {
            std::cerr << definition.name << ": " << status.error().message << std::endl;
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << definition.name << ": set-up failed: " << e.what() << std::endl;
        return 2;
    }

    // Started ahead of the listener, because requests can come in, and be logged, before
    // HttpServer::start has even returned.
    if (request_log) request_log->start();
    auto started = HttpServer::start(server_options, router, metrics);
    if (!started.ok()) {
        std::cerr << definition.name << ": " << started.error().message << std::endl;
        // Setup has succeeded by now, so its hooks run, last registered first, even though nothing
        // was served.
        for (auto it = stop_hooks.rbegin(); it != stop_hooks.rend(); ++it) (*it)();
        return 2;
    }
    std::unique_ptr<HttpServer> server = std::move(started.value());
    // An IPv6 host has its brackets put back for the URL: "::1" is shown as "[::1]". The port is
    // asked of the server, since 0 in the options means one was picked at bind time.
    std::string shown_host =
        server_options.host.find(':') != std::string::npos ? "[" + server_options.host + "]" : server_options.host;
    std::cout << "listening on https://" << shown_host << ":" << server->port() << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    log_line(std::string("stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
    // The order matters from here on: once wait() returns no request is left to write to the log,
    // so the log can stop, and joining the periodic thread next keeps its tasks from running
    // alongside the stop hooks.
    server->stop();
    server->wait();
    if (request_log) request_log->stop();
    periodic.stop();
    for (auto it = stop_hooks.rbegin(); it != stop_hooks.rend(); ++it) {
        // Caught per hook, so that one that throws does not keep the remaining ones from running.
        try {
            (*it)();
        } catch (const std::exception& e) {
            log_line(std::string("stop hook threw: ") + e.what());
        }
    }
    server.reset();
    return 0;
}

}  // namespace wz::server
