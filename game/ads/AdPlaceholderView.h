#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

// The screen cover shown while a rewarded advertisement plays: the stand-in advertisement's countdown and
// its close button, which closes early (and so forfeits the reward).
class AdPlaceholderView final : public engine::Component {
public:
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::Button> closeButton;

private:
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void OnClose();
};

}  // namespace game
