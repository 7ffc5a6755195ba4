/*
 * Finds a graphic's rect transform and canvas by component lookup, and works out its enlarged
 * pointer area.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Rect Graphic::HitRect(const Rect& rect) const {
    // A 20 by 60 rect with a 44 by 44 minimum grows by (24, 0): never shrinking, 12 units each
    // side.
    const Vec2 grow = glm::max(minHitSize - rect.size(), Vec2(0.f));
    return {rect.x - grow.x * 0.5f, rect.y - grow.y * 0.5f, rect.width + grow.x, rect.height + grow.y};
}

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }

}  // namespace engine
