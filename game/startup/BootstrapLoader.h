#pragma once
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class BootstrapLogo;
class BuffConfig;

// Runs the start-up: frame rate, event buses, analytics SDK, advertisements; then the tutorial scene on a
// first run, or the two main-menu scenes.
class BootstrapLoader final : public engine::Component {
public:
    engine::Ref<BootstrapLogo> logo;
    engine::Ref<engine::GameObject> _adsFade;
    engine::Ref<engine::GameObject> _adsNotice;
    std::shared_ptr<const BuffConfig> _tutorBuff;

    // An analytics SDK that never answers must not hold the game at its logo for ever.
    static constexpr double kAnalyticsWaitLimitSeconds = 5.0;

private:
    void Start() override;
    engine::Routine LoadSequence();
    void Initialize();
};

}  // namespace game
