/*
 * Routes interface sounds through one static sound set. The component's Awake hands over the set
 * and its OnEnable binds the buttons below it; each bound button then calls a static handler that
 * looks the set up at the moment of playing. Until a set is given, the play calls do nothing.
 */
#include "game/audio/UiSoundService.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/audio/GameAudio.h"
#include "game/audio/UiSoundConfig.h"

namespace game {
void UiSoundService::Init(std::shared_ptr<const UiSoundConfig> config) {
    // A null set leaves the current one in place, so a component without sounds can't silence the
    // others.
    if (config) _config = std::move(config);
}

void UiSoundService::BindHierarchy(engine::GameObject* root) {
    if (!root) return;
    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>(true)) BindButton(b);
}

void UiSoundService::BindButton(engine::Button* button) {
    if (!button || button->GetComponent<UiButtonClickSoundMarker>()) return;
    // The marker goes on together with the handler; without it, each new enable would add another
    // handler and one click would play several times.
    button->gameObject().AddComponent<UiButtonClickSoundMarker>();
    // The set in use at the time of the click decides the sound.
    button->onClick += &UiSoundService::PlayButtonClick;
}

void UiSoundService::PlayButtonClick() {
    if (_config) GameAudio::Play(_config->ButtonClick());
}
void UiSoundService::PlayEquip() {
    if (_config) GameAudio::Play(_config->WeaponEquip());
}
void UiSoundService::PlayUnequip() {
    if (_config) GameAudio::Play(_config->WeaponUnequip());
}

void UiSoundService::ResetStatics() { _config.reset(); }

void UiButtonClickSound::Awake() { UiSoundService::Init(uiSounds); }
void UiButtonClickSound::OnEnable() { Rebind(); }
void UiButtonClickSound::Rebind() { UiSoundService::BindHierarchy(&gameObject()); }

}  // namespace game
