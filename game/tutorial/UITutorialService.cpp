/*
 * Plays a scene's tutorial stages one after another inside a single routine. Start clears what the
 * overlay and hint box still show, attaches the button trackers, then gives the stored stage
 * number to TryRunStage, which starts StageRoutine on the matching stage. There a stage passes
 * through its enter phase, show condition, transition phase, main event, completion condition and
 * exit phase. CompleteStage advances _currentStageIndex, and the routine picks the next stage by
 * that number, so it ends when the list has no stage for it.
 */
#include "game/tutorial/UITutorialService.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/BoundedJson.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/GameAnalytics.h"
#include "game/progress/TutorialGlobal.h"
#include "game/tutorial/TutorialConditions.h"
#include "game/tutorial/UIMessageService.h"
#include "game/tutorial/UIOverlayService.h"
#include "game/ui/IUiFadeTarget.h"

namespace game {
namespace {

// A mode other than Enable reads as "Disable", matching the else branch in RunPhase.
const char* ModeName(TutorialStageList::UIGroupMode mode) {
    return mode == TutorialStageList::UIGroupMode::Enable ? "Enable" : "Disable";
}

void HideMessage() {
    if (UIMessageService* box = UIMessageService::Instance()) box->Hide(0.5f);
}

}  // namespace

UITutorialService::UITutorialService() = default;
UITutorialService::~UITutorialService() = default;

void UITutorialService::Start() {
    HideMessage();
    if (UIOverlayService* overlay = UIOverlayService::Instance()) overlay->Clear();
    PutTrackers();
    _currentStageIndex = TutorialGlobal::GetTempTutorialStage();
    // With conversion on, the stored number gives way to the converted one, except that a stored 5
    // is used as it stands.
    if (_currentStageIndex != 5 && _useConvertedStage)
        _currentStageIndex = TutorialGlobal::ConverteTutorialStage();
    TryRunStage(_currentStageIndex);
}

// The overlay and the hint box outlive the scene: what this runner showed must not hang over a scene that
// has no tutorial (a lifted button and its touch blocker would leave a mission unplayable).
void UITutorialService::OnDestroy() {
    if (UIOverlayService* overlay = UIOverlayService::Instance()) overlay->Clear();
    if (UIMessageService* box = UIMessageService::Instance()) box->Hide(0.2f);
}

// Can be reached twice in one stage: from the condition's onSatisfied callback and again from
// StageRoutine after the wait. The flag lets just the first call through, so finishing stage 3
// stores 4, not 5.
void UITutorialService::CompleteStage() {
    if (_completedNow) return;
    _completedNow = true;
    // Logged before the increment: stage 0 is reported as step 1, and 1 is then stored as the next
    // stage.
    GameAnalytics::LogTutorStep(_currentStageIndex + 1);
    ++_currentStageIndex;
    TutorialGlobal::SetTempTutorialStage(_currentStageIndex);
}

void UITutorialService::PutTrackers() {
    if (!stages) return;
    for (const TutorialStageList::Tracker& t : stages->trackers) {
        engine::RectTransform* rect = nullptr;
        // The first of this scene's: one left on the overlay from an earlier scene is on its way out.
        for (engine::RectTransform* r : engine::FindAll<engine::RectTransform>(true))
            if (r->gameObject().name == t.object && !r->gameObject().IsDestroyPending()) {
                rect = r;
                break;
            }
        // A missing button costs just its own tracker; the loop goes on with the other entries.
        if (!rect) {
            engine::LogWarning("[Tutorial] no button \"" + engine::LogExcerpt(t.object) + "\" to track");
            continue;
        }
        rect->gameObject().AddComponent<ButtonTracker>().buttonId = t.buttonId;
    }
}

void UITutorialService::TryRunStage(int index) {
    if (!stages) return;
    const TutorialStageList::Stage* found = nullptr;
    for (const TutorialStageList::Stage& s : stages->stages)
        if (s.stageIndex == index) {
            found = &s;
            break;
        }
    if (!found) {
        // A number between firstStage and lastStage that has no stage returns without this log
        // line.
        if (index > stages->lastStage || index < stages->firstStage)
            engine::Log("[Tutorial] no stage " + std::to_string(index) +
                        " here; this scene's tutorial is over");
        return;
    }
    // Two routines at once would both advance the stage number and compete for the same overlay
    // and hint box.
    if (engine::Routines::IsRunning(_stageRoutine)) StopRoutine(_stageRoutine);
    // The routine and _stage keep pointing into the list behind `stages`, so that list must stay
    // alive and unchanged while a stage runs.
    _stageRoutine = StartRoutine(StageRoutine(*found));
}

// A plain function, not a routine: the fades it starts are not awaited, and the stage moves on
// while they play.
void UITutorialService::RunPhase(const TutorialStageList::Phase& phase) {
    if (phase.showMessage)
        if (UIMessageService* box = UIMessageService::Instance())
            box->Show(phase.messageText, phase.autohideMessage, phase.messageDuration, 1.f);
    for (const TutorialStageList::UIElementEntry& entry : phase.elements) {
        engine::Log("[Tutorial] " + std::string(ModeName(entry.mode)) + " UI елемент: " + entry.target +
                    " (fadeDuration: " + std::to_string(entry.fadeDuration) + ")");
        engine::RectTransform* rect = NamedTargetGiver::FindRect(entry.target);
        IUiFadeTarget* target = nullptr;
        if (rect) {
            std::vector<engine::Component*> components;
            rect->gameObject().GetComponents<engine::Component>(components);
            // The first component that implements the interface wins. The cast goes sideways,
            // since IUiFadeTarget is not derived from Component; a class such as
            // MenuPanelSlideTransition inherits both.
            for (engine::Component* c : components)
                if ((target = dynamic_cast<IUiFadeTarget*>(c))) break;
        }
        // Null both when the name finds no rect and when the object has no fade component; either
        // way just this entry is skipped.
        if (!target) {
            engine::LogWarning("[Tutorial] " + entry.target + " не реалізує IUiFadeTarget");
            continue;
        }
        if (entry.mode == TutorialStageList::UIGroupMode::Enable)
            target->EnableUI(entry.fadeDuration);
        else
            target->DisableUI(entry.fadeDuration);
    }
}

// Checks before the first yield, so a condition that already holds costs no frame. One that can no
// longer hold ends the wait just as success does, and the caller carries on. The condition is
// taken by reference and must outlive the wait, which is why _show and _complete are members.
engine::Routine UITutorialService::WaitFor(TutorialCondition& condition, const char* what) {
    while (!condition.Check()) {
        if (!condition.CanStillHold()) {
            engine::LogWarning("[Tutorial] Stage " + std::to_string(_currentStageIndex) + ": " + what + " (" +
                               condition.Describe() + ") can no longer hold; going on");
            co_return;
        }
        co_await engine::NextFrame();
    }
}

engine::Routine UITutorialService::StageRoutine(const TutorialStageList::Stage& first) {
    const TutorialStageList::Stage* s = &first;
    while (s) {
        const TutorialStageList::Stage& stage = *s;
        _stage = s;
        _waitingForCompletion = false;
        UIOverlayService* overlay = UIOverlayService::Instance();
        if (overlay) overlay->StopAll();
        HideMessage();
        engine::Log("[Tutorial] Stage " + std::to_string(stage.stageIndex) + " started");
        if (UIMessageService* box = UIMessageService::Instance()) box->PlaceAt(stage.hintAt);
        if ((overlay = UIOverlayService::Instance()))
            overlay->SetActiveInput(stage.inputIsActiveBeforMainEvent);
        RunPhase(stage.enterPhase);
        for (const TutorialStageList::SideEventDef& def : stage.sideEvents)
            if (std::unique_ptr<TutorialSideEventBase> side = def.Make()) {
                side->Initialize(this);
                side->Execute();
            }
        co_await engine::Seconds(stage.delayToStart);
        _show = stage.showCondition.Make();
        if (_show) _show->Initialize(this);
        // The service is asked for anew after a wait, as it may have gone meanwhile. Input returns
        // before the show condition is awaited, so a condition that depends on a touch can still
        // be met.
        if ((overlay = UIOverlayService::Instance())) overlay->SetActiveInput(true);
        if (_show) co_await WaitFor(*_show, "its show condition");
        HideMessage();
        RunPhase(stage.transitionPhase);

        const TutorialStageList::MainEvent& main = stage.mainEvent;
        // Lives in the routine until the end of this loop pass, thus through the completion wait.
        // It is initialized for whatever main event type, but activated just for CustomEvent.
        std::unique_ptr<TutorialCustomEventBase> custom = main.MakeCustomEvent();
        if (custom) custom->Initialize(this);
        switch (main.type) {
            case TutorialStageList::MainEventType::CustomEvent:
                if (custom) custom->Active();
                break;
            case TutorialStageList::MainEventType::Message:
                if (UIMessageService* box = UIMessageService::Instance())
                    box->Show(main.messageText, main.autohideMessage, main.messageDuration, 1.f);
                break;
            case TutorialStageList::MainEventType::FocusElement: {
                std::unique_ptr<RectTargetGiverBase> giver = main.target.Make();
                engine::RectTransform* element = nullptr;
                if (giver) {
                    giver->Context = this;
                    element = giver->GetTargetRect();
                }
                // Without an element the stage still goes on to its completion condition.
                if (!element)
                    engine::LogWarning("[Tutorial] Stage " + std::to_string(stage.stageIndex) +
                                       ": nothing to highlight");
                if (element && (overlay = UIOverlayService::Instance()))
                    overlay->Show(element, main.scaleAnimation, main.fade, main.blockRay, main.overlay,
                                  main.finger,
                                  static_cast<UIOverlayService::FingerAnimType>(main.fingerAnimationType),
                                  main.fingerScale, main.fingerOffset, main.useClone);
                // Read after Show, because the rect covers the highlighted element together with
                // its finger.
                if (overlay && overlay->ActiveElement())
                    if (UIMessageService* box = UIMessageService::Instance())
                        box->KeepClearOf(overlay->HighlightScreenRect());
                break;
            }
        }
        _complete = stage.completeCondition.Make();
        // Lowered before Initialize, so a condition that reports success straight away is counted
        // once; lowering it afterwards would let the stage be counted again below.
        _completedNow = false;
        if (_complete) {
            // A click may load another scene before this routine polls again: the stage is stored as done
            // at the click itself.
            _complete->onSatisfied = [this] { CompleteStage(); };
            _complete->Initialize(this);
            _waitingForCompletion = true;
            co_await WaitFor(*_complete, "its completion condition");
            _waitingForCompletion = false;
        }
        // Completes a stage that has no completion condition or whose condition can no longer
        // hold; after a callback it does nothing.
        CompleteStage();
        if (main.type == TutorialStageList::MainEventType::Message) {
            HideMessage();
        } else if (main.type == TutorialStageList::MainEventType::FocusElement) {
            if ((overlay = UIOverlayService::Instance())) overlay->StopAll();
        }
        HideMessage();
        RunPhase(stage.exitPhase);
        // Found by number, not by position: after stage 4 the first entry numbered 5 runs wherever
        // it stands in the list, and a gap ends the tutorial.
        s = nullptr;
        for (const TutorialStageList::Stage& next : stages->stages)
            if (next.stageIndex == _currentStageIndex) {
                s = &next;
                break;
            }
        if (!s)
            engine::Log("[Tutorial] this scene's tutorial ends at stage " +
                        std::to_string(_currentStageIndex));
    }
    _stage = nullptr;
}

}  // namespace game
