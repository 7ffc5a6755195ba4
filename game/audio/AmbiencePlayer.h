#pragma once
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

class SoundEvent;

struct AmbienceHandle {
    int Id = 0;
    bool IsValid() const { return Id != 0; }
};

// Loops a scene's ambient sound while enabled, starting one frame after being enabled.
class AmbiencePlayer final : public engine::Component {
public:
    std::shared_ptr<const SoundEvent> ambient;
    AmbienceHandle Handle() const { return _handle; }

private:
    void OnEnable() override;
    void OnDisable() override;
    engine::Routine StartLoop();

    AmbienceHandle _handle;
    engine::RoutineHandle _startRoutine;
};

}  // namespace game
