/*
 * Starts each scene with an empty Group as its parked view.
 */
#include "client/engine/scene.h"

namespace wz::engine {

Scene::Scene() : parked_view_(std::make_unique<Group>()) { view_ = static_cast<Group*>(parked_view_.get()); }

Scene::~Scene() = default;

}  // namespace wz::engine
