#pragma once
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

class RateUsPopup;
class TutorialPopUps;

// The settings panel: the renderer's quality levels as a row of buttons (the choice kept in the stored
// preferences), the music and effects volumes on two sliders with a percent text, and a button to the rating
// popup while no top rating was given.
class GraphicsQualitySettingsUI final : public engine::Component {
public:
    static constexpr std::string_view SavedQualityLevelKey = "graphics_quality_level";
    // "Low": a first start stays cheap (and a software rasteriser's own choice holds) until the player
    // raises it.
    static constexpr int DefaultQualityIndex = 1;

    struct QualitySettingsData {
        int qualityIndex = 0;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::GameObject> selectedGO;
    };
    enum class SoundType { Music = 0, SFX = 1 };
    struct SoundSlider {
        engine::Ref<engine::Slider> slider;
        engine::Ref<engine::Text> persentText;
        SoundType soundType = SoundType::Music;
    };

    bool applySavedQualityOnStart = true;
    std::vector<QualitySettingsData> qualitySettingsData;
    std::vector<SoundSlider> soundsSliders;
    engine::Ref<engine::Button> rateUsButton;
    engine::Ref<TutorialPopUps> rateUsPopUps;        // holds the rating popup the button shows
    engine::Ref<engine::GameObject> settingsWindow;  // hidden while the popup is open

    void Select(int entry);
    void RateUs();
    void ApplyQuality(int value);
    void MarkSelected(int qualityIndex);
    // round(value x 100) in single precision, halves to even, and "%".
    static std::string PercentText(float value);

private:
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnSliderChanged(std::size_t index, float value);
    void OnRateUsHidden() { _rateUsHiddenPending = true; }
    void RefreshRateUsButton();

    engine::Ref<RateUsPopup> _wiredPopup;  // the popup whose OnHidden this panel follows, once
    bool _rateUsHiddenPending = false;
};

}  // namespace game
