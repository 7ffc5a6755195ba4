/*
 * Fills the weapon cards and runs the panel that browses, equips and unequips them. What is
 * equipped is read from the progress save, one asset name per weapon type, and
 * ArsenalWeaponSelection carries the same choice for the running game, so SetEquipped writes both.
 * Enabling the panel seeds an empty save, copies the save into the selection, fills the base slot
 * and shows the categories, in that order, since each step reads what the one before has stored.
 * Opening a category rebuilds the cards and sends one through SelectCard to the info panel; later
 * clicks take the same path through the card's Clicked event.
 */
#include "game/menus/Arsenal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/audio/UiSoundService.h"
#include "game/events/EventRecords.h"
#include "game/menus/ArsenalShowroom.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/progress/IProgressSave.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/ProgressStarsCache.h"
#include "game/progress/TutorialGlobal.h"
#include "game/ui/IUiFadeTarget.h"
#include "game/ui/MenuPanelSlideTransition.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}

// A null sprite switches the image off, so callers can pass the result of a lookup on without
// testing it; a later call with a sprite switches it on again.
void ShowSprite(engine::Image* image, std::shared_ptr<engine::Sprite> sprite) {
    if (!image) return;
    image->sprite = std::move(sprite);
    image->SetEnabled(image->sprite != nullptr);
}

// An empty name gives null instead of a load, which lets callers move on to their fallback icon.
std::shared_ptr<engine::Sprite> NamedSprite(const std::string& name) {
    return name.empty() ? nullptr : engine::Sprite::LoadGenerated(name);
}

// "0.##" and "0.#": at most that many decimals, no trailing zeros.
std::string Trimmed(float value, int decimals) {
    // With two decimals 2.5 is printed as "2.50" and trimmed to "2.5", while 3 goes from "3.00"
    // through "3." to "3".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
    std::string s = buf;
    // Zeros are stripped only behind a decimal point; with zero decimals "10" would otherwise turn
    // into "1".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative such as -0.001 prints as "-0.00" and trims down to "-0", which is shown as
    // plain "0".
    return s == "-0" ? "0" : s;
}

// The types whose slots are adopted and synced from the save. A type left out here would be
// skipped by both loops, and its saved weapon would not reach the selection.
constexpr ProjectileType kTypes[] = {ProjectileType::Bullet, ProjectileType::Rocket,
                                     ProjectileType::GuidedRocket};

}  // namespace

// ---- WeaponCardUI ----

std::string WeaponCardUI::TypeLabel(ProjectileType type) {
    switch (type) {
        case ProjectileType::Bullet:
            return "Кулі";
        case ProjectileType::Rocket:
            return "Ракета";
        case ProjectileType::GuidedRocket:
            return "Керована";
    }
    // Reached only by a value outside the named types, which is shown as its number instead of an
    // empty label.
    return std::to_string(static_cast<int>(type));
}

std::string WeaponCardUI::FormatFireRate(float rate) { return Trimmed(rate, 2); }

// A radius of 3.5 gives "3.5 м" and 4 gives "4 м". With splash disabled the text is empty,
// whatever radius the config holds.
std::string WeaponCardUI::FormatSplash(const WeaponConfigBase& w) {
    return w.enableSplash ? Trimmed(w.splashRadius, 1) + " м" : "";
}

IProgressSave* WeaponCardUI::Save() const {
    return progressSaveOverride ? progressSaveOverride : &PlayerProgress::Instance();
}

// A card without a weapon counts as locked, so callers need no separate test before they ask.
bool WeaponCardUI::Unlocked() const {
    return weapon && weapon->IsUnlockedByStars(Save(), levelsConfig.get());
}

// Reads the marker object's own active flag, not the save, so the answer is as fresh as the last
// ApplyNewMarker, and a card without a marker is never new.
bool WeaponCardUI::IsNew() const { return newUnlockMarker && newUnlockMarker->activeSelf(); }

// Without an assigned selectButton the card looks for a button on its own object. The one found is
// remembered, so that OnDestroy unsubscribes from that same button even if selectButton has been
// reassigned since.
void WeaponCardUI::Awake() {
    engine::Button* button = selectButton ? selectButton.Get() : gameObject().GetComponent<engine::Button>();
    if (!button) return;
    button->onClick += engine::Delegate<void()>(this, &WeaponCardUI::HandleClick);
    _wiredButton = button;
}

// Removal works through an equal delegate built afresh from the same object and method, so both
// must match what Awake added.
void WeaponCardUI::OnDestroy() {
    if (engine::Button* button = _wiredButton.Get())
        button->onClick -= engine::Delegate<void()>(this, &WeaponCardUI::HandleClick);
}

// Redraws from stored state, because stars or acknowledgements may have changed while the card was
// hidden. An icon given to Setup is not stored, so here the weapon's own icon is looked up. A card
// not set up yet is left alone.
void WeaponCardUI::OnEnable() {
    if (_isPlaceholder) {
        ApplyPlaceholder();
    } else if (weapon) {
        ApplyTexts();
        ApplyIcon(nullptr);
        ApplyLockState();
        ApplyNewMarker();
    }
}

// Set levelsConfig and progressSaveOverride before calling this: the lock state and the new marker
// are worked out from them at once.
void WeaponCardUI::Setup(WeaponRef config, std::shared_ptr<engine::Sprite> icon) {
    _isPlaceholder = false;
    weapon = std::move(config);
    ApplyTexts();
    ApplyIcon(icon);
    ApplyLockState();
    ApplyNewMarker();
}

// Dropping the weapon makes WeaponConfig() return null and keeps clicks from acknowledging
// anything. The title is stored because OnEnable draws the placeholder again.
void WeaponCardUI::SetupPlaceholder(const std::string& title) {
    _isPlaceholder = true;
    weapon = nullptr;
    _placeholderTitle = title;
    ApplyPlaceholder();
}

void WeaponCardUI::SetSelected(bool selected) {
    if (engine::GameObject* h = selectedHighlight.Get()) h->SetActive(selected);
}

void WeaponCardUI::SetEquipped(bool equipped) {
    if (engine::GameObject* b = equippedBadge.Get()) b->SetActive(equipped);
}

// Without a weapon all texts are blanked and the stat boxes hidden, so no caption stands without
// its value.
void WeaponCardUI::ApplyTexts() {
    const WeaponConfigBase* w = weapon.get();
    SetText(weaponNameText, w ? w->DisplayName() : "");
    SetText(projectileTypeText, w ? TypeLabel(w->ProjectileType()) : "");
    SetText(damageText, w ? std::to_string(w->damage) : "");
    SetText(fireRateText, w ? FormatFireRate(w->fireRate) : "");
    SetText(splashText, w ? FormatSplash(*w) : "");
    for (auto& root : statRoots)
        if (engine::GameObject* go = root.Get()) go->SetActive(w != nullptr);
}

// The icon passed in wins, then the weapon's named sprite, then fallbackIcon; if all three are
// missing the image is switched off.
void WeaponCardUI::ApplyIcon(const std::shared_ptr<engine::Sprite>& overrideIcon) {
    if (!weaponIconImage) return;
    std::shared_ptr<engine::Sprite> chosen = overrideIcon;
    if (!chosen && weapon) chosen = NamedSprite(weapon->Icon());
    if (!chosen) chosen = fallbackIcon;
    ShowSprite(weaponIconImage.Get(), chosen);
}

void WeaponCardUI::ApplyLockState() {
    if (!weapon) {
        for (auto& root : blockedOverlayRoots)
            if (engine::GameObject* go = root.Get()) go->SetActive(false);
        return;
    }
    // Overlays, requirement holder and number follow one flag, so they change together. A locked
    // weapon that needs 12 stars shows "12"; once it unlocks the text is emptied.
    const bool locked = !Unlocked();
    for (auto& root : blockedOverlayRoots)
        if (engine::GameObject* go = root.Get()) go->SetActive(locked);
    if (engine::GameObject* holder = lockedTextParent.Get()) holder->SetActive(locked);
    SetText(lockedStarsRequirementText, locked ? std::to_string(weapon->StarsRequiredToUnlock()) : "");
}

// The marker needs an unlocked weapon that may be marked and has not been acknowledged in the
// save. The weapon test comes first, since the later ones dereference it.
void WeaponCardUI::ApplyNewMarker() {
    engine::GameObject* marker = newUnlockMarker.Get();
    if (!marker) return;
    marker->SetActive(weapon && Unlocked() && weapon->canBeMarked &&
                      !Save()->WasItemUnlockAcknowledged(weapon->AssetName()));
}

// Resets whatever Setup may have switched on, so a card that showed a weapon can become a
// placeholder. The highlight and the equipped badge are left to the controller.
void WeaponCardUI::ApplyPlaceholder() {
    SetText(weaponNameText, _placeholderTitle);
    SetText(projectileTypeText, "");
    SetText(damageText, "");
    SetText(fireRateText, "");
    SetText(splashText, "");
    for (auto& root : statRoots)
        if (engine::GameObject* go = root.Get()) go->SetActive(false);
    ShowSprite(weaponIconImage.Get(), placeholderIcon ? placeholderIcon : fallbackIcon);
    for (auto& root : blockedOverlayRoots)
        if (engine::GameObject* go = root.Get()) go->SetActive(false);
    if (engine::GameObject* holder = lockedTextParent.Get()) holder->SetActive(false);
    SetText(lockedStarsRequirementText, "");
    if (engine::GameObject* marker = newUnlockMarker.Get()) marker->SetActive(false);
}

// The first click on an unlocked weapon stores the acknowledgement and redraws the marker before
// Clicked is raised, so a listener that asks IsNew() gets the new answer. Locked cards and
// placeholders skip that step but still raise Clicked, which is how their details come up in the
// info panel.
void WeaponCardUI::HandleClick() {
    if (weapon && Unlocked() && !Save()->WasItemUnlockAcknowledged(weapon->AssetName())) {
        Save()->MarkItemUnlockAcknowledged(weapon->AssetName());
        ApplyNewMarker();
    }
    Clicked.Invoke(this);
}

// ---- ArsenalMenuController ----

IProgressSave* ArsenalMenuController::Save() const {
    return progressSaveOverride ? progressSaveOverride : &PlayerProgress::Instance();
}

bool ArsenalMenuController::Unlocked(const WeaponConfigBase* w) const {
    return w && w->IsUnlockedByStars(Save(), levelsConfigForWeaponUnlock.get());
}

// Looks the name up in the save on each call, so a change made by SetEquipped shows at once. An
// empty name means an empty slot. The lock is not considered here; callers that care ask Unlocked
// as well.
WeaponRef ArsenalMenuController::EquippedOf(ProjectileType type) const {
    const std::string name = Save()->GetArsenalDrumWeaponAssetName(static_cast<int>(type));
    if (name.empty()) return nullptr;
    return ArsenalWeaponSelection::FindWeaponByAssetName(allWeapons, name);
}

// Null entries in allWeapons are skipped. One unlocked weapon is enough to open the category.
bool ArsenalMenuController::HaveSomeOpenedWeapon(ProjectileType type) const {
    return std::any_of(allWeapons.begin(), allWeapons.end(), [&](const WeaponRef& w) {
        return w && w->ProjectileType() == type && Unlocked(w.get());
    });
}

void ArsenalMenuController::Awake() {
    for (TypeButton& tb : typeButtons) {
        engine::Button* button = tb.button.Get();
        if (!button) continue;
        // The click event passes no argument, so the type has to be fixed by the choice of
        // handler.
        switch (tb.type) {
            case ProjectileType::Bullet:
                button->onClick += engine::Delegate<void()>(this, &ArsenalMenuController::OpenBullet);
                break;
            case ProjectileType::Rocket:
                button->onClick += engine::Delegate<void()>(this, &ArsenalMenuController::OpenRocket);
                break;
            case ProjectileType::GuidedRocket:
                button->onClick += engine::Delegate<void()>(this, &ArsenalMenuController::OpenGuided);
                break;
        }
    }
    if (engine::Button* b = backButton.Get())
        b->onClick += engine::Delegate<void()>(this, &ArsenalMenuController::ShowTypeSelection);
    if (engine::Button* b = equipButton.Get())
        b->onClick += engine::Delegate<void()>(this, &ArsenalMenuController::EquipViewedWeapon);
    if (engine::Button* b = unequipButton.Get())
        b->onClick += engine::Delegate<void()>(this, &ArsenalMenuController::UnequipViewedWeapon);
    if (engine::Button* b = blockedButton.Get())
        b->onClick += engine::Delegate<void()>(this, &ArsenalMenuController::ShowBlockedPopupForViewedWeapon);
    // Lets OnDestroy return early for a controller whose Awake never ran.
    _wired = true;
    UpdateCategoryButtons();
}

void ArsenalMenuController::OnDestroy() {
    if (!_wired) return;
    for (TypeButton& tb : typeButtons) {
        engine::Button* button = tb.button.Get();
        if (!button) continue;
        // All three handlers are taken off whatever tb.type says now, so a type changed after
        // Awake leaves no handler behind.
        button->onClick -= engine::Delegate<void()>(this, &ArsenalMenuController::OpenBullet);
        button->onClick -= engine::Delegate<void()>(this, &ArsenalMenuController::OpenRocket);
        button->onClick -= engine::Delegate<void()>(this, &ArsenalMenuController::OpenGuided);
    }
    if (engine::Button* b = backButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &ArsenalMenuController::ShowTypeSelection);
    if (engine::Button* b = equipButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &ArsenalMenuController::EquipViewedWeapon);
    if (engine::Button* b = unequipButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &ArsenalMenuController::UnequipViewedWeapon);
    if (engine::Button* b = blockedButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &ArsenalMenuController::ShowBlockedPopupForViewedWeapon);
}

void ArsenalMenuController::OnEnable() {
    // Must be reset before ShowTypeSelection, which then lays the panel out with a duration of 0
    // instead of animating it on opening.
    _firstStateShown = false;
    AdoptStartingWeaponsIfNothingSaved();
    SyncSelectionFromSave();
    EnsureBaseTypeEquipped();
    ShowTypeSelection();
}

// Replaces the focus that was published while the panel was open, whether the default one or that
// of a weapon type.
void ArsenalMenuController::OnDisable() { ArsenalCameraFocus::Publish(ArsenalCameraFocusEvent::MenuIdle); }

// Categories open by the save's stars, but their icons come from ArsenalWeaponSelection. The call
// in Awake runs before the selection is synced, so ShowTypeSelection repeats it on each enable.
void ArsenalMenuController::UpdateCategoryButtons() {
    for (TypeButton& tb : typeButtons) {
        engine::Button* button = tb.button.Get();
        if (!button) continue;
        const bool open = HaveSomeOpenedWeapon(tb.type);
        button->gameObject().SetActive(open);
        if (!open) continue;
        WeaponRef inSlot = ArsenalWeaponSelection::GetWeaponInDrumSlot(static_cast<int>(tb.type));
        if (engine::Image* image = tb.weaponImage.Get()) {
            if (inSlot) {
                ShowSprite(image, NamedSprite(inSlot->ArsenalTypeIcon()));
            } else {
                // An empty slot hides the picture but keeps the category button usable.
                image->SetEnabled(false);
            }
        }
    }
}

// With nothing saved the loadout model already carries the weapons that need no stars, and missions fly
// with them; the arsenal reads the save alone, so it would show (and the drone would lose) all but the base
// weapon. Storing that starting loadout once keeps the two in step.
void ArsenalMenuController::AdoptStartingWeaponsIfNothingSaved() {
    // One saved name of any type is enough to leave the save alone. A player who has bullets saved
    // and the rocket slot emptied therefore keeps it empty.
    IProgressSave* save = Save();
    for (ProjectileType type : kTypes)
        if (!save->GetArsenalDrumWeaponAssetName(static_cast<int>(type)).empty()) return;
    std::vector<WeaponRef> free;
    for (const WeaponRef& w : allWeapons)
        if (w && w->StarsRequiredToUnlock() <= 0) free.push_back(w);
    ArsenalWeaponSelection::BeginChangeBatch();
    for (ProjectileType type : kTypes) {
        // The first match in list order wins: with free bullet weapons at positions 0 and 2, the
        // one at 0 is stored. A type without a free weapon stays unsaved.
        const auto it = std::find_if(free.begin(), free.end(),
                                     [&](const WeaponRef& w) { return w->ProjectileType() == type; });
        if (it != free.end()) SetEquipped(type, *it);
    }
    // Closes the batch opened above. The loop between has no early exit, so the two calls stay
    // paired; keep it so when adding conditions.
    ArsenalWeaponSelection::EndChangeBatch();
}

void ArsenalMenuController::SyncSelectionFromSave() {
    ArsenalWeaponSelection::BeginChangeBatch();
    for (ProjectileType type : kTypes) {
        WeaponRef w = EquippedOf(type);
        // A saved weapon that is locked under the current stars leaves the slot empty for the
        // game. Only the selection is written, not the save, so the stored name survives and can
        // count again once the stars suffice.
        if (!Unlocked(w.get())) w = nullptr;
        ArsenalWeaponSelection::SetDrumSlot(static_cast<int>(type), w);
    }
    ArsenalWeaponSelection::EndChangeBatch();
}

// Does nothing if the save already names a weapon of the base type. Otherwise the first unlocked
// one in list order is stored; if there is none, the slot stays empty.
void ArsenalMenuController::EnsureBaseTypeEquipped() {
    if (EquippedOf(baseWeaponType)) return;
    for (const WeaponRef& w : allWeapons) {
        if (w && w->ProjectileType() == baseWeaponType && Unlocked(w.get())) {
            SetEquipped(baseWeaponType, w);
            return;
        }
    }
}

// Returns 0 for the first state after enabling and stateTransitionDuration from then on. Call it
// once per change of state and share the result: a second call in the first change would animate
// one root and not the other.
float ArsenalMenuController::NextDuration() {
    const float d = _firstStateShown ? stateTransitionDuration : 0.f;
    _firstStateShown = true;
    return d;
}

// Shows or hides a root, animated if it has a fade target and at once if not. The hidden callback
// runs only when hiding, and it runs without a root too, so cleanup tied to it is not lost when a
// root is unassigned.
void ArsenalMenuController::SetRootActive(engine::GameObject* root, bool active, float duration,
                                          std::function<void()> onHidden) {
    if (!root) {
        if (!active && onHidden) onHidden();
        return;
    }
    IUiFadeTarget* target = root->GetComponent<IUiFadeTarget>();
    if (!target) {
        root->SetActive(active);
        if (!active && onHidden) onHidden();
        return;
    }
    if (active) {
        target->EnableUI(duration);
    } else if (auto* slide = dynamic_cast<MenuPanelSlideTransition*>(target)) {
        // The slide takes over the callback, so the contents can stay in place until it reports
        // the panel hidden.
        slide->DisableUI(duration, std::move(onHidden));
    } else {
        // This call has no place for a callback, so it runs straight after the request without
        // waiting for the duration to pass.
        target->DisableUI(duration);
        if (onHidden) onHidden();
    }
}

// Serves both as the first state after enabling and as the target of the back button.
void ArsenalMenuController::ShowTypeSelection() {
    UpdateCategoryButtons();
    HideBlockedPopup();
    const float duration = NextDuration();
    SetRootActive(typeSelectionRoot.Get(), true, duration, nullptr);
    // The callback may come after the controller is gone, so it holds a Ref and checks it instead
    // of capturing this.
    engine::Ref<ArsenalMenuController> self(this);
    SetRootActive(browseRoot.Get(), false, duration, [self] {
        if (ArsenalMenuController* me = self.Get()) me->ClearSpawnedCards();
    });
    // Cleared without waiting for the cards to go: from here on the equip, unequip and blocked
    // handlers find no weapon and return.
    _viewedWeapon = nullptr;
    ArsenalCameraFocus::Publish(ArsenalCameraFocusEvent::Default);
}

void ArsenalMenuController::OpenType(ProjectileType type) {
    _currentType = type;
    const float duration = NextDuration();
    SetRootActive(typeSelectionRoot.Get(), false, duration, nullptr);
    SetRootActive(browseRoot.Get(), true, duration, nullptr);
    BuildWeaponList(type);
    ArsenalCameraFocus::Publish(ArsenalCameraFocusEvent(type));
    if (type == ProjectileType::Rocket && TutorialGlobal::RocketSlotLessonIsAhead()) {
        // The tutorial empties the slot for the player to fill: the badges and the panel say so.
        SetEquipped(ProjectileType::Rocket, nullptr);
        // BuildWeaponList drew the badges while the save still named the old rocket, so they are
        // drawn again after the slot is emptied.
        RefreshEquippedBadges();
        SelectCard(nullptr);
        return;
    }
    WeaponCardUI* pick = nullptr;
    // Prefers the card of the equipped weapon, matched by config pointer, so the panel opens on
    // what the player is using.
    if (WeaponRef equipped = EquippedOf(type)) {
        for (auto& c : _spawnedCards)
            if (WeaponCardUI* card = c.Get();
                card && !card->IsPlaceholder() && card->WeaponConfig() == equipped.get())
                pick = card;
    }
    if (!pick) {
        // Otherwise takes the first weapon card not marked new, which may be a locked one. New
        // cards are passed over and left for the player to find; if nothing is left, pick stays
        // null and the prompt is shown.
        for (auto& c : _spawnedCards) {
            WeaponCardUI* card = c.Get();
            if (card && !card->IsPlaceholder() && !card->IsNew()) {
                pick = card;
                break;
            }
        }
    }
    SelectCard(pick);
}

void ArsenalMenuController::BuildWeaponList(ProjectileType type) {
    // Cards of the previous type may still exist, since going back removes them only once the
    // browse root is hidden.
    ClearSpawnedCards();
    engine::RectTransform* content = listContent.Get();
    if (!content || !weaponCardTemplate.IsValid()) return;
    // Weapon and placeholder cards both come from here, so each is subscribed to and tracked in
    // _spawnedCards, which ClearSpawnedCards needs to undo it.
    auto spawn = [&]() -> WeaponCardUI* {
        engine::GameObject& go = engine::Spawn(weaponCardTemplate, &content->transform());
        WeaponCardUI* card = go.GetComponent<WeaponCardUI>();
        if (!card) return nullptr;
        card->Clicked +=
            engine::Delegate<void(WeaponCardUI*)>(this, &ArsenalMenuController::HandleCardClicked);
        _spawnedCards.emplace_back(card);
        return card;
    };
    for (const WeaponRef& w : allWeapons) {
        if (!w || w->ProjectileType() != type) continue;
        if (WeaponCardUI* card = spawn()) {
            // Both fields come before Setup, which reads them to decide on the lock and the
            // marker. Passing the override on keeps card and controller on the same save.
            card->levelsConfig = levelsConfigForWeaponUnlock;
            card->progressSaveOverride = progressSaveOverride;
            card->Setup(w, nullptr);
        }
    }
    // Placeholders follow the weapons in the list; a count of 0 adds none.
    for (int i = 0; i < placeholderCardsPerType; ++i)
        if (WeaponCardUI* card = spawn()) card->SetupPlaceholder(placeholderCardTitle);
    RefreshEquippedBadges();
    // Comes last, so that the hierarchy handed over already contains the new cards.
    UiSoundService::BindHierarchy(&content->gameObject());
}

// Each card is unsubscribed before it is destroyed, so it can no longer report clicks here. Cards
// that are already gone are skipped, and clearing an empty list is harmless.
void ArsenalMenuController::ClearSpawnedCards() {
    for (auto& c : _spawnedCards) {
        if (WeaponCardUI* card = c.Get()) {
            card->Clicked -=
                engine::Delegate<void(WeaponCardUI*)>(this, &ArsenalMenuController::HandleCardClicked);
            engine::Destroy(&card->gameObject());
        }
    }
    _spawnedCards.clear();
    _selectedCard = nullptr;
}

void ArsenalMenuController::HandleCardClicked(WeaponCardUI* card) { SelectCard(card); }

// The one way to change the selection; null is valid and shows the prompt. The popup is hidden
// first because it speaks of the weapon viewed before, and _selectedCard is set before the
// highlights are compared with it.
void ArsenalMenuController::SelectCard(WeaponCardUI* card) {
    HideBlockedPopup();
    _selectedCard = card;
    if (!card) {
        ViewWeapon(nullptr);
    } else if (card->IsPlaceholder()) {
        ViewPlaceholder();
    } else {
        ViewWeapon(card->weapon);
    }
    RefreshSelectedHighlights();
}

void ArsenalMenuController::ViewWeapon(WeaponRef w) {
    if (!w) {
        ViewNoSelection();
        return;
    }
    // Stored before ApplyButtons, which works from this field and not from the parameter.
    _viewedWeapon = w;
    const WeaponConfigBase* p = w.get();
    // The rows may have been hidden by a placeholder or by the prompt shown before.
    ShowStatRows(true);
    SetText(infoNameText, p ? p->DisplayName() : "");
    SetText(infoWeaponTypeText, p ? p->WeaponTypeName() : "");
    SetText(infoAmmoTypeText, p ? p->AmmoType() : "");
    SetText(infoPurposeText, p ? p->Purpose() : "");
    SetText(infoDescriptionText, p ? p->Description() : "");
    ApplyStatRating(infoSpeedImage.Get(), p ? p->SpeedRating() : 0);
    ApplyStatRating(infoReloadImage.Get(), p ? p->ReloadRating() : 0);
    ApplyStatRating(infoDamageImage.Get(), p ? p->DamageRating() : 0);
    ApplyStatRating(infoAccuracyImage.Get(), p ? p->AccuracyRating() : 0);
    ApplyStatRating(infoSplashImage.Get(), p ? p->SplashRating() : 0);
    std::shared_ptr<engine::Sprite> icon = p ? NamedSprite(p->Icon()) : nullptr;
    ShowSprite(infoIcon.Get(), icon ? icon : infoFallbackIcon);
    const bool locked = p && !Unlocked(p);
    for (auto& root : infoLockedRoots)
        if (engine::GameObject* go = root.Get()) go->SetActive(locked);
    SetText(infoLockedRequirementText, locked ? std::to_string(p->StarsRequiredToUnlock()) : "");
    ApplyButtons();
}

// An unlocked weapon that is not equipped offers equip, an equipped rocket offers unequip, and a
// locked weapon offers the blocked button. An unlocked base weapon that is equipped offers none,
// since its slot may only be changed by equipping another.
void ArsenalMenuController::ApplyButtons() {
    const WeaponConfigBase* p = _viewedWeapon.get();
    const bool unlocked = Unlocked(p);
    const bool equipped = p && EquippedOf(p->ProjectileType()).get() == p;
    SetButtonAvailable(equipButton.Get(), p && unlocked && !equipped);
    SetButtonAvailable(unequipButton.Get(), p && equipped && p->ProjectileType() != baseWeaponType);
    SetButtonAvailable(blockedButton.Get(), p && !unlocked);
}

void ArsenalMenuController::ShowStatRows(bool shown) {
    // Only rows whose state differs are touched, so moving from one weapon to the next does not
    // toggle them.
    for (auto& root : infoStatRoots)
        if (engine::GameObject* go = root.Get(); go && go->activeSelf() != shown) go->SetActive(shown);
}

// Lets ViewPlaceholder clear stats, locks and buttons, then overwrites its wording and icon, so
// the order of these calls matters.
void ArsenalMenuController::ViewNoSelection() {
    ViewPlaceholder();
    SetText(infoNameText, noSelectionInfoName);
    SetText(infoWeaponTypeText, "");
    SetText(infoDescriptionText, noSelectionInfoDescription);
    ShowSprite(infoIcon.Get(), infoFallbackIcon);
}

// With _viewedWeapon null the button handlers do nothing, even if they are called directly.
void ArsenalMenuController::ViewPlaceholder() {
    _viewedWeapon = nullptr;
    ShowStatRows(false);
    SetText(infoNameText, placeholderInfoName);
    SetText(infoWeaponTypeText, placeholderInfoType);
    SetText(infoAmmoTypeText, "");
    SetText(infoPurposeText, "");
    SetText(infoDescriptionText, placeholderInfoDescription);
    for (engine::Image* image : {infoSpeedImage.Get(), infoReloadImage.Get(), infoDamageImage.Get(),
                                 infoAccuracyImage.Get(), infoSplashImage.Get()})
        if (image) image->SetEnabled(false);
    ShowSprite(infoIcon.Get(), infoPlaceholderIcon ? infoPlaceholderIcon : infoFallbackIcon);
    for (auto& root : infoLockedRoots)
        if (engine::GameObject* go = root.Get()) go->SetActive(false);
    SetText(infoLockedRequirementText, "");
    SetButtonAvailable(equipButton.Get(), false);
    SetButtonAvailable(unequipButton.Get(), false);
    SetButtonAvailable(blockedButton.Get(), false);
}

void ArsenalMenuController::ApplyStatRating(engine::Image* image, int rating) const {
    if (!image) return;
    std::shared_ptr<engine::Sprite> sprite;
    // Rating 1 takes the first sprite. With five sprites a rating of 7 is cut to 5 and takes index
    // 4; a rating of 0 or less, or an empty sprite list, leaves the sprite null and hides the
    // image.
    if (rating >= 1 && !statRatingSprites.empty())
        sprite = statRatingSprites[static_cast<std::size_t>(
            std::min<int>(rating, static_cast<int>(statRatingSprites.size())) - 1)];
    ShowSprite(image, sprite);
}

// Call after each change to the saved loadout. Equipping one rocket must also take the badge off
// the rocket that held the slot, so all cards are checked, not just the selected one.
void ArsenalMenuController::RefreshEquippedBadges() {
    for (auto& c : _spawnedCards) {
        WeaponCardUI* card = c.Get();
        if (!card) continue;
        const WeaponConfigBase* w = card->WeaponConfig();
        card->SetEquipped(!card->IsPlaceholder() && w && EquippedOf(w->ProjectileType()).get() == w);
    }
    // Without a viewed weapon the buttons were already switched off by ViewPlaceholder.
    if (_viewedWeapon) ApplyButtons();
}

void ArsenalMenuController::RefreshSelectedHighlights() {
    for (auto& c : _spawnedCards)
        if (WeaponCardUI* card = c.Get()) card->SetSelected(card == _selectedCard.Get());
}

// Writes selection and save together; changing just one would make the badges disagree with what
// the game uses. A null weapon empties the slot and stores an empty name, which EquippedOf reads
// as nothing equipped.
void ArsenalMenuController::SetEquipped(ProjectileType type, WeaponRef weapon) {
    ArsenalWeaponSelection::SetDrumSlot(static_cast<int>(type), weapon);
    Save()->SetArsenalDrumWeaponAssetName(static_cast<int>(type), weapon ? weapon->AssetName() : "");
}

void ArsenalMenuController::EquipViewedWeapon() {
    WeaponRef w = _viewedWeapon;
    // Checked again although the button is hidden for locked weapons, because this method is
    // public and can be called without it.
    if (!w || !Unlocked(w.get())) return;
    SetEquipped(w->ProjectileType(), w);
    UiSoundService::PlayEquip();
    ViewWeapon(w);
    RefreshEquippedBadges();
}

void ArsenalMenuController::UnequipViewedWeapon() {
    WeaponRef w = _viewedWeapon;
    // Refuses the base type, and also a weapon that is not the one in its slot, so another
    // weapon's place is never emptied by mistake.
    if (!w || w->ProjectileType() == baseWeaponType || EquippedOf(w->ProjectileType()) != w) return;
    SetEquipped(w->ProjectileType(), nullptr);
    UiSoundService::PlayUnequip();
    ViewWeapon(w);
    RefreshEquippedBadges();
}

void ArsenalMenuController::ShowBlockedPopupForViewedWeapon() {
    if (!_viewedWeapon || !blockedPopupTemplate.IsValid() || Unlocked(_viewedWeapon.get())) return;
    // The popup is spawned on first need and reused afterwards. Without an assigned parent it goes
    // under the root of this object's hierarchy.
    if (!_blockedPopupInstance) {
        engine::Transform* parent = blockedPopupParent ? blockedPopupParent.Get() : transform().root();
        engine::GameObject& go = engine::Spawn(blockedPopupTemplate, parent);
        _blockedPopupInstance = go.GetComponent<ArsenalWeaponBlockedPopup>();
        // Starts out inactive, so that Show is what brings it up, with its texts filled in.
        go.SetActive(false);
        if (!_blockedPopupInstance) return;
    }
    _blockedPopupInstance->Show(
        _viewedWeapon->DisplayName(),
        ProgressStarsCache::GetTotalEarnedStars(Save(), levelsConfigForWeaponUnlock.get()),
        _viewedWeapon->StarsRequiredToUnlock());
}

void ArsenalMenuController::HideBlockedPopup() {
    ArsenalWeaponBlockedPopup* popup = _blockedPopupInstance.Get();
    // A popup that was never spawned or is already inactive is left alone, so this can be called
    // on each change of selection.
    if (popup && popup->gameObject().activeSelf()) popup->DisableUI(popup->defaultHideDurationSeconds);
}

void ArsenalMenuController::SetButtonAvailable(engine::Button* button, bool available) {
    if (!button) return;
    button->interactable = available;
    if (button->gameObject().activeSelf() != available) button->gameObject().SetActive(available);
}

engine::RectTransform* ArsenalMenuController::GetCardRectByConfig(const WeaponConfigBase* config) const {
    // Only cards of the category now built can be found. Placeholders are passed over because
    // their null config would match a null argument. The rect belongs to the card and goes with it
    // when the list is rebuilt.
    for (auto& c : _spawnedCards)
        if (WeaponCardUI* card = c.Get(); card && !card->IsPlaceholder() && card->WeaponConfig() == config)
            return card->gameObject().GetComponent<engine::RectTransform>();
    return nullptr;
}

bool ArsenalMenuController::WeaponIsSelected(const WeaponConfigBase* config) const {
    const WeaponCardUI* card = _selectedCard.Get();
    return card && card->WeaponConfig() == config;
}

}  // namespace game
