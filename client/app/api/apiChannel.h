#pragma once
// The one way the game clients talk to their servers. Each call is the
// newest of its endpoint until the next call of that endpoint; only the
// newest call's answer is handed on (a late board cannot overwrite the
// current one), and once the channel is gone no answer is handed on and no
// second copy of a hedged call is sent. Each answer becomes one typed event
// for the channel's one listener.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "client/app/api/apiEvent.h"
#include "client/engine/lifetime.h"
#include "client/platform/http.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

// An answer as its owner sees it: the ApiEvent that is shown and logged
// (endpoint name, error, code; its JSON `data` stays empty) and, with a
// 200, the decoded result.
template <class EndpointT, class... Results>
struct ServerEvent : ApiEvent {
    using Endpoint = EndpointT;
    using Result = std::variant<Results...>;

    Endpoint id{};
    std::optional<Result> result;  // exactly when code is 200

    bool succeeded() const { return !isError && code == 200; }
    template <class T>
    const T* as() const {
        return result ? std::get_if<T>(&*result) : nullptr;
    }
};

// The newest-call rule and the sending, apart from what answers mean.
class ApiCalls {
public:
    using Deliver = std::function<void(const platform::HttpResponse&)>;

    ApiCalls(platform::HttpClient& http, engine::Engine& engine);
    ApiCalls(const ApiCalls&) = delete;
    ApiCalls& operator=(const ApiCalls&) = delete;
    // Makes this the newest call of `endpoint`. `deliver` gets the one
    // answer (the hedged request's choice when `hedged`) only while the call
    // is still the newest and this object lives.
    void send(int endpoint, platform::HttpRequest request, bool hedged, Deliver deliver);

private:
    platform::HttpClient& http_;
    engine::Engine& engine_;
    std::map<int, std::uint64_t> generation_;
    engine::Lifetime lifetime_;
};

// Event: a ServerEvent whose Endpoint has `std::string endpoint_name(Endpoint)`.
template <class Event>
class ApiChannel {
public:
    using Endpoint = typename Event::Endpoint;
    using Listener = std::function<void(const Event&)>;
    // The client's own bookkeeping, run before the listener sees the event.
    using Observer = std::function<void(const Event&, const platform::HttpResponse&)>;

    ApiChannel(platform::HttpClient& http, engine::Engine& engine, Observer observer = {})
        : calls_(http, engine), observer_(std::move(observer)) {}
    // Its calls' answers come back to this very object.
    ApiChannel(const ApiChannel&) = delete;
    ApiChannel& operator=(const ApiChannel&) = delete;

    void setListener(Listener listener) { listener_ = std::move(listener); }

    // decode: const nlohmann::json& -> wz::Result<R>, R one of the event's results.
    template <class Decode>
    void send(Endpoint endpoint, platform::HttpRequest request, Decode decode, bool hedged) {
        // `this` is safe: ApiCalls hands on nothing once the channel is gone.
        calls_.send(static_cast<int>(endpoint), std::move(request), hedged,
                    [this, endpoint, decode = std::move(decode)](const platform::HttpResponse& r) {
                        deliver(to_event(endpoint, r, decode), r);
                    });
    }

private:
    template <class Decode>
    static Event to_event(Endpoint endpoint, const platform::HttpResponse& r, const Decode& decode) {
        const std::string name = endpoint_name(endpoint);
        Event event;
        auto judged = judge_answer(name, r, true);
        if (auto* done = std::get_if<ApiEvent>(&judged)) {
            static_cast<ApiEvent&>(event) = std::move(*done);
        } else if (auto data = decode(std::get<nlohmann::json>(judged)); !data.ok()) {
            static_cast<ApiEvent&>(event) = build_failure(name, data.error(), r);
        } else {
            static_cast<ApiEvent&>(event) = api_result(name, 200);
            event.result.emplace(std::move(data).value());
        }
        event.id = endpoint;
        return event;
    }

    void deliver(const Event& event, const platform::HttpResponse& r) {
        if (observer_) observer_(event, r);
        // A copy: the listener may replace itself or destroy the channel.
        Listener listener = listener_;
        if (listener) listener(event);
    }

    ApiCalls calls_;
    Observer observer_;
    Listener listener_;
};

}  // namespace wz::app
