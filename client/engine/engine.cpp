/*
 * Runs the display tree frame by frame over SDL, either in a window or headless into a memory
 * surface. Window events and the push_ calls land in one input queue, which run_frame drains
 * before network polls, timers, tweens, scenes and frame listeners get their turn and the tree is
 * drawn. Work that was deferred meanwhile is carried out at safe points between these stages. With
 * a ManualClock, step moves the clock itself; otherwise tick paces frames against real time. The
 * same tree can be written out as JSON or PNG for scripts.
 */
#include "client/engine/engine.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "client/engine/automation.h"
#include "client/engine/console.h"
#include "client/engine/renderer.h"
#include "common/files.h"

namespace wz::engine {
namespace {

double round2(double v) { return std::round(v * 100) / 100 + 0.0; }  // + 0.0: no "-0"

// Whether a box (root coordinates) shows inside the clip of its clipping
// ancestors: it must overlap the clip along each axis on which it has an
// extent, and merely touch it along an axis on which it has none (an empty
// group, an empty text).
bool shows_inside(const Bounds& box, const Bounds& clip) {
    // An intersection of clips that do not meet arrives here with a negative size and hides
    // everything. For a clip starting at x 10, a box from 0 to 10 only touches it and is hidden,
    // while a box of width 0 at x 10 shows.
    if (clip.w <= 0 || clip.h <= 0) return false;
    const double ox = std::min(box.right(), clip.right()) - std::max(box.x, clip.x);
    const double oy = std::min(box.bottom(), clip.bottom()) - std::max(box.y, clip.y);
    return ox >= 0 && oy >= 0 && (ox > 0 || box.w == 0) && (oy > 0 || box.h == 0);
}

// `clip`: what the clipping groups above leave of the screen, in root
// coordinates; none while no group above clips.
nlohmann::ordered_json dump_node(const Node& n, const std::optional<Bounds>& clip) {
    nlohmann::ordered_json j;
    j["type"] = std::string(n.type_name());
    if (!n.name().empty()) j["name"] = n.name();
    if (const std::string* t = n.text()) j["text"] = *t;
    Bounds b = n.world_bounds();
    j["x"] = round2(b.x);
    j["y"] = round2(b.y);
    j["w"] = round2(b.w);
    j["h"] = round2(b.h);
    j["alpha"] = round2(n.effective_alpha());
    // A row a scroll view has clipped away is not on screen either.
    j["visible"] = n.effectively_visible() && (!clip || shows_inside(b, *clip));
    if (n.is_group()) {
        const auto& g = static_cast<const Group&>(n);
        std::optional<Bounds> inner = clip;
        if (g.clip()) {
            // The same box the renderer clips to: the clip's corners mapped to the root.
            Bounds own = g.world_transform().map_bounds(*g.clip());
            if (inner) {
                const double l = std::max(own.x, inner->x), t = std::max(own.y, inner->y);
                // Clips that lie apart give a negative extent, kept on purpose: 0..100 against
                // 150..200 gives a left edge of 150 and a width of -50, which shows_inside reads
                // as nothing left.
                inner = Bounds{l, t, std::min(own.right(), inner->right()) - l,
                               std::min(own.bottom(), inner->bottom()) - t};
            } else {
                inner = own;
            }
        }
        Group::WalkGuard guard(g);
        nlohmann::ordered_json kids = nlohmann::ordered_json::array();
        for (const auto& c : g.children()) kids.push_back(dump_node(*c, inner));
        j["children"] = std::move(kids);
    }
    return j;
}

}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      screen_(ScreenLayout::fit(options_.device)),
      root_(std::make_unique<Group>()),
      timers_(errors_),
      tweens_(errors_),
      frames_(errors_, "frame listener", FrameCallbacks::OnThrow::stop),
      polls_(errors_, "network callback", FrameCallbacks::OnThrow::keep) {
    // Null for any other clock. This pointer is what step, tick and the script driver's timing
    // depend on.
    manual_ = dynamic_cast<wz::platform::ManualClock*>(options_.clock);
    root_->set_name("stage");
    scene_layer_ = &root_->add<Group>();
    scene_layer_->set_name("scenes");
    // Added after the scene layer, so whatever sits on the overlay is drawn above the scenes.
    overlay_ = &root_->add<Group>();
    overlay_->set_name("overlay");
    touches_ = std::make_unique<TouchDispatcher>(*root_, errors_);
    scenes_ = std::make_unique<SceneManager>(*this, *scene_layer_, errors_);
}

wz::Result<std::unique_ptr<Engine>> Engine::create(EngineOptions options) {
    if (!options.clock) return wz::failure("Engine::create: no clock given; pass SystemClock or ManualClock");
    std::unique_ptr<Engine> e(new Engine(std::move(options)));
    // If start fails halfway, the engine is destroyed here, and its destructor releases the SDL
    // objects made up to that point. That is why start can return at any step without cleaning up.
    if (auto st = e->start(); !st.ok()) return st.error();
    return e;
}

wz::Status Engine::start() {
    const auto& d = options_.device;
    // Keeps SDL from adding synthetic touch events to mouse events; pump_sdl_events builds touches
    // from the mouse alone.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (options_.headless) {
        // No display and no sound card: only the event queue, and software rendering into memory.
        sdl_subsystems_ = SDL_INIT_EVENTS | SDL_INIT_TIMER;
        if (SDL_InitSubSystem(sdl_subsystems_) != 0) {
            // Zero tells the destructor that there is no subsystem to shut down.
            sdl_subsystems_ = 0;
            return wz::failure(std::string("SDL cannot start its event queue: ") + SDL_GetError());
        }
        // A 375 pt wide device at scale 2 gives 750 pixels. The lower limit of 1 avoids an empty
        // surface.
        pixel_w_ = std::max(1, static_cast<int>(std::lround(d.width_pt * d.content_scale)));
        pixel_h_ = std::max(1, static_cast<int>(std::lround(d.height_pt * d.content_scale)));
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, pixel_w_, pixel_h_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) return wz::failure(std::string("cannot make the offscreen surface: ") + SDL_GetError());
        sdl_renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!sdl_renderer_) return wz::failure(std::string("cannot make the software renderer: ") + SDL_GetError());
        window_w_ = pixel_w_;
        window_h_ = pixel_h_;
    } else {
        sdl_subsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
        if (SDL_InitSubSystem(sdl_subsystems_) != 0) {
            sdl_subsystems_ = 0;
            return wz::failure(std::string("SDL cannot open the display: ") + SDL_GetError() +
                               "; use --headless to run without a window");
        }
        double w = d.width_pt * d.content_scale, h = d.height_pt * d.content_scale;
        // These values stay in use if SDL cannot tell the usable area.
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        // The device's pixels, shrunk to fit the desktop with a margin.
        double fit = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.95 / h});
        // For 750 x 1334 device pixels on a usable 1280 x 800, the height decides: 760 / 1334 is
        // about 0.57, so the window becomes 427 x 760.
        window_w_ = std::max(1, static_cast<int>(std::lround(w * fit)));
        window_h_ = std::max(1, static_cast<int>(std::lround(h * fit)));
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_w_,
                                   window_h_, SDL_WINDOW_SHOWN);
        if (!window_) return wz::failure(std::string("cannot open the window: ") + SDL_GetError());
        sdl_renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!sdl_renderer_) sdl_renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!sdl_renderer_) return wz::failure(std::string("cannot make a renderer: ") + SDL_GetError());
        // Drawing is scaled by the renderer's real output size, while mouse positions are mapped
        // with the window size; the two need not be equal.
        SDL_GetRendererOutputSize(sdl_renderer_, &pixel_w_, &pixel_h_);
    }
    // SDL reads this hint when a texture is created, so it has to be set before any picture is
    // loaded. "1" asks for linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (!TTF_WasInit() && TTF_Init() != 0) return wz::failure(std::string("SDL_ttf cannot start: ") + TTF_GetError());
    // Pixels per point as they came out, not as the profile states them: 427 pixels for 375 pt is
    // about 1.14.
    pixels_per_device_point_ = d.width_pt > 0 ? static_cast<double>(pixel_w_) / d.width_pt : 1;
    renderer_ = std::make_unique<Renderer>(sdl_renderer_, screen_.scale * pixels_per_device_point_);
    renderer_->set_output_size(pixel_w_, pixel_h_);
    // Without this the first frame would report the clock's whole reading as its elapsed time.
    last_frame_ms_ = now_ms();
    return wz::success();
}

Engine::~Engine() {
    // Scenes first (their views sit in the stage), then the tree, then SDL.
    scenes_.reset();
    touches_.reset();
    root_.reset();
    collect_removed_nodes();
    // The Renderer works on sdl_renderer_ and goes before it; the software renderer in turn draws
    // into surface_, which is freed after it.
    renderer_.reset();
    if (sdl_renderer_) SDL_DestroyRenderer(sdl_renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_subsystems_) SDL_QuitSubSystem(sdl_subsystems_);
}

// Like the calls below, this passes the present time along, so the delay counts from the moment of
// the call and not from the start of the frame.
TimerHandle Engine::after(std::int64_t ms, std::function<void()> fn, Lifetime::Watch owner) {
    return timers_.after(now_ms(), ms, std::move(fn), std::move(owner));
}

TimerHandle Engine::every(std::int64_t ms, std::function<void(int)> fn, Lifetime::Watch owner, int count) {
    return timers_.every(now_ms(), ms, std::move(fn), std::move(owner), count);
}

TweenHandle Engine::tween(Node& node, TweenTargets targets, TweenOptions options) {
    return tweens_.to(now_ms(), node, targets, std::move(options));
}

TweenHandle Engine::tween_value(double from, double to, std::function<void(double)> on_value, TweenOptions options,
                                Lifetime::Watch owner) {
    return tweens_.value(now_ms(), from, to, std::move(on_value), std::move(options), std::move(owner));
}

Handle Engine::on_frame(std::function<void(const FrameTime&)> fn, Lifetime::Watch owner) {
    return frames_.add(std::move(fn), std::move(owner));
}

Handle Engine::add_network_poll(std::function<void()> poll, Lifetime::Watch owner) {
    return polls_.add([p = std::move(poll)](const FrameTime&) { p(); }, std::move(owner));
}

// Replaces any earlier owner and its handlers. The owner is held by a NodeRef, and focus counts
// only while that yields a node. SDL's text input is needed just with a window; headless text
// comes in through push_text.
void Engine::focus_text_input(const Node& owner, TextInputHandlers handlers) {
    text_owner_ = NodeRef<>(owner);
    text_handlers_ = std::move(handlers);
    if (window_) SDL_StartTextInput();
}

void Engine::clear_text_input() {
    text_owner_ = {};
    text_handlers_ = {};
    if (window_) SDL_StopTextInput();
}

bool Engine::has_text_input_focus() const { return text_owner_.get() != nullptr; }

// The push_ calls only queue. Nothing reacts until handle_input runs in the next frame, and inputs
// are then handled in the order they were pushed.
void Engine::push_touch(TouchPhase phase, double x, double y) { input_.push_back(TouchInput{phase, x, y}); }
void Engine::push_back_key(KeyPhase phase) { input_.push_back(BackInput{phase}); }
void Engine::push_suspend() { input_.push_back(SuspendInput{true}); }
void Engine::push_resume() { input_.push_back(SuspendInput{false}); }
void Engine::push_text(std::string text) { input_.push_back(TextInput{std::move(text), false}); }

// Goes from window pixels to device points and from there to logical points. In a window 400 wide
// that shows a 200 pt device, a click at x 100 is at 50 pt before to_logical applies the screen's
// layout.
Point Engine::window_to_logical(int wx, int wy) const {
    const auto& d = options_.device;
    double px = window_w_ > 0 ? wx * static_cast<double>(d.width_pt) / window_w_ : wx;
    double py = window_h_ > 0 ? wy * static_cast<double>(d.height_pt) / window_h_ : wy;
    return screen_.to_logical({px, py});
}

void Engine::pump_sdl_events() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            // Passes the current code back in, so closing the window does not overwrite a code set
            // earlier.
            case SDL_QUIT: quit(exit_code_); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT) {
                    Point p = window_to_logical(ev.button.x, ev.button.y);
                    push_touch(ev.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::began : TouchPhase::ended, p.x, p.y);
                }
                break;
            case SDL_MOUSEMOTION:
                // A mouse moving with no button held has no counterpart on a touch screen and is
                // dropped.
                if (ev.motion.state & SDL_BUTTON_LMASK) {
                    Point p = window_to_logical(ev.motion.x, ev.motion.y);
                    push_touch(TouchPhase::moved, p.x, p.y);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SDL_Keycode k = ev.key.keysym.sym;
                bool down = ev.type == SDL_KEYDOWN;
                if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                    // Auto-repeat is ignored here, so a held back key gives one down and one up.
                    // Backspace and return below do repeat, so holding backspace goes on deleting.
                    if (!ev.key.repeat) push_back_key(down ? KeyPhase::down : KeyPhase::up);
                } else if (down && (k == SDLK_BACKSPACE || k == SDLK_RETURN || k == SDLK_KP_ENTER)) {
                    // The flag marks a key by name, which keeps it apart from a typed text that
                    // happens to read "return".
                    input_.push_back(TextInput{k == SDLK_BACKSPACE ? "backspace" : "return", true});
                }
                break;
            }
            case SDL_TEXTINPUT: push_text(ev.text.text); break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) push_suspend();
                if (ev.window.event == SDL_WINDOWEVENT_RESTORED) push_resume();
                break;
            case SDL_APP_WILLENTERBACKGROUND: push_suspend(); break;
            case SDL_APP_DIDENTERFOREGROUND: push_resume(); break;
            default: break;
        }
    }
}

// Empties the queue, including inputs that handlers push meanwhile. The safe point after each
// handled input lets the next one see the tree with deferred changes applied.
void Engine::handle_input() {
    std::int64_t now = now_ms();
    while (!input_.empty()) {
        Input in = std::move(input_.front());
        input_.pop_front();
        if (auto* t = std::get_if<TouchInput>(&in)) {
            // A fade holds new touches back; one already going may finish.
            if (t->phase == TouchPhase::began && scenes_->transitioning()) continue;
            errors_.guard("touch dispatch", [&] { touches_->dispatch(t->phase, t->x, t->y, now); });
        } else if (auto* b = std::get_if<BackInput>(&in)) {
            // Scenes see both phases first. The fallback handler runs on release alone, so one
            // press triggers it once.
            bool handled = scenes_->back_key(b->phase);
            if (!handled && b->phase == KeyPhase::up && unhandled_back_) {
                errors_.guard("unhandled back key handler", unhandled_back_);
            }
        } else if (auto* s = std::get_if<SuspendInput>(&in)) {
            if (s->suspend == suspended_) continue;  // minimise and background both arrive
            suspended_ = s->suspend;
            if (s->suspend) {
                // Touches in progress are cancelled before the scenes suspend, since their end may
                // never arrive once the app is in the background.
                touches_->cancel(now);
                scenes_->suspend();
            } else {
                scenes_->resume();
            }
        } else if (auto* x = std::get_if<TextInput>(&in)) {
            if (!text_owner_.get()) continue;
            // A copy, because a handler may clear or move the focus, which would replace the very
            // function that is running.
            auto h = text_handlers_;
            if (x->key && h.on_key) errors_.guard("text field key handler", [&] { h.on_key(x->text); });
            if (!x->key && h.on_text) errors_.guard("text field input handler", [&] { h.on_text(x->text); });
        }
        safe_point();
    }
}

void Engine::safe_point() {
    // Calls deferred by a running batch go into the next round. After 8 rounds the rest waits for
    // the next safe point, so a call that keeps deferring itself cannot hang the frame.
    for (int round = 0; round < 8 && !deferred_.empty(); ++round) {
        auto batch = std::move(deferred_);
        deferred_.clear();
        for (auto& fn : batch) errors_.guard("deferred call", fn);
    }
    // Runs after the deferred calls, so what they have just removed is collected in the same pass.
    scenes_->collect();
    collect_removed_nodes();
}

void Engine::run_frame() {
    // Read once, so timers, tweens, scenes and listeners in this frame all work with the same
    // time.
    std::int64_t now = now_ms();
    FrameTime t{now, now - last_frame_ms_, frame_};
    last_frame_ms_ = now;
    scenes_->set_now(now);
    pump_sdl_events();
    handle_input();
    // Network results come before timers, tweens and drawing, so what they change can already show
    // in this frame.
    polls_.run(t);
    safe_point();
    timers_.fire_due(now);
    safe_point();
    tweens_.update(now);
    scenes_->update(now);
    safe_point();
    frames_.run(t);
    safe_point();
    draw();
    ++frame_;
}

void Engine::draw() {
    // An error while drawing goes to the error guard and does not end the frame loop. Headless,
    // the picture simply stays in surface_.
    errors_.guard("drawing", [&] { renderer_->draw_tree(*root_, screen_.to_pixels(pixels_per_device_point_)); });
    if (window_) SDL_RenderPresent(sdl_renderer_);
}

void Engine::step(double ms) {
    if (!manual_) {
        console_line("Engine::step needs a ManualClock; under the real clock time moves by itself");
        return;
    }
    // Elapsed time is kept as a fraction, and a negative duration counts as 0. The small tolerance
    // in the loop keeps rounding residue from causing an extra frame.
    double end = manual_elapsed_ + std::max(0.0, ms);
    while (manual_elapsed_ < end - 1e-6) {
        double next = std::min(end, manual_elapsed_ + kFrameMs);
        // Advances by the difference of rounded totals, so rounding errors do not add up: 50 ms
        // from zero in frames of 16.67 ms moves the clock by 17, 16 and 17. A remainder gets a
        // shorter frame of its own: 20 ms is 17 and then 3.
        manual_->advance_ms(std::llround(next) - std::llround(manual_elapsed_));
        manual_elapsed_ = next;
        run_frame();
    }
}

void Engine::tick() {
    if (manual_) {
        step(kFrameMs);
        return;
    }
    run_frame();
    double now = static_cast<double>(now_ms());
    // Starts the schedule on the first call and starts it afresh when more than 100 ms late, so a
    // long stall is not followed by a burst of catch-up frames. Smaller delays are made up by
    // skipping the wait.
    if (next_frame_due_ <= 0 || now - next_frame_due_ > 100) next_frame_due_ = now;
    next_frame_due_ += kFrameMs;
    // The due time keeps its fraction while the wait is cut to whole milliseconds: at 1000 the
    // next frame is due at 1016.67 and the wait is 16.
    if (next_frame_due_ > now) SDL_Delay(static_cast<Uint32>(next_frame_due_ - now));
}

// Raises a flag that the loops test between frames; a frame already running is finished.
void Engine::quit(int code) {
    quit_ = true;
    exit_code_ = code;
}

int Engine::run() {
    if (!options_.script.empty()) {
        auto source = ScriptSource::open(options_.script);
        if (!source.ok()) {
            std::fprintf(stderr, "script:0: %s\n", source.error().message.c_str());
            return 2;
        }
        Automation automation(*this, std::move(source.value()));
        int code = automation.run();
        if (code != 0) return code;
        // With a window, a script that ends without "quit" leaves the app running for the player;
        // headless there is nobody to go on, so the run ends.
        if (quit_ || options_.headless) return exit_code_;
    }
    while (!quit_) tick();
    return exit_code_;
}

nlohmann::ordered_json Engine::dump() {
    nlohmann::ordered_json j;
    j["scene"] = scenes_->current() ? nlohmann::ordered_json(scenes_->current_id()) : nlohmann::ordered_json(nullptr);
    nlohmann::ordered_json insets = {{"top", round2(screen_.insets.top)},
                             {"bottom", round2(screen_.insets.bottom)},
                             {"left", round2(screen_.insets.left)},
                             {"right", round2(screen_.insets.right)}};
    j["screen"] = {{"width", round2(screen_.width)}, {"height", round2(screen_.height)},
                   {"top", round2(screen_.top)},     {"bottom", round2(screen_.bottom())},
                   {"left", round2(screen_.left)},   {"right", round2(screen_.right())},
                   {"insets", insets}};
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    Group::WalkGuard guard(*root_);
    // Starts below the root with no clip; the root itself is not listed, so "scenes" and "overlay"
    // are the top entries.
    for (const auto& c : root_->children()) nodes.push_back(dump_node(*c, std::nullopt));
    j["nodes"] = std::move(nodes);
    return j;
}

wz::Status Engine::save_dump(const std::string& path) {
    // Replaced whole, so a driver polling the file never reads half a dump.
    auto written = wz::files::write_atomically(path, dump().dump(1) + "\n");
    if (!written.ok()) return wz::failure("cannot write '" + path + "': " + written.error().message);
    return wz::success();
}

wz::Status Engine::save_shot(const std::string& path) {
    // Drawn anew, so the picture shows changes made since the last frame.
    renderer_->draw_tree(*root_, screen_.to_pixels(pixels_per_device_point_));
    SDL_Surface* shot = surface_;
    SDL_Surface* read = nullptr;
    if (!shot) {
        read = SDL_CreateRGBSurfaceWithFormat(0, pixel_w_, pixel_h_, 32, SDL_PIXELFORMAT_ARGB8888);
        // The pixels are read before the present further down, since SDL does not promise the back
        // buffer's content after it.
        if (!read || SDL_RenderReadPixels(sdl_renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch) != 0) {
            if (read) SDL_FreeSurface(read);
            return wz::failure(std::string("cannot read the screen: ") + SDL_GetError());
        }
        shot = read;
    }
    int rc = IMG_SavePNG(shot, path.c_str());
    // Frees the copy alone; the headless surface belongs to the engine and is drawn into again.
    if (read) SDL_FreeSurface(read);
    if (window_) SDL_RenderPresent(sdl_renderer_);
    if (rc != 0) return wz::failure("cannot write '" + path + "': " + IMG_GetError());
    return wz::success();
}

}  // namespace wz::engine
