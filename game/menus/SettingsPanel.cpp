/*
 * Connects the settings controls to the renderer, the audio settings and the rating popup. Start
 * wires the buttons and sliders, fills the sliders from the stored volumes and then either applies
 * the saved quality level or marks the one held for this run. A quality choice passes through
 * Select, which marks, applies and stores it. The rating button swaps the settings window for the
 * popup; the popup's OnHidden raises a flag, and LateUpdate brings the window back.
 */
#include "game/menus/SettingsPanel.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioSettings.h"
#include "game/menus/RatingPopup.h"
#include "game/progress/RateUsProgress.h"

namespace game {

// The product is whole after rounding, so the cast loses nothing: 0.125 gives 12.5 and "12%",
// 0.375 gives 37.5 and "38%".
std::string GraphicsQualitySettingsUI::PercentText(float value) {
    const float product = value * 100.f;
    return std::to_string(static_cast<int>(std::nearbyint(product))) +
           "%";  // the default mode: halves to even
}

void GraphicsQualitySettingsUI::Start() {
    if (!applySavedQualityOnStart) return;
    for (std::size_t i = 0; i < qualitySettingsData.size(); ++i) {
        engine::Button* button = qualitySettingsData[i].button.Get();
        if (!button) continue;
        // Passes the position in the list, which is what Select expects, not the entry's
        // qualityIndex.
        button->onClick +=
            engine::Delegate<void()>::BoundTo(this, [this, i] { Select(static_cast<int>(i)); });
    }
    for (std::size_t i = 0; i < soundsSliders.size(); ++i) {
        SoundSlider& s = soundsSliders[i];
        engine::Slider* slider = s.slider.Get();
        if (!slider) continue;
        // Filled without notifying and before the listener is added, so opening the panel does not
        // write the volumes back.
        slider->SetValueWithoutNotify(s.soundType == SoundType::Music ? AudioSettings::GetMusicValue()
                                                                      : AudioSettings::GetVolumeValue());
        slider->onValueChanged +=
            engine::Delegate<void(float)>::BoundTo(this, [this, i](float v) { OnSliderChanged(i, v); });
        // Read back from the slider, so the text agrees with what the slider holds.
        if (engine::Text* t = s.persentText.Get()) t->SetText(PercentText(slider->value()));
    }
    if (engine::Button* b = rateUsButton.Get())
        b->onClick += engine::Delegate<void()>(this, &GraphicsQualitySettingsUI::RateUs);
    // A level given for this run holds over the stored one; the panel only shows it.
    if (engine::render::QualitySettings::IsHeldForThisRun())
        MarkSelected(engine::render::QualitySettings::GetQualityLevel());
    else
        ApplyQuality(engine::PlayerPrefs::GetInt(SavedQualityLevelKey, DefaultQualityIndex));
}

// Changes the marks alone: nothing is applied or stored. An index that no entry has turns every
// mark off.
void GraphicsQualitySettingsUI::MarkSelected(int qualityIndex) {
    for (auto& q : qualitySettingsData)
        if (engine::GameObject* mark = q.selectedGO.Get()) mark->SetActive(q.qualityIndex == qualityIndex);
}

// Turns a quality index into a list position: with entries for levels 1, 3 and 5, value 3 selects
// position 1. The first match wins, and a value without an entry leaves level, marks and
// preferences as they were. Since it ends in Select, the applied value is stored again.
void GraphicsQualitySettingsUI::ApplyQuality(int value) {
    for (std::size_t i = 0; i < qualitySettingsData.size(); ++i) {
        if (qualitySettingsData[i].qualityIndex == value) {
            Select(static_cast<int>(i));
            return;
        }
    }
}

// Takes a list position; one out of range is ignored.
void GraphicsQualitySettingsUI::Select(int entry) {
    if (entry < 0 || entry >= static_cast<int>(qualitySettingsData.size())) return;
    // Marks are cleared by entry and one is set afterwards, so two entries sharing a quality index
    // do not both light up, as they would in MarkSelected.
    for (auto& q : qualitySettingsData)
        if (engine::GameObject* mark = q.selectedGO.Get()) mark->SetActive(false);
    const QualitySettingsData& chosen = qualitySettingsData[static_cast<std::size_t>(entry)];
    engine::render::QualitySettings::SetQualityLevel(chosen.qualityIndex, true);
    if (engine::GameObject* mark = chosen.selectedGO.Get()) mark->SetActive(true);
    engine::PlayerPrefs::SetInt(SavedQualityLevelKey, chosen.qualityIndex);
    engine::PlayerPrefs::Save();
}

void GraphicsQualitySettingsUI::OnSliderChanged(std::size_t index, float value) {
    // The listener keeps an index, and the list is public and may have shrunk since Start, so the
    // index is checked at each change.
    if (index >= soundsSliders.size()) return;
    const SoundSlider& s = soundsSliders[index];
    if (engine::Text* t = s.persentText.Get()) t->SetText(PercentText(value));
    if (s.soundType == SoundType::SFX) {
        AudioSettings::SetVolumeValue(value);
    } else if (s.soundType == SoundType::Music) {
        AudioSettings::SetMusicValue(value);
    }
}

}  // namespace game

namespace game {

// The reward flag can change while the panel is disabled, since the menu's queued request shows
// the same popup; the button is brought up to date at each enabling.
void GraphicsQualitySettingsUI::OnEnable() { RefreshRateUsButton(); }

void GraphicsQualitySettingsUI::RefreshRateUsButton() {
    if (engine::Button* b = rateUsButton.Get()) b->gameObject().SetActive(!RateUsProgress::WasRewarded());
}

// Shows the popup directly, without the queue. When none can be made it returns before the window
// is hidden, so the player is not left with neither.
void GraphicsQualitySettingsUI::RateUs() {
    TutorialPopUps* popUps = rateUsPopUps.Get();
    RateUsPopup* popup = popUps ? popUps->EnsureRateUsPopupInstance() : nullptr;
    if (!popup) return;
    // Followed once: a listener per press would run the close-up as many times as the button was pressed.
    if (_wiredPopup.Get() != popup) {
        popup->OnHidden += engine::Delegate<void()>(this, &GraphicsQualitySettingsUI::OnRateUsHidden);
        // Remembering the instance rather than a plain flag means that a newly made popup gets its
        // own listener.
        _wiredPopup = popup;
    }
    popup->gameObject().SetActive(true);
    popup->Show();
    if (engine::GameObject* window = settingsWindow.Get()) window->SetActive(false);
}

// OnRateUsHidden just sets the flag, so the window is not reactivated in the middle of the popup's
// own Close.
void GraphicsQualitySettingsUI::LateUpdate() {
    // At the end of the frame in which the popup closed.
    if (!_rateUsHiddenPending) return;
    // Lowered first, so one close brings the window back once.
    _rateUsHiddenPending = false;
    const bool rewarded = RateUsProgress::WasRewarded();
    if (engine::GameObject* window = settingsWindow.Get()) window->SetActive(true);
    engine::Log(std::string("Rate us popup hidden - ") + (rewarded ? "True" : "False"));
    // Only the button goes after a top rating: the settings themselves stay where the player is.
    RefreshRateUsButton();
}

}  // namespace game
