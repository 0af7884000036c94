// A small service on the shared server plumbing, for the framework's own
// integration tests and the HTTP benchmark: echo routes for each body kind,
// a late reply from another thread, a throwing and a silent handler, and a
// sign-in guarded by the rate limiter.
#include <stdexcept>
#include <thread>

#include "server/core/auth/rate_limiter.h"
#include "server/core/http/forms.h"
#include "server/core/http/json_body.h"
#include "server/core/http/multipart.h"
#include "server/core/http/service_main.h"

using namespace wz::server;

// Builds a service definition whose setup callback registers the routes, then hands it to
// run_service, whose result becomes the exit code. The callback can refuse setup by returning an
// error status. Handlers hold what they need by value or shared pointer, because they are called
// after the callback's locals are gone.
int main(int argc, char** argv) {
    // Shared by the setup callback and the /signin handler, so attempts are tracked across
    // requests rather than per call.
    auto limiter = std::make_shared<SignInRateLimiter>(RateLimiterOptions{2, 1000, 2.0, 60000, 3600000, 1000});
    ServiceDefinition service{"wz-test-service", "127.0.0.1:0", true, [limiter](ServiceContext& context, Router& router) {
        router.add_sync("GET", "/echo", [](const Request& r) {
            auto q = query_params(r);
            if (!q.ok()) return Response::error(400, q.error().message);
            return Response::json(200, {{"method", r.method}, {"path", r.path}, {"query", q.value()},
                                        {"remote", r.remote_address}});
        });
        router.add_sync("POST", "/form", [](const Request& r) {
            auto p = form_params(r);
            if (!p.ok()) return Response::error(400, p.error().message);
            return Response::json(200, p.value());
        });
        router.add_sync("POST", "/json", [](const Request& r) {
            auto j = parse_json_body(r.body);
            if (!j.ok()) return Response::error(400, j.error().message);
            // The parsed value is nested under "got", so a body of [1] comes back as {"got":[1]}.
            return Response::json(200, {{"got", j.value()}});
        });
        router.add_sync(
            "POST", "/multipart",
            [](const Request& r) {
                auto parts = parse_multipart(r.body, r.header("content-type").value_or(""));
                if (!parts.ok()) return Response::error(400, parts.error().message);
                // Starting from an explicit array makes a body with no parts answer [] instead of
                // null.
                nlohmann::json out = nlohmann::json::array();
                for (const auto& p : parts.value())
                    out.push_back({{"name", p.name}, {"filename", p.filename}, {"size", p.data.size()}});
                return Response::json(200, out);
            },
            RouteOptions{4 << 20});
        router.add("GET", "/async", [](const Request& r, Reply reply) {
            auto q = query_params(r);
            // An unparsable query is not rejected here as it is in /echo; it falls back to 10, as
            // does a missing ms.
            int ms = q.ok() && q->count("ms") ? std::stoi(q->at("ms")) : 10;
            // The thread is detached and can outlive the handler, so it copies reply and ms and
            // must not capture r.
            std::thread([reply, ms] {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                reply(Response::json(200, {{"slept_ms", ms}}));
            }).detach();
        });
        // The explicit return type is required: a body that only throws would otherwise deduce
        // void.
        router.add_sync("GET", "/throw", [](const Request&) -> Response { throw std::runtime_error("boom"); });
        router.add("GET", "/drop", [](const Request&, Reply) {});
        router.add_prefix("GET", "/items/", [](const Request& r, Reply reply) {
            // The prefix "/items/" is 7 characters long, so "/items/42" yields "42".
            reply(Response::json(200, {{"item", r.path.substr(7)}}));
        });
        router.add_sync("POST", "/signin", [limiter](const Request& r) {
            auto p = form_params(r);
            std::string user = p.ok() && p->count("user") ? p->at("user") : "";
            // The limiter is asked before the password is looked at, so a caller being held back
            // is refused even with the right one.
            if (auto wait = limiter->admit(r.remote_address, user)) return SignInRateLimiter::too_many_attempts(*wait);
            if (p.ok() && p->count("password") && p->at("password") == "good") {
                // Uses the same address and user pair that was passed to admit.
                limiter->succeeded(r.remote_address, user);
                return Response::json(200, {{"ok", true}});
            }
            return Response::error(401, "wrong password");
        });
        auto stages = context.stages;
        router.add_sync("GET", "/stages", [stages](const Request&) {
            if (!stages) return Response::json(200, nullptr);
            return Response::json(200, {stages->game, stages->answers, stages->results});
        });
        auto greeting = context.config.get_string("greeting", "hello");
        // A failed config read ends setup here, before /greeting and the gauge are registered.
        if (!greeting.ok()) return wz::Status(greeting.error());
        router.add_sync("GET", "/greeting", [g = greeting.value()](const Request&) {
            return Response::json(200, {{"greeting", g}});
        });
        context.metrics.set_gauge("wz_test_gauge", 7, "A gauge the test service sets.");
        return wz::success();
    }};
    return run_service(argc, argv, std::move(service));
}
