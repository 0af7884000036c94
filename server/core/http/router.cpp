/*
 * Keeps handlers in two tables, exact paths and prefixes, and turns a request into one handler
 * call or an error answer. Matching is separate from dispatching, so a caller can read the route's
 * options before running it. The tables have no lock, so all routes must be added before threads
 * start matching.
 */
#include "server/core/http/router.h"

#include <atomic>
#include <cassert>
#include <exception>

#include "server/core/log.h"

namespace wz::server {

void Router::add(std::string method, std::string path, Handler handler, RouteOptions options) {
    assert(!path.empty() && path.front() == '/' && "Router::add: paths start with '/'");
    auto& methods = exact_[std::move(path)];
    assert(!methods.count(method) && "Router::add: route added twice; give each method+path one handler");
    methods[std::move(method)] = Route{std::move(handler), options};
}

void Router::add_prefix(std::string method, std::string prefix, Handler handler, RouteOptions options) {
    assert(!prefix.empty() && prefix.front() == '/' && "Router::add_prefix: prefixes start with '/'");
    auto& methods = prefixes_[std::move(prefix)];
    assert(!methods.count(method) && "Router::add_prefix: prefix added twice for this method");
    methods[std::move(method)] = Route{std::move(handler), options};
}

void Router::add_sync(std::string method, std::string path, std::function<Response(const Request&)> handler,
                      RouteOptions options) {
    add(std::move(method), std::move(path),
        [handler = std::move(handler)](const Request& request, Reply reply) { reply(handler(request)); },
        options);
}

Router::Match Router::match(std::string_view method, std::string_view path) const {
    Match m;
    m.endpoint = "unmatched";
    auto pick = [&](const std::map<std::string, Route>& methods, std::string_view label) {
        // A 405 leaves handler null and the options at their defaults.
        if (auto it = methods.find(std::string(method)); it != methods.end()) {
            // Points into the router's own table, so a Match must not outlive the router.
            m.handler = &it->second.handler;
            m.options = it->second.options;
            m.status = 200;
        } else {
            m.status = 405;
        }
        m.endpoint = std::string(method) + " " + std::string(label);
    };
    // A known exact path ends the search even when its method is missing: the answer is 405,
    // though a prefix might accept that method.
    if (auto it = exact_.find(path); it != exact_.end()) {
        pick(it->second, it->first);
        return m;
    }
    // Longest matching prefix; route tables are small, a scan is fine.
    const std::map<std::string, Route>* best = nullptr;
    std::string_view best_key;
    for (const auto& [prefix, methods] : prefixes_) {
        // The comparison is plain text, so "/api" also matches "/apix"; end a prefix with '/' to
        // stop at a segment.
        if (path.substr(0, prefix.size()) == prefix && prefix.size() >= best_key.size()) {
            best = &methods;
            best_key = prefix;
        }
    }
    if (best) {
        pick(*best, std::string(best_key) + "*");
        return m;
    }
    return m;
}

void Router::dispatch(const Request& request, Reply reply) const {
    dispatch(match(request.method, request.path), request, std::move(reply));
}

void Router::dispatch(const Match& m, const Request& request, Reply reply) const {
    if (!m.handler) {
        reply(m.status == 405 ? Response::error(405, "method not allowed: " + request.method)
                              : Response::error(404, "not found: " + request.path));
        return;
    }
    // Shared so a throw after the handler already replied doesn't answer twice.
    auto replied = std::make_shared<std::atomic<bool>>(false);
    Reply once = [replied, reply](Response response) {
        // The atomic exchange lets just the first caller through, even when a handler's thread and
        // the catch blocks below race.
        if (replied->exchange(true)) return;
        reply(std::move(response));
    };
    // Covers only the handler's run on this thread; work it hands to another thread must catch its
    // own exceptions.
    try {
        (*m.handler)(request, once);
    } catch (const std::exception& e) {
        log_line("handler " + m.endpoint + " threw: " + e.what());
        once(Response::error(500, "internal error"));
    } catch (...) {
        log_line("handler " + m.endpoint + " threw a non-exception");
        once(Response::error(500, "internal error"));
    }
}

}  // namespace wz::server
