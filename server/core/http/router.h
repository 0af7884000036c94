#pragma once
// Maps method + path to a handler. Exact paths win over prefixes; among
// prefixes the longest wins. A path known under another method answers 405,
// an unknown one 404, both as {"error": …}. A handler that throws answers
// 500 (logged), never takes the process down; handlers should still answer
// 4xx for bad input themselves.
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/http/request.h"
#include "server/core/http/response.h"

namespace wz::server {

// Call exactly once, from any thread. A Reply dropped without being called
// answers 500 so the client is never left hanging.
using Reply = std::function<void(Response)>;
using Handler = std::function<void(const Request&, Reply)>;

struct RouteOptions {
    // Largest body this route accepts; unset = the server's default limit.
    std::optional<std::size_t> body_limit;
};

class Router {
public:
    void add(std::string method, std::string path, Handler handler, RouteOptions options = {});
    void add_prefix(std::string method, std::string prefix, Handler handler, RouteOptions options = {});
    // For handlers that answer at once.
    void add_sync(std::string method, std::string path, std::function<Response(const Request&)> handler,
                  RouteOptions options = {});

    struct Match {
        const Handler* handler = nullptr;  // null: answer `status` (404/405) instead
        int status = 404;
        std::string endpoint;              // metrics label: "GET /api/board", or "unmatched"
        RouteOptions options;
    };
    Match match(std::string_view method, std::string_view path) const;

    // Runs the matched handler (or the 404/405 answer); catches what it throws.
    void dispatch(const Request& request, Reply reply) const;
    // The same with the match of request.method and request.path already made.
    void dispatch(const Match& match, const Request& request, Reply reply) const;

private:
    struct Route {
        Handler handler;
        RouteOptions options;
    };
    // path -> method -> route
    std::map<std::string, std::map<std::string, Route>, std::less<>> exact_;
    std::map<std::string, std::map<std::string, Route>, std::less<>> prefixes_;
};

}  // namespace wz::server
