/*
 * Animates a panel's parts between hidden and shown, driven by Update on unscaled time. EnableUI
 * and DisableUI set the state, clock and duration; Update then has ApplyAll pose the parts until
 * the slowest has finished. Input through the canvas group is off during a show and comes back at
 * its end. A hide ends in FinishHide, which runs the callback before deactivating the object, and
 * _requestCount tells it whether that callback made a new request.
 */
#include "game/ui/MenuPanelSlideTransition.h"

#include <algorithm>
#include <utility>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UiSlideElement.h"

namespace game {

// Scratch space shared by the panels: CollectElements empties it before and after use, so no raw
// pointers stay behind.
std::vector<UiSlideElement*> MenuPanelSlideTransition::_collectBuffer;

void MenuPanelSlideTransition::Awake() {
    if (autoCollectElements) CollectElements();
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    _runtimeDuration = duration;
    ComputeMaxDelay();
}

void MenuPanelSlideTransition::CollectElements() {
    elements.clear();
    _collectBuffer.clear();
    // Depth first in hierarchy order, inactive parts included; a nested panel's subtree belongs to that
    // panel.
    auto walk = [this](auto& self, engine::Transform& t) -> void {
        engine::GameObject& go = t.gameObject();
        if (MenuPanelSlideTransition* owner = go.GetComponent<MenuPanelSlideTransition>();
            owner && owner != this)
            return;
        go.GetComponents<UiSlideElement>(_collectBuffer);
        for (engine::Transform* child : t.children()) self(self, *child);
    };
    walk(walk, transform());
    elements.reserve(_collectBuffer.size());
    for (UiSlideElement* element : _collectBuffer) elements.emplace_back(element);
    _collectBuffer.clear();
}

void MenuPanelSlideTransition::ComputeMaxDelay() {
    _maxDelay = 0.f;
    for (const auto& ref : elements) {
        if (const UiSlideElement* element = ref.Get())
            _maxDelay = std::max(_maxDelay, element->StartDelaySeconds());
    }
}

// Runs once per panel: a later capture could take a part in mid-slide for its rest pose.
void MenuPanelSlideTransition::PrepareRestPoses() {
    if (_restPrepared) return;
    for (const auto& ref : elements) {
        if (UiSlideElement* element = ref.Get()) element->CaptureRestPose();
    }
    ComputeMaxDelay();
    _restPrepared = true;
}

void MenuPanelSlideTransition::SetGroup(bool interactive, bool blocksRaycasts) {
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        group->interactable = interactive;
        group->blocksRaycasts = blocksRaycasts;
    }
}

void MenuPanelSlideTransition::PlaceAll(float shown01) {
    for (const auto& ref : elements) {
        if (UiSlideElement* element = ref.Get()) element->ApplyShown(shown01);
    }
}

void MenuPanelSlideTransition::ApplyAll(float elapsed, bool showing) {
    for (const auto& ref : elements) {
        UiSlideElement* element = ref.Get();
        if (!element) continue;
        const float a = _runtimeDuration > 0.f
                            ? engine::Clamp01((elapsed - element->StartDelaySeconds()) / _runtimeDuration)
                            : 1.f;
        element->ApplyShown(ease.Evaluate(showing ? a : 1.f - a));
    }
}

void MenuPanelSlideTransition::EnableUI(float durationSeconds) {
    ++_requestCount;
    // A show drops the callback of an unfinished hide without running it.
    _onHidden = nullptr;
    gameObject().SetActive(true);
    PrepareRestPoses();
    if (durationSeconds <= 0.f) {
        PlaceAll(ease.Evaluate(1.f));
        _state = State::Idle;
        SetGroup(true, true);
        return;
    }
    _runtimeDuration = durationSeconds;
    SetGroup(false, false);
    // Poses the parts at the hidden end now, without waiting for the next Update.
    ApplyAll(0.f, true);
    _state = State::Showing;
    _elapsed = 0.f;
}

void MenuPanelSlideTransition::DisableUI(float durationSeconds, std::function<void()> onHidden) {
    ++_requestCount;
    if (!gameObject().activeSelf()) {
        if (onHidden) onHidden();
        return;
    }
    // Under an inactive parent no frame would drive the hide; it completes at once.
    if (durationSeconds <= 0.f || !gameObject().activeInHierarchy()) {
        _onHidden = nullptr;
        _state = State::Idle;
        FinishHide(std::move(onHidden));
        return;
    }
    PrepareRestPoses();
    _runtimeDuration = durationSeconds;
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->interactable = false;
    // A hide starts from the fully shown pose, even when it interrupts a show halfway.
    PlaceAll(ease.Evaluate(1.f));
    _onHidden = std::move(onHidden);
    _elapsed = 0.f;
    _state = State::Hiding;
}

void MenuPanelSlideTransition::Update() {
    if (_state == State::Idle) return;
    _elapsed += engine::Time::UnscaledDeltaTime();
    const bool showing = _state == State::Showing;
    ApplyAll(_elapsed, showing);
    // The longest delay is added so that the last part can finish: duration 0.25 with a longest
    // delay of 0.1 ends at 0.35 seconds.
    if (_elapsed < _runtimeDuration + _maxDelay) return;
    _state = State::Idle;
    if (showing) {
        SetGroup(true, true);
        return;
    }
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->interactable = false;
    // The callback is taken out of the member before it runs, so a new hide requested inside it
    // can store its own.
    FinishHide(std::exchange(_onHidden, nullptr));
}

void MenuPanelSlideTransition::FinishHide(std::function<void()> onHidden) {
    // The state could not reveal an instant show made by the callback, since that also leaves
    // Idle; the changed count does.
    const std::uint64_t request = _requestCount;
    if (onHidden) onHidden();
    if (_requestCount != request) return;  // the callback asked for a new show or hide; that one rules
    gameObject().SetActive(false);
}

// A panel switched off in the middle of a hide drops its callback without running it.
void MenuPanelSlideTransition::OnDisable() {
    _onHidden = nullptr;
    _state = State::Idle;
    _elapsed = 0.f;
}

}  // namespace game
