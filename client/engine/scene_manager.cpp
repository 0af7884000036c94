/*
 * Keeps scenes by id, builds them from their factories on first use and switches the view shown in
 * the layer. A scene's view is either attached to the layer or parked in the scene itself, and
 * attach and park move it between the two. With a fade, go_to only starts the move: update sets
 * both alphas from the clock, and finish_fade parks the old view and runs the did handlers.
 * Removed scenes wait in a list until collect frees them, because their own handlers may still be
 * running.
 */
#include "client/engine/scene_manager.h"

#include <algorithm>

#include "client/engine/console.h"

namespace wz::engine {

SceneManager::~SceneManager() {
    for (auto& [id, s] : scenes_) park(*s);
    for (auto& s : removed_) park(*s);
}

void SceneManager::register_scene(const std::string& id, Factory factory) { factories_[id] = std::move(factory); }

Scene* SceneManager::find(const std::string& id) const {
    auto it = scenes_.find(id);
    return it == scenes_.end() ? nullptr : it->second.get();
}

void SceneManager::call(Scene& s, const char* handler, const std::function<void()>& fn) {
    errors_.guard("scene '" + s.id() + "' " + handler, fn);
}

// An empty parked_view_ means the view is already on screen, so it is only raised to the front.
void SceneManager::attach(Scene& s) {
    if (s.parked_view_) {
        layer_.insert(std::move(s.parked_view_));
    } else {
        layer_.to_front(*s.view_);
    }
}

void SceneManager::park(Scene& s) {
    if (s.parked_view_) return;
    // A fade leaves the old view at alpha 0, so it is reset before the view is stored.
    s.view_->set_alpha(1);
    if (s.view_->parent()) s.parked_view_ = s.view_->parent()->detach(*s.view_);
}

bool SceneManager::go_to(const std::string& id, const SceneParams& params, int fade_ms) {
    auto factory = factories_.find(id);
    if (factory == factories_.end()) {
        console_line("scene: no scene is registered under the id '" + id + "'; staying on " +
                     (current_ ? "'" + current_->id() + "'" : std::string("no scene")));
        return false;
    }
    // Comes before current_ is read, since the show(did) run here may itself move to another
    // scene.
    if (fade_.active) finish_fade();
    Scene* next = find(id);
    if (next && next == current_) return true;
    if (!next) {
        std::unique_ptr<Scene> built;
        errors_.guard("factory of scene '" + id + "'", [&] { built = factory->second(); });
        if (!built) {
            console_line("scene: the factory of '" + id + "' built no scene; staying on " +
                         (current_ ? "'" + current_->id() + "'" : std::string("no scene")));
            return false;
        }
        built->id_ = id;
        built->engine_ = &engine_;
        built->view_->set_name(id);
        next = built.get();
        // Stored before create runs, so find(id) already returns the scene inside that handler.
        scenes_[id] = std::move(built);
        call(*next, "create", [&] { next->create(params); });
    }
    Scene* old = current_;
    if (old) call(*old, "hide(will)", [&] { old->hide(Phase::will); });
    attach(*next);
    next->view_->set_alpha(fade_ms > 0 ? 0 : 1);
    current_ = next;
    call(*next, "show(will)", [&] { next->show(Phase::will, params); });
    if (fade_ms > 0) {
        fade_ = {true, old, next, now_, fade_ms, params};
        return true;
    }
    if (old) {
        park(*old);
        call(*old, "hide(did)", [&] { old->hide(Phase::did); });
    }
    call(*next, "show(did)", [&] { next->show(Phase::did, params); });
    return true;
}

void SceneManager::update(std::int64_t now_ms) {
    now_ = now_ms;
    if (!fade_.active) return;
    // With start 1000 and duration 400, time 1100 gives p = 0.25: old view 0.75, new view 0.25. A
    // late frame clamps to 1. The duration is above zero because go_to starts a fade only then.
    double p = std::clamp(static_cast<double>(now_ms - fade_.start) / static_cast<double>(fade_.duration), 0.0, 1.0);
    if (fade_.from) fade_.from->view_->set_alpha(1 - p);
    fade_.to->view_->set_alpha(p);
    if (p >= 1) finish_fade();
}

void SceneManager::finish_fade() {
    Fade f = std::move(fade_);
    // Cleared before the handlers run, so a go_to from one of them does not finish this fade twice
    // and can start its own.
    fade_ = {};
    f.to->view_->set_alpha(1);
    if (f.from) {
        park(*f.from);
        call(*f.from, "hide(did)", [&] { f.from->hide(Phase::did); });
    }
    call(*f.to, "show(did)", [&] { f.to->show(Phase::did, f.params); });
}

void SceneManager::remove(const std::string& id) {
    Scene* s = find(id);
    if (!s) return;
    // The fade holds plain pointers to both scenes, so it must end before either is removed.
    if (fade_.active && (fade_.from == s || fade_.to == s)) finish_fade();
    if (s == current_) {
        current_ = nullptr;
        call(*s, "hide(will)", [&] { s->hide(Phase::will); });
        park(*s);
        call(*s, "hide(did)", [&] { s->hide(Phase::did); });
    }
    call(*s, "destroy", [&] { s->destroy(); });
    // Looked up afresh because destroy may have changed the map.
    auto it = scenes_.find(id);
    if (it == scenes_.end() || it->second.get() != s) return;  // destroy removed it already
    park(*s);
    s->view_->mark_removing();  // its timers and late callbacks stop now
    removed_.push_back(std::move(it->second));
    scenes_.erase(it);
}

bool SceneManager::back_key(KeyPhase phase) {
    if (phase != KeyPhase::up || !current_) return false;
    Scene* s = current_;
    bool handled = false;
    call(*s, "on_back_button", [&] { handled = s->on_back_button(); });
    return handled;
}

void SceneManager::suspend() {
    if (Scene* s = current_) call(*s, "on_suspend", [&] { s->on_suspend(); });
}

void SceneManager::resume() {
    if (Scene* s = current_) call(*s, "on_resume", [&] { s->on_resume(); });
}

void SceneManager::collect() {
    while (!removed_.empty()) {
        // Moved out first, so a scene removed while the batch is being destroyed lands in removed_
        // and is freed by the next pass.
        auto batch = std::move(removed_);
        removed_.clear();
        batch.clear();
    }
}

}  // namespace wz::engine
