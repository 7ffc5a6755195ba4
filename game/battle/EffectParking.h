#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// How an idle pooled instance is parked and brought back: deactivation and activation, so that its
// components' OnDisable and OnEnable are the reset points. The only place EffectPool touches an instance's
// life; an engine object pool can take over here.
namespace effect_parking {

void Park(engine::GameObject& instance, engine::Transform& root);
void Unpark(engine::GameObject& instance);

}  // namespace effect_parking

}  // namespace game
