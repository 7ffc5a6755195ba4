/*
 * Takes the rating prompt from request to close. A request waits on the popup queue; when its turn
 * comes the single instance is shown, and star presses set the count that the confirm button
 * depends on. Confirming records the outcome through RateUsProgress and starts the store review,
 * dismissing just records it. Both routes end in Close, whose OnHidden frees the pending request
 * and runs the queue's callback.
 */
#include "game/menus/RatingPopup.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/progress/RateUsProgress.h"
#include "game/ui/PopupQueueService.h"

namespace game {

// The preset error is taken out as it is read, so it fails one request and the next succeeds
// again. `done` runs before this returns.
void StoreReview::RequestReviewFlow(const Done& done) {
    const std::string error = std::exchange(nextRequestError, "");
    engine::Log("StoreReview: review flow requested" +
                (error.empty() ? std::string() : " (error " + error + ")"));
    if (done) done(error);
}

// Has its own preset error, so a request can succeed and the launch after it still fail.
void StoreReview::LaunchReviewFlow(const Done& done) {
    const std::string error = std::exchange(nextLaunchError, "");
    engine::Log("StoreReview: review flow launched" +
                (error.empty() ? std::string() : " (error " + error + ")"));
    if (done) done(error);
}

void StoreReview::OpenUrl(const std::string& url) { engine::Log("StoreReview: opening " + url); }

void RateUsPopup::Initialize() {
    // Start and Show both come here, in either order; without this guard a press would run its
    // handler twice.
    if (_initialized) return;
    _initialized = true;
    // The index is captured by value and shifted by one: the button at index 0 gives 1 star, the
    // one at index 4 gives 5.
    for (std::size_t i = 0; i < starButtons.size(); ++i)
        if (engine::Button* b = starButtons[i].Get())
            b->onClick += engine::Delegate<void()>::BoundTo(
                this, [this, i] { OnStarSelected(static_cast<int>(i) + 1); });
    if (engine::Button* b = confirmButton.Get())
        b->onClick += engine::Delegate<void()>(this, &RateUsPopup::OnConfirm);
    if (engine::Button* b = dismissButton.Get())
        b->onClick += engine::Delegate<void()>(this, &RateUsPopup::NonConfirm);
    RefreshStars();
}

void RateUsPopup::Show() {
    Initialize();
    // The instance is reused, so the last choice is dropped; the refresh then empties the stars
    // and locks the confirm button.
    _selectedStars = 0;
    RefreshStars();
    if (engine::Image* f = fade.Get()) f->SetEnabled(true);
    EnableUI(defaultShowDurationSeconds);
}

void RateUsPopup::RefreshStars() {
    // With 3 stars selected, images 0, 1 and 2 are filled and the rest empty.
    for (std::size_t k = 0; k < starImages.size(); ++k)
        if (engine::Image* image = starImages[k].Get())
            image->sprite = static_cast<int>(k) < _selectedStars ? starFilled : starEmpty;
    if (engine::Button* b = confirmButton.Get()) b->interactable = _selectedStars > 0;
}

void RateUsPopup::OnStarSelected(int stars) {
    _selectedStars = stars;
    RefreshStars();
}

void RateUsPopup::OnConfirm() {
    // The method is public, so a call that bypasses the locked button must not record a rating of
    // zero.
    if (_selectedStars <= 0) return;
    engine::Log("RateUsPopup: rated " + std::to_string(_selectedStars) + " of 5");
    if (_selectedStars >= minRateToReward) RateUsProgress::OnGetReward();  // the flag only, never stars
    RateUsProgress::CloseRateUsPrompt(true);
    RequestReview();
    Close();
}

void RateUsPopup::NonConfirm() {
    RateUsProgress::CloseRateUsPrompt(false);
    Close();
}

// OnHidden fires in this same call, while the hide animation may still be running; listeners must
// not take it to mean that the object is already inactive.
void RateUsPopup::Close() {
    if (engine::Image* f = fade.Get()) f->SetEnabled(false);
    DisableUI(defaultHideDurationSeconds);
    OnHidden.Invoke();
}

// The callbacks capture nothing, so an answer that comes after the popup is gone touches no dead
// object.
void RateUsPopup::RequestReview() {
    // The stand-in answers at once; a real store answers later, and each failure falls back to the page.
    StoreReview::RequestReviewFlow([](const std::string& error) {
        if (!error.empty()) {
            engine::LogWarning("[RateUs] Preload error: " + error);
            StoreReview::OpenUrl(StoreReview::StorePageUrl());
            return;
        }
        engine::Log("[RateUs] Review preloaded OK");
        StoreReview::LaunchReviewFlow([](const std::string& launchError) {
            if (!launchError.empty()) StoreReview::OpenUrl(StoreReview::StorePageUrl());
        });
    });
}

// Returns null when there is no instance and no valid template to make one from; callers must
// check.
RateUsPopup* TutorialPopUps::EnsureRateUsPopupInstance() {
    if (!_rateUsPopupInstance && rateUsPopupTemplate.IsValid()) {
        engine::Transform* parent = rateUsPopupParent ? rateUsPopupParent.Get() : &transform();
        engine::GameObject& go = engine::Spawn(rateUsPopupTemplate, parent);
        _rateUsPopupInstance = go.GetComponent<RateUsPopup>();
        go.SetActive(false);
        // One listener for the life of the instance, not one per request.
        if (RateUsPopup* popup = _rateUsPopupInstance.Get())
            popup->OnHidden += engine::Delegate<void()>::BoundTo(this, [this] {
                // Cleared before the callback runs, so a request made from inside it is accepted.
                // The callback is swapped out first and cannot run twice.
                _requested = false;
                if (auto hidden = std::exchange(_hiddenCallback, nullptr)) hidden();
            });
    }
    return _rateUsPopupInstance.Get();
}

void TutorialPopUps::RequestShowRateUs() {
    PopupQueueService* queue = PopupQueueService::Instance();
    if (!queue || _requested) return;
    _requested = true;
    // The queue may run the callback much later, so it holds a reference it can test instead of a
    // bare `this`.
    engine::Ref<TutorialPopUps> self(this);
    // Watched by the queue, so a scene change that takes the popup frees the queue.
    RateUsPopup* shown = EnsureRateUsPopupInstance();
    engine::GameObject* watched = shown ? &shown->gameObject() : &gameObject();
    queue->Enqueue(
        PopupPriority::Normal,
        [self](PopupQueueService::HiddenCallback hidden) {
            TutorialPopUps* me = self.Get();
            RateUsPopup* popup = me ? me->EnsureRateUsPopupInstance() : nullptr;
            // Without a popup no OnHidden will ever come, so the flag and the queue are released
            // here.
            if (!popup) {
                if (me) me->_requested = false;
                if (hidden) hidden();
                return;
            }
            // Stored before Show, so that a close finds the callback in place.
            me->_hiddenCallback = std::move(hidden);
            popup->Show();
        },
        watched);
}

}  // namespace game
