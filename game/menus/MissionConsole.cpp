#include "game/menus/MissionConsole.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/UiSoundService.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/progress/IProgressSave.h"
#include "game/progress/LevelDescription.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/PlayerProgress.h"

namespace game {

// ---- MissionButton ----

void MissionButton::Setup(const LevelDescription* description, int levelIndex, bool isUnlocked, int bestStars,
                          int starsRequiredForUnlock) {
    _levelDescription = description;
    _isUnlocked = isUnlocked;
    _bestStars = bestStars;
    if (engine::Text* t = missionNumberText.Get()) t->SetText(std::to_string(levelIndex));
    if (engine::Text* t = levelNameText.Get())
        t->SetText(description ? description->LevelName() : "Level " + std::to_string(levelIndex));
    if (engine::GameObject* root = statusRoot.Get()) root->SetActive(isUnlocked);
    if (engine::GameObject* need = needStarsStatus.Get()) need->SetActive(!isUnlocked);
    if (!isUnlocked)
        if (engine::Text* t = needStarsRequiredText.Get()) t->SetText(std::to_string(starsRequiredForUnlock));
    ApplyBadge();
    ApplyBackground();
}

void MissionButton::SetSelected(bool selected) {
    _isSelected = selected;
    ApplyBackground();
}

void MissionButton::SetBestStars(int bestStars) {
    _bestStars = bestStars;
    ApplyBadge();
}

void MissionButton::ApplyBadge() {
    engine::Image* badge = statusSprite.Get();
    if (!badge || !_isUnlocked) return;
    if (_bestStars <= 0) {
        badge->SetEnabled(false);
        return;
    }
    std::shared_ptr<engine::Sprite> sprite;
    if (_bestStars >= 3) {
        sprite = threeStarsStatusSprite ? threeStarsStatusSprite : oneStarsStatusSprite;
    } else if (_bestStars == 2) {
        sprite = twoStarsStatusSprite ? twoStarsStatusSprite : oneStarsStatusSprite;
    } else {
        sprite = oneStarsStatusSprite ? oneStarsStatusSprite : unlockedStatusSprite;
    }
    badge->sprite = sprite;
    badge->SetEnabled(true);
}

void MissionButton::ApplyBackground() {
    engine::Image* image = buttonImage.Get();
    if (!image) return;
    std::shared_ptr<engine::Sprite> chosen;
    if (_isUnlocked) {
        chosen = _isSelected && buttonSpriteSelected ? buttonSpriteSelected : buttonSpriteActive;
    } else {
        chosen = buttonSpriteInactive;
    }
    if (chosen) image->sprite = chosen;
}

// ---- LevelButtonsSpawner ----

IProgressSave* LevelButtonsSpawner::ProgressSave() const {
    return _progressSave ? _progressSave : &PlayerProgress::Instance();
}

int LevelButtonsSpawner::RequiredStars(int levelIndex, bool unlocked) const {
    if (unlocked || !_levelsConfig) return 0;
    LockedLevelUnlockDetails details;
    return _levelsConfig->TryGetLockedLevelUnlockDetails(levelIndex, ProgressSave(), details)
               ? details.RequiredValue
               : 0;
}

void LevelButtonsSpawner::FillLevelButtons(std::shared_ptr<const LevelsConfig> config, IProgressSave* save) {
    engine::RectTransform* parent = container.Get();
    if (!config || !parent || !levelButtonTemplate.IsValid()) return;
    _progressSave = save ? save : &PlayerProgress::Instance();
    for (auto& button : _spawnedButtons)
        if (engine::Button* b = button.Get()) engine::Destroy(&b->gameObject());
    _spawnedButtons.clear();
    _levelsConfig = std::move(config);
    _selectedLevelIndex = 1;
    for (int n = 1; n <= _levelsConfig->Count(); ++n) {
        const LevelDescription* entry = _levelsConfig->GetLevel(n - 1);
        engine::GameObject& copy = engine::Spawn(levelButtonTemplate, &parent->transform());
        copy.SetActive(true);
        engine::Button* button = copy.GetComponent<engine::Button>();
        if (!button) button = &copy.AddComponent<engine::Button>();
        const bool unlocked = _levelsConfig->IsLevelUnlocked(n, _progressSave);
        // Locked missions stay clickable: the click explains what they need.
        button->interactable = true;
        if (MissionButton* mission = copy.GetComponent<MissionButton>())
            mission->Setup(entry, n, unlocked, _progressSave->GetLevelBestStars(n),
                           RequiredStars(n, unlocked));
        button->onClick.Clear();
        button->onClick += engine::Delegate<void()>::BoundTo(this, [this, n] { ClickMission(n); });
        _spawnedButtons.emplace_back(button);
    }
    UiSoundService::BindHierarchy(&parent->gameObject());
    SyncSelectionVisuals();
}

void LevelButtonsSpawner::ClickMission(int n) {
    if (!_levelsConfig) return;
    const LevelDescription* entry = _levelsConfig->GetLevel(n - 1);
    if (!_levelsConfig->IsLevelUnlocked(n, ProgressSave())) {
        ShowLockedPopup(n, entry);
        return;
    }
    _selectedLevelIndex = n;
    SyncSelectionVisuals();
    OnLevelSelected.Invoke(entry);
}

void LevelButtonsSpawner::SyncSelectionVisuals() {
    for (std::size_t p = 0; p < _spawnedButtons.size(); ++p) {
        engine::Button* button = _spawnedButtons[p].Get();
        if (!button) continue;
        if (MissionButton* mission = button->GetComponent<MissionButton>())
            mission->SetSelected(static_cast<int>(p) + 1 == _selectedLevelIndex);
    }
}

void LevelButtonsSpawner::ShowLockedPopup(int n, const LevelDescription* entry) {
    if (!lockedLevelPopupTemplate.IsValid() || !_levelsConfig) return;
    LockedLevelUnlockDetails details;
    if (!_levelsConfig->TryGetLockedLevelUnlockDetails(n, ProgressSave(), details)) return;
    engine::Transform* parent = lockedLevelPopupParent.Get();
    if (!parent) parent = container ? container->transform().root() : transform().root();
    if (!_lockedLevelPopupInstance) {
        engine::GameObject& popup = engine::Spawn(lockedLevelPopupTemplate, parent);
        _lockedLevelPopupInstance = popup.GetComponent<LockedLevelBlockedPopup>();
        popup.SetActive(false);
        if (!_lockedLevelPopupInstance) {
            engine::LogError("LevelButtonsSpawner: the locked popup template has no LockedLevelBlockedPopup");
            return;
        }
    }
    const std::string name =
        entry && !entry->LevelName().empty() ? entry->LevelName() : "Mission " + std::to_string(n);
    engine::Log("MissionConsole: mission " + std::to_string(n) + " is locked, " +
                std::to_string(details.Missing) + " more stars needed");
    _lockedLevelPopupInstance->Show(details, name);
}

void LevelButtonsSpawner::SelectLastUnlockedLevel() {
    if (!_levelsConfig || _spawnedButtons.empty()) return;
    const int h = std::min(_levelsConfig->GetHighestUnlockedLevelIndex(ProgressSave()), SpawnedCount());
    if (h < 3) return;
    _selectedLevelIndex = h;
    SyncSelectionVisuals();
    if (h <= _levelsConfig->Count()) OnLevelSelected.Invoke(_levelsConfig->GetLevel(h - 1));
}

void LevelButtonsSpawner::RefreshLevelButtons() {
    if (!_levelsConfig) return;
    for (std::size_t i = 0; i < _spawnedButtons.size(); ++i) {
        engine::Button* button = _spawnedButtons[i].Get();
        if (!button) continue;
        const int p = static_cast<int>(i) + 1;
        const bool unlocked = _levelsConfig->IsLevelUnlocked(p, ProgressSave());
        button->interactable = true;
        if (MissionButton* mission = button->GetComponent<MissionButton>())
            mission->Setup(_levelsConfig->GetLevel(p - 1), p, unlocked, ProgressSave()->GetLevelBestStars(p),
                           RequiredStars(p, unlocked));
    }
}

void LevelButtonsSpawner::LoadSelectedLevel() {
    if (!_levelsConfig || _selectedLevelIndex <= 0) return;
    if (!_levelsConfig->IsLevelUnlocked(_selectedLevelIndex, ProgressSave())) return;
    // A second tap before the scene changes would queue a second load of the same mission.
    if (_launchRequested) return;
    _launchRequested = true;
    engine::Log("MissionConsole: launching mission " + std::to_string(_selectedLevelIndex));
    _levelsConfig->LoadLevel(_selectedLevelIndex);
}

engine::Button* LevelButtonsSpawner::GetButtonByIndex(int index) const {
    if (index < 1 || index > SpawnedCount()) return nullptr;
    return _spawnedButtons[static_cast<std::size_t>(index - 1)].Get();
}

// ---- MissionConsoleUI ----

IProgressSave* MissionConsoleUI::ResolveProgressSave() const {
    return progressSaveOverride ? progressSaveOverride : &PlayerProgress::Instance();
}

void MissionConsoleUI::Start() {
    if (LevelButtonsSpawner* spawner = levelButtonsSpawner.Get(); spawner && levelsConfig) {
        spawner->FillLevelButtons(levelsConfig, ResolveProgressSave());
        spawner->OnLevelSelected +=
            engine::Delegate<void(const LevelDescription*)>(this, &MissionConsoleUI::HandleLevelSelected);
        spawner->SelectLastUnlockedLevel();
    }
    if (engine::Button* start = startOperationButton.Get()) {
        start->onClick += engine::Delegate<void()>(this, &MissionConsoleUI::StartOperation);
        _wiredStart = true;
    }
}

void MissionConsoleUI::OnDestroy() {
    if (_wiredStart)
        if (engine::Button* start = startOperationButton.Get())
            start->onClick -= engine::Delegate<void()>(this, &MissionConsoleUI::StartOperation);
}

void MissionConsoleUI::HandleLevelSelected(const LevelDescription* level) {
    if (engine::Text* t = levelTitleText.Get()) t->SetText(level ? level->LevelName() : "");
    if (engine::Text* t = levelDescriptionText.Get()) t->SetText(level ? level->Description() : "");
}

void MissionConsoleUI::StartOperation() {
    StartRoutine([](engine::Ref<LevelButtonsSpawner> spawner) -> engine::Routine {
        co_await engine::EndOfFrame();
        if (LevelButtonsSpawner* s = spawner.Get()) s->LoadSelectedLevel();
    }(levelButtonsSpawner));
}

void MissionConsoleUI::ResetProgress() {
    ResolveProgressSave()->ResetProgress();
    if (LevelButtonsSpawner* spawner = levelButtonsSpawner.Get()) spawner->RefreshLevelButtons();
}

}  // namespace game
