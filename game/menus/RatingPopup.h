#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/ObjectTemplate.h"
#include "game/menus/StarsLockedPopup.h"

namespace engine {
class Button;
class Image;
struct Sprite;
}  // namespace engine

namespace game {

// The store's in-app review, as a stand-in that logs like the other SDKs: a review flow is requested, then
// launched; either may end with an error code, and the store page can be opened instead.
class StoreReview {
public:
    static constexpr const char* ApplicationId = "com.korvanth.game";
    using Done = std::function<void(const std::string& error)>;  // empty: no error
    static void RequestReviewFlow(const Done& done);
    static void LaunchReviewFlow(const Done& done);
    static void OpenUrl(const std::string& url);
    static std::string StorePageUrl() { return std::string("market://details?id=") + ApplicationId; }
    // Tests choose the outcome of the next steps.
    static inline std::string nextRequestError;
    static inline std::string nextLaunchError;
    static void ResetStatics() {
        nextRequestError.clear();
        nextLaunchError.clear();
    }
};

// Asks for a rating of one to five stars. Confirming records it and asks for the store review; closing
// without a rating postpones the next prompt by a day. No stars are given for a rating: app stores forbid
// rewarding one, so only the stored flag of a top rating is kept.
class RateUsPopup final : public StarsLockedPopup {
public:
    std::vector<engine::Ref<engine::Button>> starButtons;
    std::vector<engine::Ref<engine::Image>> starImages;
    std::shared_ptr<engine::Sprite> starEmpty;
    std::shared_ptr<engine::Sprite> starFilled;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Button> dismissButton;
    engine::Ref<engine::Image> fade;
    int minRateToReward = 5;

    engine::Event<> OnHidden;

    void Show();
    void OnStarSelected(int stars);
    void OnConfirm();
    void NonConfirm();
    int SelectedStars() const { return _selectedStars; }

private:
    void Start() override { Initialize(); }
    void Initialize();
    void RefreshStars();
    void Close();
    void RequestReview();

    bool _initialized = false;
    int _selectedStars = 0;
};

// The menu's way to the rating popup: queued on the popup queue, one instance made on first request.
class TutorialPopUps final : public engine::Component {
public:
    engine::ObjectTemplate rateUsPopupTemplate;
    engine::Ref<engine::Transform> rateUsPopupParent;

    void RequestShowRateUs();
    RateUsPopup* Instance() const { return _rateUsPopupInstance.Get(); }
    // The one popup instance, made on first use; the settings' rating button shows it outside the queue.
    RateUsPopup* EnsureRateUsPopupInstance();

private:
    engine::Ref<RateUsPopup> _rateUsPopupInstance;
    bool _requested = false;  // one request waiting or showing at a time
    std::function<void()> _hiddenCallback;
};

}  // namespace game
