#pragma once
// A screen of the app. The scene manager builds it from its factory, calls its
// handlers in a fixed order and shows its view while it is current.
//
//   create                 once, before the first show: build the view
//   show(will) / show(did) before the scene comes on screen / once it is fully on
//   hide(will) / hide(did) before it leaves / once it is off screen
//   destroy                when the scene is removed; then it is freed
//   on_back_button         the back key was released while the scene is current
//   on_suspend / on_resume the app went to the background / came back
//
// A hidden scene keeps its view and state until it is removed.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "client/engine/node.h"

namespace wz::engine {

class Engine;

enum class Phase { will, did };

// A small map of parameters for a move ({"force": true}).
using SceneParams = nlohmann::json;

class Scene {
public:
    Scene();
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& id() const { return id_; }
    Group& view() { return *view_; }
    // The engine the scene lives in; its controls take it from here. Set
    // before create(), so a constructor cannot reach it yet.
    Engine& engine() const { return *engine_; }

    virtual void create(const SceneParams&) {}
    virtual void show(Phase, const SceneParams&) {}
    virtual void hide(Phase) {}
    virtual void destroy() {}
    // Return true when the scene handles the key (the system then does nothing);
    // the default leaves it to the system.
    virtual bool on_back_button() { return false; }
    virtual void on_suspend() {}
    virtual void on_resume() {}

private:
    friend class SceneManager;
    std::string id_;
    Engine* engine_ = nullptr;
    Group* view_;
    std::unique_ptr<Node> parked_view_;  // the view while off screen
};

}  // namespace wz::engine
