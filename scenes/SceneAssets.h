#pragma once
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AmbiencePlayer.h"
#include "game/audio/SoundEvent.h"

namespace scenes {

// A definition asset for a scene builder; a missing or broken one is logged and the scene goes on without it.
template <typename T>
std::shared_ptr<const T> LoadDefinition(const std::string& kind, const std::string& name) {
    auto result = engine::AssetDatabase::Default().Load<T>(kind, name);
    if (!result) {
        engine::LogError("Scene content: " + result.ErrorMessage());
        return nullptr;
    }
    return result.Value();
}

// The same for builders that tests also run on a bare engine, where the kind is not registered: nothing,
// quietly.
template <typename T>
std::shared_ptr<const T> LoadDefinitionIfKnown(const std::string& kind, const std::string& name) {
    if (!engine::AssetDatabase::Default().HasKind(kind)) return nullptr;
    return LoadDefinition<T>(kind, name);
}

// A scene's looping ambience or music ("sounds/<name>"), on its own object; nothing where sounds are not
// known.
inline void PlayAmbience(const std::string& sound) {
    engine::GameObject& go = engine::GameObject::Create("Ambience " + sound);
    go.AddComponent<game::AmbiencePlayer>().ambient =
        LoadDefinitionIfKnown<game::SoundEvent>("sounds", sound);
}

}  // namespace scenes
