#pragma once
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
class RectTransform;
class Text;
class Transform;
struct Sprite;
}  // namespace engine

namespace game {

class IProgressSave;
class LevelDescription;
class LevelsConfig;
class LockedLevelBlockedPopup;
class BuffConfig;
class BuffUnlockedPopup;
class IDisposable;
class UnlockedPopup;
class WeaponConfigBase;
class WeaponUnlockedPopup;
class TutorialPopUps;
struct AddBonusStarsEvent;

// One entry of the mission list: number, name, lock state and best-stars badge.
class MissionButton final : public engine::Component {
public:
    engine::Ref<engine::Text> missionNumberText;
    engine::Ref<engine::Text> levelNameText;
    engine::Ref<engine::Image> statusSprite;
    engine::Ref<engine::GameObject> statusRoot;
    engine::Ref<engine::GameObject> needStarsStatus;
    engine::Ref<engine::Text> needStarsRequiredText;
    // A mission that opens when the one before it is won says so in place of a star count, which would read
    // as a total: needStarsCount (the star and its number) gives way to needWinText.
    engine::Ref<engine::GameObject> needStarsCount;
    engine::Ref<engine::Text> needWinText;
    std::string needWinFormat = "після місії {0}";
    engine::Ref<engine::Image> buttonImage;
    std::shared_ptr<engine::Sprite> buttonSpriteActive, buttonSpriteInactive, buttonSpriteSelected;
    // The one-star sprite also stands in for missing two- and three-star sprites.
    std::shared_ptr<engine::Sprite> unlockedStatusSprite, oneStarsStatusSprite, twoStarsStatusSprite,
        threeStarsStatusSprite;

    void Setup(const LevelDescription* description, int levelIndex, bool isUnlocked, int bestStars,
               int starsRequiredForUnlock);
    // Locked until mission `previousLevelIndex` is won (called after Setup, which shows the star count).
    void ShowNeedsWinOf(int previousLevelIndex);
    void SetSelected(bool selected);
    void SetBestStars(int bestStars);
    const LevelDescription* GetLevelDescription() const { return _levelDescription; }
    bool IsUnlocked() const { return _isUnlocked; }
    bool IsSelected() const { return _isSelected; }
    int BestStars() const { return _bestStars; }

private:
    void ApplyBadge();
    void ApplyBackground();

    const LevelDescription* _levelDescription = nullptr;  // owned by the catalog
    bool _isUnlocked = false;
    bool _isSelected = false;
    int _bestStars = 0;
};

// The list of missions and the selection; launches the selected mission.
class LevelButtonsSpawner final : public engine::Component {
public:
    engine::Ref<engine::RectTransform> container;
    engine::ObjectTemplate levelButtonTemplate;
    engine::ObjectTemplate lockedLevelPopupTemplate;
    engine::Ref<engine::Transform> lockedLevelPopupParent;

    // Sent for an unlocked click and by SelectLastUnlockedLevel, not by filling or refreshing the
    // list. The description belongs to the config, so listeners should not delete it.
    engine::Event<const LevelDescription*> OnLevelSelected;

    // A null save means the shared player progress. The config is shared and kept until the next
    // fill, which keeps the descriptions held by the rows valid.
    void FillLevelButtons(std::shared_ptr<const LevelsConfig> config, IProgressSave* progressSave);
    void RefreshLevelButtons();
    void SelectLastUnlockedLevel();
    // Launches the selected mission if it is unlocked; once per spawner, however often it is asked.
    void LoadSelectedLevel();
    // The index counts from one; a number outside the list gives null.
    engine::Button* GetButtonByIndex(int index) const;
    int SelectedLevel() const { return _selectedLevelIndex; }
    int SelectedLevelIndex() const { return _selectedLevelIndex; }
    IProgressSave* ProgressSave() const;
    int SpawnedCount() const { return static_cast<int>(_spawnedButtons.size()); }
    LockedLevelBlockedPopup* LockedPopup() const { return _lockedLevelPopupInstance.Get(); }
    bool LaunchRequested() const { return _launchRequested; }

    // What a row's click runs, with a mission number counted from one. It can also be called
    // directly to select a mission or to show why it is locked.
    void ClickMission(int levelIndex);

private:
    void SyncSelectionVisuals();
    void ShowLockedPopup(int levelIndex, const LevelDescription* entry);
    int RequiredStars(int levelIndex, bool unlocked) const;
    void ShowLock(MissionButton& mission, int levelIndex, bool unlocked) const;

    engine::Ref<LockedLevelBlockedPopup> _lockedLevelPopupInstance;
    // Position i holds mission i + 1.
    std::vector<engine::Ref<engine::Button>> _spawnedButtons;
    std::shared_ptr<const LevelsConfig> _levelsConfig;
    // Not owned; whoever passes a save to FillLevelButtons must keep it alive as long as the
    // spawner uses it.
    IProgressSave* _progressSave = nullptr;
    int _selectedLevelIndex = 1;
    // Set by the first successful launch request and not reset by this class, not even by
    // refilling the list.
    bool _launchRequested = false;
};

// The mission console panel: selected mission's texts, the start button and the start-up order.
class MissionConsoleUI final : public engine::Component {
public:
    // Without a config Start skips filling the list, and there is nothing to launch.
    std::shared_ptr<const LevelsConfig> levelsConfig;
    IProgressSave* progressSaveOverride = nullptr;  // tests; the scene leaves it empty
    engine::Ref<LevelButtonsSpawner> levelButtonsSpawner;
    engine::Ref<engine::Text> levelTitleText;
    engine::Ref<engine::Text> levelDescriptionText;
    engine::Ref<engine::Button> startOperationButton;
    // The unlock feeds: items the stars have just unlocked are announced once each through the popup queue.
    engine::ObjectTemplate weaponUnlockedPopupTemplate;
    engine::ObjectTemplate buffUnlockedPopupTemplate;
    // Used by both the weapon and the buff popup; when empty they go under the console itself.
    engine::Ref<engine::Transform> weaponUnlockedPopupParent;
    std::vector<std::shared_ptr<const WeaponConfigBase>> weaponsToNotifyOnUnlock;
    std::vector<std::shared_ptr<const BuffConfig>> buffsToNotifyOnUnlock;
    // Invoked when the player chooses to open the shop from a weapon popup; onOpenBuffsRequest
    // does the same for buffs.
    engine::Event<> onOpenArsenalRequested;
    engine::Event<> onOpenBuffsRequest;
    engine::Ref<TutorialPopUps> tutorialPopUps;  // through which the rating popup is requested

    MissionConsoleUI();
    ~MissionConsoleUI() override;
    void StartOperation();
    void ShowPendingWeaponUnlockNotifications();
    void ShowPendingBuffUnlockNotifications();
    // Null until the first weapon announcement has created the popup.
    WeaponUnlockedPopup* GetWeaponUnlockedPopup() const;
    BuffUnlockedPopup* GetBuffUnlockedPopup() const;
    void ResetProgress();
    void HandleLevelSelected(const LevelDescription* level);
    IProgressSave* ResolveProgressSave() const;

private:
    // Defined in the source file, which is why the constructor and destructor are defined there
    // too.
    struct Feed;

    void Start() override;
    void OnDestroy() override;
    void RunFeeds();
    void OnAddBonusStars(const AddBonusStarsEvent& evt);

    // Tells OnDestroy whether Start added the listener to the start button.
    bool _wiredStart = false;
    std::unique_ptr<Feed> _weaponFeed;
    std::unique_ptr<Feed> _buffFeed;
    // Empty until Start has run; keeps Start from subscribing twice and is disposed in OnDestroy.
    std::shared_ptr<IDisposable> _subscription;
};

}  // namespace game
