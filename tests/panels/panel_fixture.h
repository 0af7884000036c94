#pragma once
// The lobby panels on the app harness with the fake transport behind the api
// factory. The panel lives in a plain "home" scene, and the scenes it opens
// are empty stand-ins, so a test reads where a button led from the current
// scene. The session's token is fresh, so token checks pass at once unless
// a test makes it stale.
#include <gtest/gtest.h>

#include <string>

#include "client/app/helpers/settings.h"
#include "client/engine/scene.h"
#include "client/engine/text.h"
#include "tests/support/app_harness.h"

namespace wz::app::testing {

inline const char* const kTargetScenes[] = {"login", "classic/rank", "classic/game", "royale/rank", "royale/game"};

class PanelTest : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        install_fake_api();
        auto& scenes = engine->scenes();
        scenes.register_scene("home", [] { return std::make_unique<engine::Scene>(); });
        for (const char* id : kTargetScenes)
            scenes.register_scene(id, [] { return std::make_unique<engine::Scene>(); });
        scenes.go_to("home");
        frames(50);
        panel_group = &scenes.current()->view().add<engine::Group>();
        panel_group->set_position(16, 80);
        dialogs = &scenes.current()->view().add<engine::Group>();

        settings().session.updateToken("token-1", "jwt-1", 30 * 24 * 3600, "7");
        audio->clear_calls();
    }

    void signInByEmail() { settings().session.setEmailAccount("ala@example.com", "sekret12"); }
    // A token past its time: the next check signs in again, against the fake server.
    void staleToken() { settings().session.updateToken("token-1", "jwt-1", -60, "7"); }

    std::int64_t now() const { return clock.wall_seconds(); }

    // The text of the named node under the panel's group.
    std::string text_of(std::string_view name) {
        auto* n = find_named(*panel_group, name);
        return n && n->text() ? *n->text() : "<no " + std::string(name) + ">";
    }
    // Whether an error dialog is up in the dialogs group.
    bool dialog_shown() const { return dialogs->size() > 0; }

    engine::Group* panel_group = nullptr;
    engine::Group* dialogs = nullptr;
};

}  // namespace wz::app::testing
