#pragma once
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"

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

}  // namespace scenes
