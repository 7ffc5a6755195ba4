#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/ObjectTemplate.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class BuffBlockedPopup;
class BuffCatalog;
class BuffConfig;
class IProgressSave;
class LevelsConfig;

// One buff of the catalog: icon, name, stars needed, lock overlay, "new" marker and a mark while it runs.
class BuffCardUI final : public engine::Component {
public:
    const BuffConfig* config = nullptr;  // owned by the catalog
    engine::Ref<engine::GameObject> newUnlockMarker;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::GameObject> blockedFade;
    engine::Ref<engine::Text> starsText;
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::GameObject> selectedHighlight;
    engine::Ref<engine::GameObject> activeImage;

    engine::Event<BuffCardUI*> Clicked;

    void Setup(const BuffConfig* buffConfig);
    void SetActivity(bool unlocked);
    void SetSelected(bool selected);
    void ActivateBuff();
    void DeactivateBuff();
    const BuffConfig* Config() const { return config; }
    std::int64_t ExpiryUnixSeconds() const { return _expiryUnixSeconds; }

private:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void ApplyPresentation();
    void ApplyNewMarkerState();
    void OnClicked() { Clicked.Invoke(this); }

    std::int64_t _expiryUnixSeconds = 0;
    bool _unlocked = false;
    engine::Ref<engine::Button> _wiredButton;
};

// The selected buff's details and its activation: by a rewarded advertisement or for free, a countdown
// while it runs, a switch-off, and the stars-locked popup for a locked one.
class BuffInfoPanelUI final : public engine::Component {
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> durationText;
    engine::Ref<engine::Button> activateAdsButton;
    engine::Ref<engine::Button> activateFreeButton;
    engine::Ref<engine::Button> blockedButton;
    engine::Ref<engine::Button> unactiveButton;
    engine::Ref<engine::GameObject> activeStateRoot;
    engine::Ref<engine::Text> remainingTimeText;
    // Where the ad button answers when it brings no buff (no advertisement ready, or none shown to the end):
    // shown for adNoticeSeconds of real time.
    engine::Ref<engine::Text> adNoticeText;
    static constexpr double adNoticeSeconds = 4.0;
    static constexpr const char* kNoAdText = "Реклами зараз немає. Спробуйте пізніше.";
    static constexpr const char* kNoRewardText = "Рекламу не переглянуто. Підсилення не активовано.";
    std::shared_ptr<const LevelsConfig> levelsConfig;
    engine::ObjectTemplate blockedPopupTemplate;
    engine::Ref<engine::Transform> blockedPopupParent;

    void Show(BuffCardUI* card);
    // "{0:00}:{1:00}" minutes and seconds, no hours; below 0 counts as 0.
    static std::string FormatTime(std::int64_t totalSeconds);
    const BuffConfig* ShownBuff() const { return _config; }
    BuffBlockedPopup* BlockedPopup() const { return _blockedPopupInstance.Get(); }

    void OnActivateClicked();
    void OnActiveFreeClick();
    void UnactiveButtonClicked();
    void OnBlockedClicked();

private:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // Activates `buff` and tells `card`: the buff the player asked for, even when the advertisement's
    // completion arrives after another card was selected.
    void RewardComplete(const BuffConfig* buff, engine::Ref<BuffCardUI> card);
    void RefreshActivationState(std::int64_t now);
    void OnNoAdAvailable();
    void ShowAdNotice(const char* text);
    bool Running(std::int64_t now) const { return now < _expiryUnixSeconds; }

    engine::Ref<BuffCardUI> _cardUI;
    const BuffConfig* _config = nullptr;
    std::int64_t _expiryUnixSeconds = 0;
    std::int64_t _lastShownRemaining = -1;
    engine::Ref<BuffBlockedPopup> _blockedPopupInstance;
    double _adNoticeHideAt = 0.0;
    bool _noAdThisClick = false;
};

// The buffs tab: hands the catalog's buffs to the cards, keeps one selected and shows it in the info panel.
class BuffMenuController final : public engine::Component {
public:
    std::shared_ptr<const BuffCatalog> catalog;
    std::shared_ptr<const LevelsConfig> levelsConfig;
    std::vector<engine::Ref<BuffCardUI>> cards;
    engine::Ref<engine::Transform> cardsContainer;
    engine::Ref<BuffInfoPanelUI> infoPanel;
    int defaultSelectedIndex = 0;

    void SelectDefault();
    void Select(BuffCardUI* card);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void WireCards(bool subscribe);
    void SetActivityToCards();

    bool _wired = false;
};

}  // namespace game
