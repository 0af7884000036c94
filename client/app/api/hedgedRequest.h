#pragma once
// A request sent a second time, identically, when no good answer has come
// within 3000 ms. Exactly one answer is handed on: the first copy's only
// if it is a transport success with status 200 (anything else is dropped
// with "First request ignored because of error"); otherwise the second
// copy's, whatever it is. Later answers are dropped. The timer runs on the
// engine's timers, so a manual clock drives it, and is not cancelled when the
// first copy wins.
#include <cstdint>
#include <functional>
#include "client/engine/lifetime.h"
#include "client/platform/http.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

inline constexpr std::int64_t kHedgeDelayMs = 3000;

using HttpDone = std::function<void(const platform::HttpResponse&)>;

// Once `owner` has expired nothing more is sent and `done` is never called
// (the client that asked is gone). `current`, when
// given, says whether the call still matters; a replaced call sends no
// second copy.
void send_hedged(platform::HttpClient& http, engine::Engine& engine, platform::HttpRequest request,
                 engine::Lifetime::Watch owner, HttpDone done, std::int64_t delay_ms = kHedgeDelayMs,
                 std::function<bool()> current = {});

}  // namespace wz::app
