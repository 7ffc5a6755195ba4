/*
 * Declares the two components of the arsenal: a card that draws one weapon and reports clicks, and
 * the controller that spawns the cards and decides what is viewed and equipped. The public fields
 * are inputs, to be filled before the components are used; the private ones hold state that
 * changes as the player browses. Scene objects are held through engine::Ref and tested on use, so
 * most may be left unassigned. Weapons are shared pointers to const, so a viewed weapon outlives
 * its card.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/ObjectTemplate.h"
#include "game/types/ProjectileType.h"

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

class ArsenalWeaponBlockedPopup;
class IProgressSave;
class LevelsConfig;
class WeaponConfigBase;

using WeaponRef = std::shared_ptr<const WeaponConfigBase>;

// One entry of the arsenal's weapon list, or the placeholder for weapons still to come.
class WeaponCardUI final : public engine::Component {
public:
    // Null for a placeholder and before Setup.
    WeaponRef weapon;
    engine::Ref<engine::Text> weaponNameText;
    engine::Ref<engine::Text> projectileTypeText;
    engine::Ref<engine::Text> damageText;
    engine::Ref<engine::Text> fireRateText;
    engine::Ref<engine::Text> splashText;
    // The stat boxes with their captions: a placeholder has no stats to caption.
    std::vector<engine::Ref<engine::GameObject>> statRoots;
    engine::Ref<engine::Image> weaponIconImage;
    // Last choice for a weapon's icon, and also used by a placeholder that has no placeholderIcon.
    std::shared_ptr<engine::Sprite> fallbackIcon;
    std::shared_ptr<engine::Sprite> placeholderIcon;
    std::vector<engine::Ref<engine::GameObject>> blockedOverlayRoots;
    engine::Ref<engine::GameObject> lockedTextParent;
    engine::Ref<engine::Text> lockedStarsRequirementText;
    std::shared_ptr<const LevelsConfig> levelsConfig;
    // Not owned, and must outlive the card. Null means the shared PlayerProgress instance.
    IProgressSave* progressSaveOverride = nullptr;
    // May stay empty if the card's own object has a button. Assign it before Awake, which is where
    // the click is wired.
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::GameObject> selectedHighlight;
    engine::Ref<engine::GameObject> equippedBadge;
    // Its active flag is also the card's answer to IsNew().
    engine::Ref<engine::GameObject> newUnlockMarker;

    // Carries the clicked card, so one listener can serve the whole list.
    engine::Event<WeaponCardUI*> Clicked;

    // A null icon means the weapon's own.
    void Setup(WeaponRef config, std::shared_ptr<engine::Sprite> icon);
    void SetupPlaceholder(const std::string& title);
    void SetSelected(bool selected);
    void SetEquipped(bool equipped);
    // A borrowed pointer, compared by identity to match a card with the equipped weapon.
    const WeaponConfigBase* WeaponConfig() const { return weapon.get(); }
    bool IsPlaceholder() const { return _isPlaceholder; }
    bool IsNew() const;
    void HandleClick();

    // The card's wording of a weapon's kind, fire rate ("0.##") and splash ("{0:0.#} м").
    static std::string TypeLabel(ProjectileType type);
    static std::string FormatFireRate(float rate);
    static std::string FormatSplash(const WeaponConfigBase& weapon);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    IProgressSave* Save() const;
    bool Unlocked() const;
    void ApplyTexts();
    void ApplyIcon(const std::shared_ptr<engine::Sprite>& overrideIcon);
    void ApplyLockState();
    void ApplyNewMarker();
    void ApplyPlaceholder();

    bool _isPlaceholder = false;
    std::string _placeholderTitle;
    // The button Awake subscribed to, which may differ from selectButton.
    engine::Ref<engine::Button> _wiredButton;
};

// The arsenal panel: category buttons per weapon type, then the cards of one type beside an info panel with
// equip, unequip and blocked buttons. The base type always keeps a weapon.
class ArsenalMenuController final : public engine::Component {
public:
    // One category on the first screen. weaponImage shows the weapon in that type's slot; either
    // reference may be empty.
    struct TypeButton {
        ProjectileType type = ProjectileType::Bullet;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> weaponImage;
    };

    // The order counts: cards appear in it, and the first fitting weapon is taken when a slot is
    // filled automatically.
    std::vector<WeaponRef> allWeapons;
    std::shared_ptr<const LevelsConfig> levelsConfigForWeaponUnlock;
    IProgressSave* progressSaveOverride = nullptr;
    engine::Ref<engine::GameObject> typeSelectionRoot;
    std::vector<TypeButton> typeButtons;
    engine::Ref<engine::GameObject> browseRoot;
    engine::Ref<engine::RectTransform> listContent;
    // Has to carry a WeaponCardUI; without one no card is tracked and the list stays empty for the
    // controller.
    engine::ObjectTemplate weaponCardTemplate;
    engine::Ref<engine::Button> backButton;
    engine::Ref<engine::Image> infoIcon;
    std::shared_ptr<engine::Sprite> infoFallbackIcon;
    std::shared_ptr<engine::Sprite> infoPlaceholderIcon;
    engine::Ref<engine::Text> infoNameText, infoWeaponTypeText, infoAmmoTypeText, infoPurposeText,
        infoDescriptionText;
    // Ordered from the lowest rating up: index 0 stands for rating 1, and ratings beyond the end
    // use the last sprite.
    std::vector<std::shared_ptr<engine::Sprite>> statRatingSprites;
    engine::Ref<engine::Image> infoSpeedImage, infoReloadImage, infoDamageImage, infoAccuracyImage,
        infoSplashImage;
    // Shown only while the viewed weapon is locked.
    std::vector<engine::Ref<engine::GameObject>> infoLockedRoots;
    // The stat rows with their captions: shown only with a weapon's values in them.
    std::vector<engine::Ref<engine::GameObject>> infoStatRoots;
    engine::Ref<engine::Text> infoLockedRequirementText;
    engine::Ref<engine::Button> equipButton, unequipButton, blockedButton;
    // Has to carry an ArsenalWeaponBlockedPopup for the popup to be shown.
    engine::ObjectTemplate blockedPopupTemplate;
    engine::Ref<engine::Transform> blockedPopupParent;
    // The type whose slot is filled on enable if the save leaves it empty, and which
    // UnequipViewedWeapon refuses to empty.
    ProjectileType baseWeaponType = ProjectileType::Bullet;
    int placeholderCardsPerType = 1;
    std::string placeholderCardTitle = "TOP SECRET";
    std::string placeholderInfoName = "TOP SECRET";
    std::string placeholderInfoType = "COMING SOON";
    std::string placeholderInfoDescription = "Top secret. Coming soon.";
    // The panel with no card selected: a prompt, never captions without values.
    std::string noSelectionInfoName = "ОБЕРІТЬ ЗБРОЮ";
    std::string noSelectionInfoDescription = "Торкніться картки зліва, щоб побачити її характеристики.";
    // Used from the second change of state after enabling; the first takes no time.
    float stateTransitionDuration = 0.25f;

    void ShowTypeSelection();
    void OpenType(ProjectileType type);
    bool HaveSomeOpenedWeapon(ProjectileType type) const;
    engine::RectTransform* GetCardRectByConfig(const WeaponConfigBase* config) const;
    bool WeaponIsSelected(const WeaponConfigBase* config) const;

    // The references are replaced whenever a category is opened, and cleared after going back, so
    // do not keep them.
    const std::vector<engine::Ref<WeaponCardUI>>& SpawnedCards() const { return _spawnedCards; }
    // Null while a placeholder, the prompt or the category screen is shown.
    const WeaponConfigBase* ViewedWeapon() const { return _viewedWeapon.get(); }
    // Null until a locked weapon's popup has been asked for.
    ArsenalWeaponBlockedPopup* BlockedPopup() const { return _blockedPopupInstance.Get(); }
    void EquipViewedWeapon();
    void UnequipViewedWeapon();
    void ShowBlockedPopupForViewedWeapon();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    IProgressSave* Save() const;
    bool Unlocked(const WeaponConfigBase* weapon) const;
    // Taken from the save, not from ArsenalWeaponSelection.
    WeaponRef EquippedOf(ProjectileType type) const;
    void UpdateCategoryButtons();
    void AdoptStartingWeaponsIfNothingSaved();
    void SyncSelectionFromSave();
    void EnsureBaseTypeEquipped();
    // onHidden matters only when active is false; it may run before this returns or later, when a
    // slide ends.
    void SetRootActive(engine::GameObject* root, bool active, float duration, std::function<void()> onHidden);
    float NextDuration();
    void BuildWeaponList(ProjectileType type);
    void ClearSpawnedCards();
    void SelectCard(WeaponCardUI* card);
    void HandleCardClicked(WeaponCardUI* card);
    void ViewWeapon(WeaponRef weapon);
    void ViewPlaceholder();
    void ViewNoSelection();
    void ShowStatRows(bool shown);
    void ApplyStatRating(engine::Image* image, int rating) const;
    void ApplyButtons();
    void RefreshEquippedBadges();
    void RefreshSelectedHighlights();
    // Changes the loadout without touching cards or info panel; callers refresh those afterwards.
    void SetEquipped(ProjectileType type, WeaponRef weapon);
    void HideBlockedPopup();
    static void SetButtonAvailable(engine::Button* button, bool available);
    // Wrappers without arguments, because the button's click event passes none.
    void OpenBullet() { OpenType(ProjectileType::Bullet); }
    void OpenRocket() { OpenType(ProjectileType::Rocket); }
    void OpenGuided() { OpenType(ProjectileType::GuidedRocket); }

    std::vector<engine::Ref<WeaponCardUI>> _spawnedCards;
    ProjectileType _currentType = ProjectileType::Bullet;
    // Held as a shared pointer, so it stays valid when the cards are destroyed.
    WeaponRef _viewedWeapon;
    // Also set for a placeholder card, when _viewedWeapon is null.
    engine::Ref<WeaponCardUI> _selectedCard;
    engine::Ref<ArsenalWeaponBlockedPopup> _blockedPopupInstance;
    bool _wired = false;
    // Reset on each enable, so reopening the panel starts without animation again.
    bool _firstStateShown = false;
};

}  // namespace game
