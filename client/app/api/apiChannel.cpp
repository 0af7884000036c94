/*
 * Numbers the calls of each endpoint and drops an answer whose number is no longer the latest, on
 * both the plain and the hedged path.
 */
#include "client/app/api/apiChannel.h"

#include "client/app/api/hedgedRequest.h"

namespace wz::app {

ApiCalls::ApiCalls(platform::HttpClient& http, engine::Engine& engine)
    : http_(http), engine_(engine) {}

void ApiCalls::send(int endpoint, platform::HttpRequest request, bool hedged, Deliver deliver) {
    // Two calls to one endpoint get 1 and 2; when the answer to 1 arrives the map holds 2, so it
    // is dropped.
    const std::uint64_t generation = ++generation_[endpoint];
    // `this` is read only while the watch says this object lives.
    auto current = [this, owner = lifetime_.watch(), endpoint, generation] {
        return !owner.expired() && generation_[endpoint] == generation;
    };
    HttpDone done = [current, deliver = std::move(deliver)](const platform::HttpResponse& r) {
        if (current()) deliver(r);
    };
    if (hedged)
        send_hedged(http_, engine_, std::move(request), lifetime_.watch(), std::move(done), kHedgeDelayMs,
                    current);
    else
        http_.send(std::move(request), std::move(done));
}

}  // namespace wz::app
