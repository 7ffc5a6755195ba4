/*
 * Runs a popup through showing, hiding and hidden, then tells its caller it is gone. Show starts
 * the timer and the fade-in; the timer or the button leads to Close, and Update waits for the
 * fade-out before it deactivates the object and calls back.
 */
#include "game/devtools/ShowcasePopup.h"

#include "engine/core/Log.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "game/ui/UiCanvasGroupFadeTarget.h"

namespace game {

void ShowcasePopup::Awake() {
    if (engine::Button* button = closeButton.Get()) {
        button->onClick += engine::Delegate<void()>(this, &ShowcasePopup::OnOkPressed);
        _connected = true;
    }
}

void ShowcasePopup::OnDestroy() {
    if (!_connected) return;
    if (engine::Button* button = closeButton.Get())
        button->onClick -= engine::Delegate<void()>(this, &ShowcasePopup::OnOkPressed);
}

// Calling this on a popup already showing restarts the timer and replaces the earlier callback,
// which is then never called.
void ShowcasePopup::Show(std::function<void()> onHidden) {
    _onHidden = std::move(onHidden);
    _phase = Phase::Showing;
    _timer = 0.f;
    if (UiCanvasGroupFadeTarget* f = fade.Get()) {
        f->EnableUI(fadeInSeconds);
    } else {
        gameObject().SetActive(true);
    }
}

void ShowcasePopup::OnOkPressed() {
    engine::Log("ShowcasePopup: " + gameObject().name + " closed by its button");
    Close();
}

void ShowcasePopup::Close() {
    // Only a showing popup can be closed, so a press during the fade-out does not start the fade
    // again.
    if (_phase != Phase::Showing) return;
    _phase = Phase::Hiding;
    if (UiCanvasGroupFadeTarget* f = fade.Get()) f->DisableUI(fadeOutSeconds);
}

void ShowcasePopup::Update() {
    if (_phase == Phase::Showing) {
        _timer += engine::Time::UnscaledDeltaTime();
        // Counted from Show, so the fade-in is part of it: 0.2 + 2 gives 2.2 seconds with the
        // default values.
        if (_timer >= fadeInSeconds + holdSeconds) Close();
        return;
    }
    if (_phase != Phase::Hiding) return;
    const UiCanvasGroupFadeTarget* f = fade.Get();
    // Without a fade target there is nothing to wait for, and the popup hides at the first Update
    // after Close.
    if (f && f->InTransition()) return;
    _phase = Phase::Hidden;
    // Gone first, then reported: the next popup may show from inside the callback.
    std::function<void()> report = std::exchange(_onHidden, nullptr);
    gameObject().SetActive(false);
    if (report) report();
}

}  // namespace game
