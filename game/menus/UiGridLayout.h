#pragma once
#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"

namespace game {

// Places the active children of its rect in rows of `columns` cells from the top left, so that lists built
// at run time (missions, weapon cards) need no positions of their own.
class UiGridLayout final : public engine::Component {
public:
    engine::Vec2 cellSize{240.f, 64.f};
    engine::Vec2 spacing{12.f, 10.f};
    int columns = 1;

    void Arrange();

private:
    void LateUpdate() override { Arrange(); }
};

}  // namespace game
