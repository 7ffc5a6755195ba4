/*
 * Waits, then lowers the canvas group's alpha linearly from its starting value to zero.
 */
#include "game/startup/BootstrapLogo.h"

#include "engine/core/Mathf.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

void BootstrapLogo::Start() { StartRoutine(Fade()); }

engine::Routine BootstrapLogo::Fade() {
    co_await engine::Seconds(_fadeWait);
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (!group) co_return;
    const float start = group->alpha;
    // A zero or negative fade time becomes 0.001 s, so the division below stays defined.
    const float d = _fadeTime < 0.001f ? 0.001f : _fadeTime;
    float elapsed = 0.f;
    while (elapsed < d) {
        elapsed += engine::Time::DeltaTime();
        // Fetched anew each frame, as the group may vanish while the routine is suspended.
        if (engine::CanvasGroup* g = _canvasGroup.Get())
            g->alpha = start * (1.f - engine::Clamp01(elapsed / d));
        co_await engine::NextFrame();
    }
    if (engine::CanvasGroup* g = _canvasGroup.Get()) g->alpha = 0.f;
}

}  // namespace game
