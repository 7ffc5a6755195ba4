#pragma once
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class MenuPanelSlideTransition;
class ShowcasePopup;
class SpriteSwitcher;
class UiFadeTarget;

// Drives the UI showcase scene: slides the arsenal panel in, queues its popups, fades a status widget in and
// out and keeps the labels that explain what is on screen up to date. A development aid only.
class UiShowcaseDirector final : public engine::Component {
public:
    engine::Ref<MenuPanelSlideTransition> panel;
    float panelShowSeconds = 0.35f;
    float panelHideSeconds = 0.3f;
    std::vector<engine::Ref<ShowcasePopup>> popups;
    engine::Ref<UiFadeTarget> fadeWidget;
    engine::Ref<engine::CanvasGroup> fadeWidgetGroup;
    engine::Ref<engine::Text> fadeLabel;
    engine::Ref<engine::Text> queueLabel;
    std::vector<engine::Ref<SpriteSwitcher>> switches;
    float switchStepSeconds = 0.35f;

private:
    void Start() override;
    void Update() override;

    engine::Routine PanelAndPopups();
    engine::Routine FadeWidgetLoop();
    void EnqueuePopups();

    int _shown = 0;
    int _hidden = 0;
    int _queued = 0;
    float _switchTimer = 0.f;
    int _switchIndex = 0;
};

}  // namespace game
