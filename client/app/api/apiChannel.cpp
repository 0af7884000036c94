#include "client/app/api/apiChannel.h"

#include "client/app/api/hedgedRequest.h"

namespace wz::app {

ApiCalls::ApiCalls(platform::HttpClient& http, engine::Engine& engine)
    : http_(http), engine_(engine), core_(std::make_shared<Core>()) {}

void ApiCalls::send(int endpoint, platform::HttpRequest request, bool hedged, Deliver deliver) {
    const std::uint64_t generation = ++core_->generation[endpoint];
    std::weak_ptr<Core> weak = core_;
    auto current = [weak, endpoint, generation] {
        auto core = weak.lock();
        return core && core->generation[endpoint] == generation;
    };
    HttpDone done = [current, deliver = std::move(deliver)](const platform::HttpResponse& r) {
        if (current()) deliver(r);
    };
    if (hedged)
        send_hedged(http_, engine_, std::move(request), core_, std::move(done), kHedgeDelayMs, current);
    else
        http_.send(std::move(request), std::move(done));
}

}  // namespace wz::app
