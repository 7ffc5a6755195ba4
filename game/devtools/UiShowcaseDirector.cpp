/*
 * Runs an endless demo of menu widgets. Start launches two independent routines: one slides the
 * panel and feeds the popup queue, the other fades a status widget. The queue calls back into this
 * object to count popups shown and hidden, and the panel routine waits on those counts before it
 * closes the panel. Update redraws the labels from live state and steps a row of switches.
 */
#include "game/devtools/UiShowcaseDirector.h"

#include <cstdio>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/devtools/ShowcasePopup.h"
#include "game/ui/MenuPanelSlideTransition.h"
#include "game/ui/PopupQueueService.h"
#include "game/ui/SpriteSwitcher.h"
#include "game/ui/UiFadeTarget.h"

namespace game {

void UiShowcaseDirector::Start() {
    StartRoutine(PanelAndPopups());
    StartRoutine(FadeWidgetLoop());
}

void UiShowcaseDirector::EnqueuePopups() {
    PopupQueueService* queue = PopupQueueService::Instance();
    if (!queue) return;
    // The queue can run these callbacks after this call has returned, so they hold Refs and look
    // the objects up again rather than keep raw pointers.
    engine::Ref<UiShowcaseDirector> self(this);
    for (const auto& ref : popups) {
        ShowcasePopup* popup = ref.Get();
        if (!popup) continue;
        ++_queued;
        engine::Ref<ShowcasePopup> target = ref;
        queue->Enqueue(
            PopupPriority::Normal,
            [self, target](PopupQueueService::HiddenCallback hidden) {
                ShowcasePopup* p = target.Get();
                UiShowcaseDirector* director = self.Get();
                if (!p || !director) {
                    hidden();
                    return;
                }
                ++director->_shown;
                p->Show([self, hidden] {
                    if (UiShowcaseDirector* d = self.Get()) ++d->_hidden;
                    hidden();
                });
            },
            &popup->gameObject());
    }
}

// Panel in, popups one after another, a pause, panel out; then again, so a windowed run keeps showing it.
engine::Routine UiShowcaseDirector::PanelAndPopups() {
    for (;;) {
        if (MenuPanelSlideTransition* p = panel.Get()) p->EnableUI(panelShowSeconds);
        EnqueuePopups();
        // Both counts run on from round to round: with 3 popups the second round waits for 6. With
        // no queue or no popups they are equal and the wait passes at once.
        co_await engine::Until([this] { return _hidden >= _queued; });
        co_await engine::RealSeconds(1.5);
        if (MenuPanelSlideTransition* p = panel.Get()) p->DisableUI(panelHideSeconds);
        // Covers the slide plus a 0.4 s gap, so at the default 0.3 s the next round starts 0.7 s
        // after the hide began.
        co_await engine::RealSeconds(panelHideSeconds + 0.4);
    }
}

// Game time, as the fade-and-slide target itself runs.
engine::Routine UiShowcaseDirector::FadeWidgetLoop() {
    for (;;) {
        // The 2.6 s wait includes the 1.4 s fade, leaving about 1.2 s fully shown; the 1.4 s wait
        // below leaves about 0.5 s hidden.
        if (UiFadeTarget* f = fadeWidget.Get()) f->EnableUI(1.4f);
        co_await engine::Seconds(2.6);
        if (UiFadeTarget* f = fadeWidget.Get()) f->DisableUI(0.9f);
        co_await engine::Seconds(1.4);
    }
}

void UiShowcaseDirector::Update() {
    if (engine::Text* label = fadeLabel.Get()) {
        const engine::CanvasGroup* group = fadeWidgetGroup.Get();
        // Alpha says nothing about an inactive object, so the label reads 0.00 for one.
        const bool visible = group && group->gameObject().activeInHierarchy();
        char line[96];
        std::snprintf(line, sizeof line, "UiFadeTarget · α %.2f", visible ? group->alpha : 0.f);
        label->text = line;
    }
    if (engine::Text* label = queueLabel.Get()) {
        const PopupQueueService* queue = PopupQueueService::Instance();
        const int waiting = queue ? queue->QueueLength() : 0;
        const bool showing = queue && queue->IsShowingPopup();
        char line[160];
        std::snprintf(line, sizeof line, "Черга попапів: показано %d · %d на екрані · чекає %d", _shown,
                      showing ? 1 : 0, waiting);
        label->text = line;
    }
    if (!switches.empty()) {
        _switchTimer += engine::Time::DeltaTime();
        if (_switchTimer >= switchStepSeconds) {
            // Subtracting rather than zeroing carries the overshoot into the next step.
            _switchTimer -= switchStepSeconds;
            // There is one more state than switches: with 3 the index runs 0, 1, 2, 3, 0, so the
            // row fills up and then empties.
            _switchIndex = (_switchIndex + 1) % static_cast<int>(switches.size() + 1);
            for (std::size_t i = 0; i < switches.size(); ++i) {
                if (SpriteSwitcher* s = switches[i].Get()) s->SetOn(static_cast<int>(i) < _switchIndex);
            }
        }
    }
}

}  // namespace game
