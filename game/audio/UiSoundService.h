#pragma once
#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class UiSoundConfig;

// Marks a button that already plays the click sound, so binding it again adds nothing.
class UiButtonClickSoundMarker final : public engine::Component {};

// Gives every interface button a click sound and plays the arsenal's equip and unequip sounds.
class UiSoundService {
public:
    static void Init(std::shared_ptr<const UiSoundConfig> config);
    static void BindHierarchy(engine::GameObject* root);
    static void BindButton(engine::Button* button);
    static void PlayButtonClick();
    static void PlayEquip();
    static void PlayUnequip();
    static void ResetStatics();
    static const UiSoundConfig* Config() { return _config.get(); }

private:
    static inline std::shared_ptr<const UiSoundConfig> _config;
};

// Hands the service its sound set on wake and binds the buttons below its object when enabled.
class UiButtonClickSound final : public engine::Component {
public:
    std::shared_ptr<const UiSoundConfig> uiSounds;
    void Rebind();

private:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace game
