#pragma once
// The round scenes on the app harness with the fake transport behind the api
// factory and the recording system. Server answers are scripted by a piece of
// the request's address ("/api/board", "game/joinplayer"); the last answer of
// a piece repeats. The session's token is fresh, so every token check passes
// at once.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "client/app/helpers/settings.h"
#include "client/app/helpers/sounds.h"
#include "client/app/helpers/system.h"
#include "client/app/scenes/classic/game.h"
#include "client/app/scenes/classic/wait.h"
#include "client/app/scenes/lobby.h"
#include "client/app/scenes/royale/game.h"
#include "tests/support/app_harness.h"

namespace wz::app::testing {

inline constexpr const char* kTestSalt = "TEST*SALT-13!";

class RoundTest : public AppHarness {
public:
    using AppHarness::serve;  // for scripts kept in tables of cases

    void SetUp() override {
        AppHarness::SetUp();
        start(profile("phone-small"));
        settings().session.updateToken("token-1", "jwt-1", 30 * 24 * 3600, "7");
    }

    // The lobby on a fresh engine for the device, with fresh scripts and sounds.
    void start(const platform::DeviceInfo& device) {
        AppHarness::start(device);
        clear_answers();
        reset_system();
        reset_sounds();
        install_recording_sounds();
        install_fake_api();
        install_recording_system();
        royale::install_salt(kTestSalt);
        register_lobby(engine->scenes());
        classic::register_wait(engine->scenes());
        classic::register_game(engine->scenes());
        royale::register_game(engine->scenes());
        engine->scenes().go_to(kLobbyScene);
        audio->clear_calls();
    }

    static platform::HttpResponse ok(int status, const nlohmann::json& body) { return answer(status, body.dump()); }

    void open(const std::string& id, const engine::SceneParams& params = engine::SceneParams::object()) {
        engine->scenes().go_to(id, params);
        frames(50);
    }
    // Moves both clocks by whole seconds; the scenes see it on their next tick.
    void seconds(int s) { engine->step(s * 1000.0); }
};

}  // namespace wz::app::testing
