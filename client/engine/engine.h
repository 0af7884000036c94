#pragma once
// The engine object the app's main creates: the window (or an offscreen
// surface when headless), the letter-boxed stage, the frame loop and the
// services scenes use (scene manager, timers, tweens, frame listeners,
// touches, network polls, the unhandled-error hook, automation).
//
// A frame runs, in this order: input events -> network polls -> due timers
// -> tweens and scene fades -> per-frame listeners -> draw. Between the steps
// sits a safe point that frees removed nodes and scenes and runs deferred work.
// Everything happens on the thread that calls run().
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "client/engine/errors.h"
#include "client/engine/frame_listeners.h"
#include "client/engine/node.h"
#include "client/engine/scene_manager.h"
#include "client/engine/screen_layout.h"
#include "client/engine/timers.h"
#include "client/engine/touch_dispatcher.h"
#include "client/engine/tweens.h"
#include "client/platform/clock.h"
#include "client/platform/device.h"
#include "common/result.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace wz::engine {

class Renderer;

struct EngineOptions {
    wz::platform::DeviceInfo device;
    bool headless = true;
    wz::platform::Clock* clock = nullptr;  // required; a ManualClock makes time move only when told
    std::string script;                    // automation: a file, "-" for standard input, empty for none
    std::string title = "Wyrazomat";
};

// Text typed while a text field holds the input focus.
struct TextInputHandlers {
    std::function<void(const std::string& text)> on_text;
    std::function<void(const std::string& key)> on_key;  // "backspace", "return"
};

class Engine {
public:
    static constexpr double kFrameMs = 1000.0 / 60;

    // Fails when SDL cannot give a window or an offscreen renderer.
    static wz::Result<std::unique_ptr<Engine>> create(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Group& stage() { return *root_; }
    Group& scene_layer() { return *scene_layer_; }
    Group& overlay() { return *overlay_; }  // above every scene: dialogs, tooltips
    SceneManager& scenes() { return *scenes_; }
    TouchDispatcher& touches() { return *touches_; }
    Timers& timers() { return timers_; }
    Tweens& tweens() { return tweens_; }
    ErrorReporter& errors() { return errors_; }
    const ScreenLayout& screen() const { return screen_; }
    const wz::platform::DeviceInfo& device() const { return options_.device; }
    wz::platform::Clock& clock() { return *options_.clock; }
    std::int64_t now_ms() const { return options_.clock->monotonic_ms(); }
    bool headless() const { return options_.headless; }
    bool manual_clock() const { return manual_ != nullptr; }
    std::uint64_t frame_count() const { return frame_; }
    // Window size in its own coordinates (mouse events use them); the
    // offscreen surface's size when headless.
    std::pair<int, int> window_size() const { return {window_w_, window_h_}; }

    // Shorthands that read the time from the clock. Each callback has an
    // owner (node.lifetime(), a Lifetime's watch, or Lifetime::app()) and
    // never runs once that owner is gone.
    TimerHandle after(std::int64_t ms, std::function<void()> fn, Lifetime::Watch owner);
    TimerHandle every(std::int64_t ms, std::function<void(int)> fn, Lifetime::Watch owner, int count = 0);
    bool cancel(TimerHandle h) { return timers_.cancel(h); }
    TweenHandle tween(Node& node, TweenTargets targets, TweenOptions options);
    TweenHandle tween_value(double from, double to, std::function<void(double)> on_value, TweenOptions options,
                            Lifetime::Watch owner);
    Handle on_frame(std::function<void(const FrameTime&)> fn, Lifetime::Watch owner);
    bool remove_frame_listener(Handle h) { return frames_.remove(h); }
    // The network step: an HTTP client's poll() goes here.
    Handle add_network_poll(std::function<void()> poll, Lifetime::Watch owner);
    bool remove_network_poll(Handle h) { return polls_.remove(h); }
    // Runs fn at the next safe point (after the current frame step).
    void defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

    void set_unhandled_error_handler(UnhandledErrorHandler h) { errors_.set_handler(std::move(h)); }
    // Called with a back-key release no scene handled (the system default).
    void set_unhandled_back_key_handler(std::function<void()> h) { unhandled_back_ = std::move(h); }

    void focus_text_input(const Node& owner, TextInputHandlers handlers);
    void clear_text_input();
    bool has_text_input_focus() const;

    // Input as the platform would deliver it; handled in the next frame's input step.
    void push_touch(TouchPhase phase, double x, double y);
    void push_back_key(KeyPhase phase);
    void push_suspend();
    void push_resume();
    void push_text(std::string text);
    bool suspended() const { return suspended_; }

    // One frame at the clock's current time.
    void run_frame();
    // Manual clock: advances ms in frame steps of 1000/60 ms, one frame each.
    void step(double ms);
    // One frame of the running app: a frame step of the manual clock, or a
    // frame paced to 60 per second of real time.
    void tick();
    // The frame loop (and the script, if any); returns the exit code.
    int run();
    void quit(int code = 0);
    bool quitting() const { return quit_; }

    nlohmann::ordered_json dump();  // keys in a reading order: scene, screen, nodes
    wz::Status save_dump(const std::string& path);
    wz::Status save_shot(const std::string& path);

private:
    explicit Engine(EngineOptions options);
    wz::Status start();
    void pump_sdl_events();
    void handle_input();
    void safe_point();
    void draw();
    Point window_to_logical(int wx, int wy) const;

    struct TouchInput {
        TouchPhase phase;
        double x, y;
    };
    struct BackInput {
        KeyPhase phase;
    };
    struct SuspendInput {
        bool suspend;
    };
    struct TextInput {
        std::string text;
        bool key;
    };
    using Input = std::variant<TouchInput, BackInput, SuspendInput, TextInput>;

    EngineOptions options_;
    wz::platform::ManualClock* manual_ = nullptr;
    ScreenLayout screen_;
    ErrorReporter errors_;
    std::unique_ptr<Group> root_;
    Group* scene_layer_ = nullptr;
    Group* overlay_ = nullptr;
    Timers timers_;
    Tweens tweens_;
    FrameCallbacks frames_;
    FrameCallbacks polls_;
    std::unique_ptr<TouchDispatcher> touches_;
    std::unique_ptr<SceneManager> scenes_;
    std::deque<Input> input_;
    std::vector<std::function<void()>> deferred_;
    std::function<void()> unhandled_back_;
    NodeRef<> text_owner_;
    TextInputHandlers text_handlers_;
    bool suspended_ = false, quit_ = false;
    int exit_code_ = 0;
    std::uint64_t frame_ = 0;
    std::int64_t last_frame_ms_ = 0;
    double manual_elapsed_ = 0;
    double next_frame_due_ = 0;

    std::uint32_t sdl_subsystems_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_renderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    int pixel_w_ = 0, pixel_h_ = 0, window_w_ = 0, window_h_ = 0;
    double pixels_per_device_point_ = 1;
};

}  // namespace wz::engine
