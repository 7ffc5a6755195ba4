/*
 * Fills cards from a catalog of star-locked items and shows the chosen one in an info panel. The
 * controller's Awake hands catalog entries to the cards by index and subscribes to their clicks; a
 * click, or the default choice made on enabling, ends in Select, which marks the card and passes
 * it to the panel. Cards and panel keep raw pointers to entries the catalog owns, so the catalog
 * must outlive their use. Controller and panel each hold their own levelsConfig; given different
 * ones, card marks and panel buttons can disagree.
 */
#include "game/menus/SupportMenu.h"

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetReader.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/menus/CardList.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/progress/IProgressSave.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/ProgressStarsCache.h"
#include "game/ui/InterfaceText.h"

namespace game {

namespace {

// An empty name gives null, which the callers take as the sign to switch the image off.
std::shared_ptr<engine::Sprite> NamedSprite(const std::string& name) {
    return name.empty() ? nullptr : engine::Sprite::LoadGenerated(name);
}

// Switches the button's whole object, not just its clicks; a missing button or one already in the
// wanted state is left alone.
void ShowButton(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get(); b && b->gameObject().activeSelf() != shown)
        b->gameObject().SetActive(shown);
}

}  // namespace

// ---- definitions ----

bool SupportConfig::IsUnlockedByStars(IProgressSave* save, const LevelsConfig* levelsConfig) const {
    // Tested before the save, so an item that costs nothing is open even when no save is passed
    // in.
    if (starsRequiredToUnlock <= 0) return true;
    if (!save) return false;
    // Reaching the number exactly is enough: with 5 required, a total of 5 unlocks and 4 does not.
    return ProgressStarsCache::GetTotalEarnedStars(save, levelsConfig) >= starsRequiredToUnlock;
}

std::shared_ptr<SupportConfig> SupportConfig::Parse(const engine::AssetReader& r) {
    auto support = std::make_shared<SupportConfig>();
    support->id = r.Int("id", 0);
    support->starsRequiredToUnlock = r.Int("starsRequiredToUnlock", 0);
    support->displayName = InterfaceText(r, "displayName");
    support->description = InterfaceText(r, "description");
    support->selectedIcon = r.String("selectedIcon");
    support->infoPanelSprite = r.String("infoPanelSprite");
    return support;
}

const SupportConfig* SupportCatalog::GetSupport(int index) const {
    // Negative indices are turned away before the cast, which would make them huge. A valid index
    // can still give null, as an entry may be missing, so callers must check.
    if (index < 0 || index >= Count()) return nullptr;
    return supports[static_cast<std::size_t>(index)].get();
}

const SupportConfig* SupportCatalog::FindById(int id) const {
    // Goes through the entries in display order, so with duplicate ids the first one wins.
    for (const auto& support : supports)
        if (support && support->Id() == id) return support.get();
    return nullptr;
}

std::shared_ptr<SupportCatalog> SupportCatalog::Parse(const engine::AssetReader& r) {
    auto catalog = std::make_shared<SupportCatalog>();
    catalog->supports = r.References<SupportConfig>("supports", SupportConfig::Kind);
    return catalog;
}

void SupportCatalog::RegisterDefinitions(engine::AssetDatabase& database) {
    database.RegisterKind<SupportConfig>(std::string(SupportConfig::Kind), &SupportConfig::Parse);
    database.RegisterKind<SupportCatalog>(std::string(Kind), &SupportCatalog::Parse);
}

// ---- SupportCardUI ----

void SupportCardUI::Awake() {
    engine::Button* button = selectButton ? selectButton.Get() : gameObject().GetComponent<engine::Button>();
    if (!button) return;
    button->onClick += engine::Delegate<void()>(this, &SupportCardUI::OnClicked);
    // Remembers the button actually subscribed to, be it the assigned one or the card's own, so
    // that OnDestroy unsubscribes from that one even if selectButton has been changed since.
    _wiredButton = button;
}

void SupportCardUI::OnDestroy() {
    if (engine::Button* b = _wiredButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &SupportCardUI::OnClicked);
}

void SupportCardUI::OnEnable() { ApplyPresentation(); }

void SupportCardUI::Setup(const SupportConfig* supportConfig) {
    config = supportConfig;
    ApplyPresentation();
}

void SupportCardUI::ApplyPresentation() {
    if (!config) return;
    if (engine::Image* image = iconImage.Get()) {
        image->sprite = NamedSprite(config->InfoPanelSprite());
        // A null sprite turns the image off. As the card's picture falls back to selectedIcon, an
        // empty name gets here only when both are empty.
        image->SetEnabled(image->sprite != nullptr);
    }
    if (engine::Text* t = titleText.Get()) t->SetText(config->DisplayName());
    if (engine::Text* t = starsText.Get()) t->SetText(std::to_string(config->StarsRequiredToUnlock()));
}

void SupportCardUI::SetActivity(bool unlocked) {
    if (engine::GameObject* fade = blockedFade.Get()) fade->SetActive(!unlocked);
}

void SupportCardUI::SetSelected(bool selected) {
    if (engine::GameObject* mark = selectedHighlight.Get(); mark && mark->activeSelf() != selected)
        mark->SetActive(selected);
}

// ---- SupportInfoPanelUI ----

void SupportInfoPanelUI::Awake() {
    // The picture is hidden only while no support has been shown; a Show that came before Awake
    // keeps its image.
    if (engine::Image* image = iconImage.Get(); image && !_config) image->SetEnabled(false);
    if (engine::Button* b = blockedButton.Get())
        b->onClick += engine::Delegate<void()>(this, &SupportInfoPanelUI::OnBlockedClicked);
}

void SupportInfoPanelUI::OnDestroy() {
    if (engine::Button* b = blockedButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &SupportInfoPanelUI::OnBlockedClicked);
}

void SupportInfoPanelUI::Show(SupportCardUI* card) {
    // A null card is handled like a card without a support. The pointer is kept because a later
    // click on the blocked button reads it.
    _config = card ? card->Config() : nullptr;
    // A card without a support shows neither button: there is nothing to unlock or to use.
    const bool unlocked =
        _config && _config->IsUnlockedByStars(&PlayerProgress::Instance(), levelsConfig.get());
    // Without a support unlocked is false as well, so the extra test of _config keeps the blocked
    // button from appearing for an empty card.
    ShowButton(blockedButton, _config && !unlocked);
    ShowButton(activateButton, unlocked);
    if (engine::Image* image = iconImage.Get()) {
        image->sprite = _config ? NamedSprite(_config->SelectedIcon()) : nullptr;
        image->SetEnabled(image->sprite != nullptr);
    }
    if (engine::Text* t = titleText.Get()) t->SetText(_config ? _config->DisplayName() : emptyTitle);
    if (engine::Text* t = descriptionText.Get())
        t->SetText(_config ? _config->Description() : emptyDescription);
}

void SupportInfoPanelUI::OnBlockedClicked() {
    if (!_config || !blockedPopupTemplate.IsValid()) return;
    // The popup is spawned at the first click that needs it and then reused, under the given
    // parent or else under the root of this panel's hierarchy.
    if (!_blockedPopupInstance) {
        engine::Transform* parent = blockedPopupParent ? blockedPopupParent.Get() : transform().root();
        engine::GameObject& go = engine::Spawn(blockedPopupTemplate, parent);
        _blockedPopupInstance = go.GetComponent<BuffBlockedPopup>();
        go.SetActive(false);
        if (!_blockedPopupInstance) return;
    }
    IProgressSave* save = &PlayerProgress::Instance();
    engine::Log("SupportInfoPanel: " + _config->DisplayName() + " is locked, " +
                std::to_string(_config->StarsRequiredToUnlock()) + " stars needed");
    // The stars shown come from the same total that IsUnlockedByStars compares, so the popup's
    // numbers agree with the lock.
    _blockedPopupInstance->Show(_config->DisplayName(),
                                ProgressStarsCache::GetTotalEarnedStars(save, levelsConfig.get()),
                                _config->StarsRequiredToUnlock());
}

// ---- SupportMenuController ----

void SupportMenuController::Awake() {
    if (catalog) {
        // Cards and supports are paired by index up to the shorter list: with 6 cards and 4
        // supports, the last 2 cards are given nothing.
        const int n = std::min(static_cast<int>(cards.size()), catalog->Count());
        for (int i = 0; i < n; ++i)
            if (SupportCardUI* card = cards[static_cast<std::size_t>(i)].Get())
                card->Setup(catalog->GetSupport(i));
    }
    WireCards(true);
    // Comes after Setup, since whether a card is locked depends on the support it was given.
    SetActivityToCards();
    for (auto& c : cards)
        if (SupportCardUI* card = c.Get()) card->SetSelected(false);
}

void SupportMenuController::OnEnable() {
    SelectDefault();
    // Marked again at each opening, because stars may have been earned since the last one.
    SetActivityToCards();
}

void SupportMenuController::OnDestroy() { WireCards(false); }

void SupportMenuController::WireCards(bool subscribe) {
    // Repeated calls with the same value do nothing, so a card is not subscribed twice and one
    // click does not select twice.
    if (subscribe == _wired) return;
    card_list::WireClicks(cards, this, &SupportMenuController::Select, subscribe);
    _wired = subscribe;
}

void SupportMenuController::SetActivityToCards() { card_list::MarkUnlocked(cards, levelsConfig.get()); }

void SupportMenuController::SelectDefault() {
    // Takes the same path as a click, so highlight and panel change together.
    if (SupportCardUI* card = card_list::DefaultCard(cards, defaultSelectedIndex)) Select(card);
}

void SupportMenuController::Select(SupportCardUI* card) {
    // A null card leaves the current highlight and panel as they are.
    if (!card) return;
    card_list::MarkSelected(cards, card);
    if (SupportInfoPanelUI* panel = infoPanel.Get()) panel->Show(card);
}

}  // namespace game
