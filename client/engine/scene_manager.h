#pragma once
// Scenes by id: builds them on first use, moves between them and routes the
// back key and suspend/resume to the current one.
//
// A move go_to(id, params, fade_ms) runs, in this order: create (new scene,
// first visit only), hide(will) of the old, show(will) of the new, then the
// cross-fade (the old view fades out while the new one fades in; touches are
// held back meanwhile), then hide(did) of the old and show(did) of the new.
// Without a fade the move is immediate. A move while a fade runs first
// finishes that fade.
//
// remove(id) runs hide(will)/hide(did) when that scene is current, then
// destroy; the scene object is freed at the next safe point, so a scene may
// remove itself from its own handlers.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/errors.h"
#include "client/engine/scene.h"

namespace wz::engine {

enum class KeyPhase { down, up };

class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;

    SceneManager(Engine& engine, Group& layer, ErrorReporter& errors)
        : engine_(engine), layer_(layer), errors_(errors) {}
    ~SceneManager();

    void register_scene(const std::string& id, Factory factory);
    bool registered(const std::string& id) const { return factories_.count(id) != 0; }

    // False, with one console line, for an id nobody registered; the current
    // scene then stays.
    bool go_to(const std::string& id, const SceneParams& params = SceneParams::object(), int fade_ms = 0);
    void remove(const std::string& id);

    Scene* current() const { return current_; }
    std::string current_id() const { return current_ ? current_->id() : std::string(); }
    // A built scene (shown or hidden), or nullptr.
    Scene* find(const std::string& id) const;
    bool transitioning() const { return fade_.active; }

    // Back key: only the release goes to the current scene. Returns whether
    // it was handled (otherwise the system's default applies).
    bool back_key(KeyPhase phase);
    void suspend();
    void resume();

    void update(std::int64_t now_ms);  // drives the cross-fade
    void set_now(std::int64_t now_ms) { now_ = now_ms; }
    void collect();                    // frees removed scenes

private:
    void call(Scene& s, const char* handler, const std::function<void()>& fn);
    void attach(Scene& s);
    void park(Scene& s);
    void finish_fade();

    Engine& engine_;
    Group& layer_;
    ErrorReporter& errors_;
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> removed_;
    Scene* current_ = nullptr;
    std::int64_t now_ = 0;
    struct Fade {
        bool active = false;
        Scene* from = nullptr;
        Scene* to = nullptr;
        std::int64_t start = 0, duration = 0;
        SceneParams params;
    } fade_;
};

}  // namespace wz::engine
