#include "scenes/BootstrapScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/GameAudioManager.h"
#include "game/audio/GameAudioSettings.h"
#include "game/progress/BuffConfig.h"
#include "game/startup/BootstrapLoader.h"
#include "game/startup/BootstrapLogo.h"
#include "game/ui/PopupQueueService.h"
#include "scenes/BootstrapVisuals.h"
#include "scenes/SceneAssets.h"

namespace scenes {

// The first scene: the start-up sequence, the logo that fades while it runs, and the screen cover that the
// advertisement service shows over a rewarded advertisement.
void BuildBootstrap(engine::Scene&) {
    engine::GameObject& root = engine::GameObject::Create("Bootstrap");
    auto& loader = root.AddComponent<game::BootstrapLoader>();

    loader._tutorBuff = LoadDefinition<game::BuffConfig>("buffs", "TutorialBuff");

    // The one audio manager: a root object, so it stays for the whole run.
    engine::GameObject& audio = engine::GameObject::Create("[GameAudio]");
    audio.AddComponent<game::GameAudioManager>().settings =
        LoadDefinition<game::GameAudioSettings>("audio", "GameAudioSettings");

    // The popup queue outlives the bootstrap scene: the menus hand it their popups.
    engine::GameObject::Create("[PopupQueue]").AddComponent<game::PopupQueueService>();

    loader.logo = BuildLogo();
    loader._adsFade = BuildAdsFader();
    loader._adsNotice = BuildAdsNotice();
}

}  // namespace scenes
