#pragma once
// `login`: signing in with an e-mail address and password, with Facebook or
// (on iOS) with Apple, and registering an e-mail account, on two tabs whose
// forms lie 320 points apart. A good answer closes to the lobby; the account
// client has stored the new session by then.
//
// One sign-in runs at a time: while one is busy, the submit and provider
// buttons, the close icon and the back key do nothing. A provider that never
// reports back frees the form after kProviderTimeoutMs; if it answers later
// after all, a success still closes to the lobby (when nothing else is
// running) and a failure shows nothing.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "client/app/api/apiEvent.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"
#include "client/engine/timers.h"

namespace wz::app {

class LegacyAccount;
class Tabs;
class TextField;

class LoginScene : public engine::Scene {
public:
    static constexpr std::int64_t kProviderTimeoutMs = 60'000;
    static constexpr double kBarBelowClose = 8;
    static constexpr double kPagesBelowBar = 12, kBoxWidth = 272, kBoxPadding = 12, kRowGap = 12;
    static constexpr double kButtonHeight = 48, kButtonTextSize = 24, kProviderTextSize = 20;
    static constexpr double kProvidersBelowBox = 16, kProviderLogo = 28;

    LoginScene();
    ~LoginScene() override;

    void create(const engine::SceneParams& params) override;
    void show(engine::Phase phase, const engine::SceneParams& params) override;
    void destroy() override;
    bool on_back_button() override;

    // Closes to the lobby unless a sign-in is running.
    void close();
    bool busy() const { return busy_.has_value(); }
    Tabs& tabs() const { return *tabs_; }

private:
    enum Field : std::size_t { kSignInEmail, kSignInPassword, kName, kRegisterEmail, kRegisterPassword, kRepeatPassword, kFields };

    void build_sign_in(engine::Group& page);
    void build_register(engine::Group& page);
    TextField& add_field(engine::Group& box, double y, Field field, const std::string& placeholder, const char* id);

    void sign_in();
    void register_account();
    void provider_sign_in(int account_type);
    void on_account_event(const ApiEvent& event);
    void on_sign_in_answer(const ApiEvent& event);
    void on_register_answer(const ApiEvent& event);

    void dismiss_keyboard();
    void set_inputs_visible(bool visible);
    void show_dialog(const std::string& title, const std::string& message);
    void show_connection_dialog();

    std::unique_ptr<LegacyAccount> account_;
    Tabs* tabs_ = nullptr;
    std::array<TextField*, kFields> fields_{};
    // The account type of the sign-in running now.
    std::optional<int> busy_;
    engine::TimerHandle provider_timeout_;
    bool leaving_ = false;
};

void register_login(engine::SceneManager& scenes);

}  // namespace wz::app
