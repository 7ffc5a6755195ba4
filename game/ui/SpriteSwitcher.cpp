/*
 * Swaps an image between two sprites by a flag and, independently of that, fades the object's
 * canvas group. SetOn and Toggle end in ApplySprite; EnableUI and DisableUI go through FadeTo,
 * which starts the Fade routine or jumps straight to SetFinal. The stored aim of a running fade
 * lets OnDisable complete it.
 */
#include "game/ui/SpriteSwitcher.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace game {

void SpriteSwitcher::Awake() {
    if (!targetImage) targetImage = GetComponent<engine::Image>();
    _canvasGroup = GetComponent<engine::CanvasGroup>();
}

// Brings the image in line with _isOn, which SetOn may have changed while there was no image to
// write to.
void SpriteSwitcher::OnEnable() { ApplySprite(); }

void SpriteSwitcher::SetOn(bool on) {
    _isOn = on;
    ApplySprite();
}

void SpriteSwitcher::Toggle() { SetOn(!_isOn); }

void SpriteSwitcher::ApplySprite() {
    if (engine::Image* image = targetImage.Get()) image->sprite = _isOn ? spriteOn : spriteOff;
}

void SpriteSwitcher::EnableUI(float durationSeconds) { FadeTo(1.f, true, durationSeconds); }

void SpriteSwitcher::DisableUI(float durationSeconds) { FadeTo(0.f, false, durationSeconds); }

void SpriteSwitcher::FadeTo(float target, bool interactive, float duration) {
    // The earlier fade stops first, so two routines never write the same alpha; the new one starts
    // from wherever the old one left it.
    if (_currentFade) StopRoutine(_currentFade);
    _currentFade = {};
    _fading = false;
    if (!_canvasGroup) _canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup) {
        engine::LogWarning("SpriteSwitcher: '" + gameObject().name + "' has no canvas group to fade");
        return;
    }
    // An inactive object runs no routine; it takes the end state at once.
    if (duration <= 0.f || !gameObject().activeInHierarchy()) {
        SetFinal(target, interactive);
        return;
    }
    _fading = true;
    _fadeTarget = target;
    _fadeInteractive = interactive;
    _currentFade = StartRoutine(Fade(target, interactive, duration));
}

engine::Routine SpriteSwitcher::Fade(float target, bool interactive, float duration) {
    engine::CanvasGroup* group = _canvasGroup.Get();
    const float start = group ? group->alpha : 0.f;
    if (interactive && group) {
        // A fade-in accepts input from its start, while a fade-out gives it up only in SetFinal.
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    float elapsed = 0.f;
    while (elapsed < duration) {
        elapsed += engine::Time::DeltaTime();
        // Fading from 0.4 to 1 over 0.5 seconds gives 0.4 + 0.6 * 0.5 = 0.7 after 0.25 seconds.
        if (engine::CanvasGroup* g = _canvasGroup.Get())
            g->alpha = start + (target - start) * engine::Clamp01(elapsed / duration);
        co_await engine::NextFrame();
    }
    _fading = false;
    // Dropped from inside the routine, so a later FadeTo does not try to stop one that has
    // finished.
    _currentFade = {};
    SetFinal(target, interactive);
}

void SpriteSwitcher::SetFinal(float target, bool interactive) {
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->alpha = target;
        group->interactable = interactive;
        group->blocksRaycasts = interactive;
    }
}

void SpriteSwitcher::OnDisable() {
    if (!_fading) return;
    _fading = false;
    if (_currentFade) StopRoutine(_currentFade);
    _currentFade = {};
    SetFinal(_fadeTarget, _fadeInteractive);
}

}  // namespace game
