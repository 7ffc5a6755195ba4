#pragma once
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Text;
}

namespace game {

class LevelsConfig;

// Shows the catalog total of stars, the one every unlock is decided by; follows it as it changes.
class StarsTotalLabel final : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    std::shared_ptr<const LevelsConfig> levelsConfig;
    std::string prefix = "★ ";

private:
    void Update() override;
    int _shown = -1;
};

}  // namespace game
