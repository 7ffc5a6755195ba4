#pragma once
#include <memory>

#include "engine/scene/ObjectTemplate.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {
class CommanderConfig;
class LevelsConfig;
class MenuSwitcher;
}  // namespace game

// One builder per main-menu tab; each lays its panel out under the canvas from the pieces in MenuLayout.h.
namespace scenes::menu {

engine::GameObject& MissionConsolePanel(engine::Transform& canvas,
                                        std::shared_ptr<const game::LevelsConfig> catalog);
engine::GameObject& ArsenalPanel(engine::Transform& canvas,
                                 std::shared_ptr<const game::LevelsConfig> catalog);
engine::GameObject& BuffsPanel(engine::Transform& canvas, std::shared_ptr<const game::LevelsConfig> catalog);
engine::GameObject& SupportsPanel(engine::Transform& canvas,
                                  std::shared_ptr<const game::LevelsConfig> catalog);
engine::GameObject& ProfilePanel(engine::Transform& canvas,
                                 std::shared_ptr<const game::CommanderConfig> config,
                                 game::MenuSwitcher& switcher);
engine::GameObject& SettingsPanel(engine::Transform& canvas);

}  // namespace scenes::menu
