/*
 * Shows the commander's icon and two-word name in the HUD and lets the player change them in a
 * settings panel. All three choices are plain indexes into the lists of CommanderConfig, and the
 * save keeps only those indexes. A click in the panel updates its highlight, writes the save and
 * then publishes an event with all three indexes, which an enabled HUD view applies directly. The
 * view reads the save itself only when it is enabled, which covers changes made while it was not
 * subscribed.
 */
#include "game/menus/CommanderProfile.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetReader.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/events/IDisposable.h"
#include "game/events/MetaEvents.h"
#include "game/menus/MenuSwitcher.h"
#include "game/progress/IProgressSave.h"
#include "game/progress/PlayerProgress.h"
#include "game/ui/InterfaceText.h"

namespace game {

namespace {

// WordAt returns a reference, so the empty result needs an object that outlives the call.
const std::string kNoWord;

// A negative index or one past the end gives the empty string, so callers can pass a stored index
// unchecked, even if the lists have become shorter since.
const std::string& WordAt(const std::vector<std::string>& words, int index) {
    if (index < 0 || index >= static_cast<int>(words.size())) return kNoWord;
    return words[static_cast<std::size_t>(index)];
}

std::vector<std::string> NonEmptyStrings(const engine::AssetReader& r, std::string_view key) {
    // Icons are resource names and are read as they stand; the word lists go through
    // InterfaceTexts.
    std::vector<std::string> values = key == "icons" ? r.StringArray(key) : InterfaceTexts(r, key);
    // Empty entries are reported rather than dropped: removing the middle one of three would move
    // the last from index 2 to 1, and a saved 2 would no longer find it.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i].empty())
            r.Fail(key, "entry " + std::to_string(i) + " is empty (the position is the stored index)");
    return values;
}

}  // namespace

// ---- CommanderConfig ----

std::shared_ptr<engine::Sprite> CommanderConfig::GetIcon(int index) const {
    // An index out of range ends up as null here, and the callers then disable the image instead
    // of leaving an old picture.
    const std::string& name = WordAt(icons, index);
    return name.empty() ? nullptr : engine::Sprite::LoadGenerated(name);
}

const std::string& CommanderConfig::GetFirstWord(int index) const { return WordAt(firstWords, index); }

const std::string& CommanderConfig::GetSecondWord(int index) const { return WordAt(secondWords, index); }

// The separator appears only between two words that exist. With a first word "Iron" and a second
// index of -1 the result is "Iron", with nothing trailing.
std::string CommanderConfig::ComposeName(int firstWordIndex, int secondWordIndex) const {
    const std::string& a = GetFirstWord(firstWordIndex);
    const std::string& b = GetSecondWord(secondWordIndex);
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + nameSeparator + b;
}

std::shared_ptr<CommanderConfig> CommanderConfig::Parse(const engine::AssetReader& r) {
    auto config = std::make_shared<CommanderConfig>();
    config->icons = NonEmptyStrings(r, "icons");
    config->firstWords = NonEmptyStrings(r, "firstWords");
    config->secondWords = NonEmptyStrings(r, "secondWords");
    // The field's own initial value is handed over as the fallback.
    config->nameSeparator = r.String("nameSeparator", config->nameSeparator);
    return config;
}

void CommanderConfig::RegisterDefinitions(engine::AssetDatabase& database) {
    database.RegisterKind<CommanderConfig>(std::string(Kind), &CommanderConfig::Parse);
}

// ---- CommanderHudView ----

void CommanderHudView::OnEnable() {
    // Guards against a second subscription, which would apply each change twice.
    if (!_subscription)
        _subscription = MetaEvents::Subscribe<CommanderProfileChangedEvent>(
            this, &CommanderHudView::OnCommanderProfileChanged);
    // Changes published while the view was disabled were not heard, so the current state is taken
    // from the save.
    RefreshFromSave();
}

void CommanderHudView::OnDisable() {
    if (_subscription) _subscription->Dispose();
    // Clearing the handle is what lets the next OnEnable subscribe again.
    _subscription.reset();
}

void CommanderHudView::RefreshFromSave() {
    IProgressSave& save = progressSaveOverride ? *progressSaveOverride : PlayerProgress::Instance();
    Apply(save.GetCommanderIconIndex(), save.GetCommanderNameFirstWordIndex(),
          save.GetCommanderNameSecondWordIndex());
}

// Uses the indexes carried by the event, so the view follows the panel without going back to the
// save.
void CommanderHudView::OnCommanderProfileChanged(const CommanderProfileChangedEvent& evt) {
    Apply(evt.IconIndex, evt.FirstWordIndex, evt.SecondWordIndex);
}

void CommanderHudView::Apply(int iconIndex, int firstWordIndex, int secondWordIndex) {
    if (!config) return;
    // Negative means not chosen yet. With the flag on, -1 becomes entry 0; with it off, the icon
    // is hidden and the word left out. An index past the end is not corrected in either case.
    if (useDefaultsWhenUnset) {
        if (iconIndex < 0) iconIndex = 0;
        if (firstWordIndex < 0) firstWordIndex = 0;
        if (secondWordIndex < 0) secondWordIndex = 0;
    }
    if (engine::Image* image = iconImage.Get()) {
        image->sprite = config->GetIcon(iconIndex);
        image->SetEnabled(image->sprite != nullptr);
    }
    if (engine::Text* text = nameText.Get())
        text->SetText(config->ComposeName(firstWordIndex, secondWordIndex));
}

// ---- CommanderSettingsMenuController ----

IProgressSave* CommanderSettingsMenuController::ResolveProgressSave() const {
    // Both loading and saving go through here, so an override replaces the player's progress for
    // the whole panel.
    return progressSaveOverride ? progressSaveOverride : &PlayerProgress::Instance();
}

// The selection must be loaded before the highlights are drawn, since they compare each option
// with it.
void CommanderSettingsMenuController::Start() {
    PopulateContent();
    WireButtons();
    LoadSelectionFromSave();
    RefreshAllHighlights();
}

void CommanderSettingsMenuController::OnDestroy() {
    // The handlers are bound to this component and die with it; the buttons may outlive the panel.
    if (!_wired) return;
    if (engine::Button* b = exitButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &CommanderSettingsMenuController::ExitToDefaultMenu);
}

void CommanderSettingsMenuController::PopulateContent() {
    // With the flag off or no config, the options keep the content they were set up with.
    if (!populateContentFromConfig || !config) return;
    for (std::size_t i = 0; i < iconOptions.size(); ++i) {
        engine::Image* image = iconOptions[i].iconImage.Get();
        // Surplus icon options keep their present picture: with 4 icons and 6 options, options 4
        // and 5 are untouched. Surplus word labels below are set to empty text instead.
        if (!image || static_cast<int>(i) >= config->IconCount()) continue;
        image->sprite = config->GetIcon(static_cast<int>(i));
        image->SetEnabled(image->sprite != nullptr);
    }
    for (std::size_t i = 0; i < firstColumn.size(); ++i)
        if (engine::Text* t = firstColumn[i].label.Get())
            t->SetText(config->GetFirstWord(static_cast<int>(i)));
    for (std::size_t i = 0; i < secondColumn.size(); ++i)
        if (engine::Text* t = secondColumn[i].label.Get())
            t->SetText(config->GetSecondWord(static_cast<int>(i)));
}

void CommanderSettingsMenuController::WireButtons() {
    // A second wiring would make every click save and publish twice.
    if (_wired) return;
    _wired = true;
    // Each handler captures its own copy of i, and that position is the index that gets saved. The
    // options must therefore stand in the same order as the config's lists.
    for (std::size_t i = 0; i < iconOptions.size(); ++i)
        if (engine::Button* b = iconOptions[i].button.Get())
            b->onClick +=
                engine::Delegate<void()>::BoundTo(this, [this, i] { SelectIcon(static_cast<int>(i)); });
    for (std::size_t i = 0; i < firstColumn.size(); ++i)
        if (engine::Button* b = firstColumn[i].button.Get())
            b->onClick +=
                engine::Delegate<void()>::BoundTo(this, [this, i] { SelectFirstWord(static_cast<int>(i)); });
    for (std::size_t i = 0; i < secondColumn.size(); ++i)
        if (engine::Button* b = secondColumn[i].button.Get())
            b->onClick +=
                engine::Delegate<void()>::BoundTo(this, [this, i] { SelectSecondWord(static_cast<int>(i)); });
    if (engine::Button* b = exitButton.Get())
        b->onClick += engine::Delegate<void()>(this, &CommanderSettingsMenuController::ExitToDefaultMenu);
}

void CommanderSettingsMenuController::LoadSelectionFromSave() {
    IProgressSave* save = ResolveProgressSave();
    if (!save) return;
    // Values are kept as stored, including negative ones. An unset choice highlights nothing here,
    // even where the HUD falls back to entry 0.
    _selectedIconIndex = save->GetCommanderIconIndex();
    _selectedFirstWordIndex = save->GetCommanderNameFirstWordIndex();
    _selectedSecondWordIndex = save->GetCommanderNameSecondWordIndex();
}

void CommanderSettingsMenuController::RefreshAllHighlights() {
    RefreshIconHighlights();
    RefreshWordHighlights(firstColumn, _selectedFirstWordIndex);
    RefreshWordHighlights(secondColumn, _selectedSecondWordIndex);
}

void CommanderSettingsMenuController::RefreshIconHighlights() {
    // Every mark is set on each pass, so the old highlight goes off as the new one comes on; an
    // index that matches no option clears them all.
    for (std::size_t i = 0; i < iconOptions.size(); ++i)
        if (engine::GameObject* mark = iconOptions[i].selectedHighlight.Get())
            mark->SetActive(static_cast<int>(i) == _selectedIconIndex);
}

void CommanderSettingsMenuController::RefreshWordHighlights(std::vector<WordOption>& column,
                                                            int selectedIndex) {
    for (std::size_t i = 0; i < column.size(); ++i)
        if (engine::GameObject* mark = column[i].selectedHighlight.Get())
            mark->SetActive(static_cast<int>(i) == selectedIndex);
}

// The index comes from the button's position and is not checked against the config. Saving
// precedes publishing, so a subscriber that reads the save sees the new choice. The two word
// handlers below follow the same order.
void CommanderSettingsMenuController::SelectIcon(int index) {
    _selectedIconIndex = index;
    RefreshIconHighlights();
    if (IProgressSave* save = ResolveProgressSave()) save->SetCommanderIconIndex(index);
    PublishChanged();
}

void CommanderSettingsMenuController::SelectFirstWord(int index) {
    _selectedFirstWordIndex = index;
    RefreshWordHighlights(firstColumn, index);
    if (IProgressSave* save = ResolveProgressSave()) save->SetCommanderNameFirstWordIndex(index);
    PublishChanged();
}

void CommanderSettingsMenuController::SelectSecondWord(int index) {
    _selectedSecondWordIndex = index;
    RefreshWordHighlights(secondColumn, index);
    if (IProgressSave* save = ResolveProgressSave()) save->SetCommanderNameSecondWordIndex(index);
    PublishChanged();
}

// All three indexes are sent even if one changed, because the receiver replaces the whole profile.
// After picking icon 2 with both words still at -1, the event carries 2, -1, -1.
void CommanderSettingsMenuController::PublishChanged() {
    MetaEvents::Publish(
        CommanderProfileChangedEvent(_selectedIconIndex, _selectedFirstWordIndex, _selectedSecondWordIndex));
}

void CommanderSettingsMenuController::ExitToDefaultMenu() {
    // Choices were saved at each click, so leaving has nothing to commit; without a switcher the
    // click does nothing.
    if (MenuSwitcher* switcher = menuSwitcher.Get()) switcher->ShowDefaultMenu();
}

}  // namespace game
