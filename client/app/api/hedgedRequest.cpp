#include "client/app/api/hedgedRequest.h"

#include <memory>

#include "client/engine/console.h"
#include "client/engine/engine.h"

namespace wz::app {

namespace {

struct Hedge {
    bool answered = false;
    platform::HttpRequest request;
    engine::Lifetime::Watch owner;
    HttpDone done;
    std::function<bool()> current;
};

}  // namespace

void send_hedged(platform::HttpClient& http, engine::Engine& engine, platform::HttpRequest request,
                 engine::Lifetime::Watch owner, HttpDone done, std::int64_t delay_ms,
                 std::function<bool()> current) {
    auto hedge = std::make_shared<Hedge>();
    hedge->request = request;
    hedge->owner = owner;
    hedge->done = std::move(done);
    hedge->current = std::move(current);

    http.send(std::move(request), [hedge](const platform::HttpResponse& r) {
        if (hedge->answered || hedge->owner.expired()) return;
        if (r.transport_ok() && r.status == 200) {
            hedge->answered = true;
            hedge->done(r);
        } else {
            engine::console_line("First request ignored because of error");
        }
    });
    // The HTTP client is an app-lifetime service: it outlives every server
    // client. The timer goes with the owner, so no second copy is sent for nobody.
    engine.after(delay_ms, [hedge, &http] {
        if (hedge->answered) return;
        if (hedge->current && !hedge->current()) return;
        http.send(hedge->request, [hedge](const platform::HttpResponse& r) {
            if (hedge->answered || hedge->owner.expired()) return;
            hedge->answered = true;
            hedge->done(r);
        });
    }, std::move(owner));
}

}  // namespace wz::app
