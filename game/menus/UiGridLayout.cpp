/*
 * Lays out child rects as a grid on every LateUpdate, so children added, hidden or removed take
 * effect without a call from outside.
 */
#include "game/menus/UiGridLayout.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UiGridLayout::Arrange() {
    // A column count of 0 or less becomes 1, which keeps the modulo and division below defined.
    const int perRow = std::max(1, columns);
    int slot = 0;
    for (engine::Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf() || child->gameObject().IsDestroyPending()) continue;
        auto* rect = child->gameObject().GetComponent<engine::RectTransform>();
        if (!rect) continue;
        const int col = slot % perRow;
        const int row = slot / perRow;
        rect->SetAnchors(engine::Vec2(0.f, 1.f), engine::Vec2(0.f, 1.f));
        rect->SetPivot(engine::Vec2(0.f, 1.f));
        rect->SetSizeDelta(cellSize);
        // Rows grow downwards, hence the minus: with 3 columns and the default sizes, slot 5 is
        // column 2, row 1, at (504, -74).
        rect->SetAnchoredPosition(engine::Vec2(static_cast<float>(col) * (cellSize.x + spacing.x),
                                               -static_cast<float>(row) * (cellSize.y + spacing.y)));
        // Skipped children take no slot, so they leave no gap.
        ++slot;
    }
}

}  // namespace game
