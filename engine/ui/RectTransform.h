#pragma once
#include <array>

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

// The rectangle of a UI element within its parent's rectangle. Anchors are fractions of the parent's rect;
// the pivot is a fraction of the element's own rect; anchoredPosition is the pivot's offset from the anchor
// reference point; sizeDelta is the size beyond the anchors' span. Scale and rotation are the Transform's.
// The element's Transform local position follows from these (the canvas re-applies it each frame, so layouts
// follow screen size changes); moving the Transform directly (a re-parent that keeps the world position, say)
// is taken back into anchoredPosition.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    // The object's RectTransform, added when it has none.
    static RectTransform& Ensure(GameObject& object);

    Vec2 anchorMin() const { return _anchorMin; }
    Vec2 anchorMax() const { return _anchorMax; }
    Vec2 pivot() const { return _pivot; }
    Vec2 sizeDelta() const { return _sizeDelta; }
    Vec2 anchoredPosition() const;
    Vec2 offsetMin() const;  // bottom-left corner relative to the anchors' bottom-left
    Vec2 offsetMax() const;  // top-right corner relative to the anchors' top-right

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors at the parent's corners, no offsets: fills the parent.
    void Stretch();

    // The rect in the element's local space, relative to its pivot.
    Rect rect() const;
    // The same for a given parent rect (the layout pass knows it already).
    Rect RectIn(const Rect& parentRect) const;
    // Corners in world space (screen pixels for a screen-space canvas): bottom left, top left, top right,
    // bottom right.
    std::array<Vec3, 4> GetWorldCorners() const;
    // Where a screen point falls in this rect's local space (the point on the rect's plane under it);
    // false when the plane is edge-on to the screen.
    bool ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    Vec2 LocalToScreen(Vec2 local) const;

    // The parent element's rect; empty at the top of a UI tree.
    Rect ParentRect() const;
    // Brings this element and its ancestors up to date with the current screen and layout values.
    void ForceUpdateRectTransforms();

    // Layout side: places the Transform from the parent's rect.
    void ApplyLayout(const Rect& parentRect);
    // The root canvas positions its own Transform.
    void SetDrivenByCanvas(bool value) { _drivenByCanvas = value; }

private:
    Vec2 AnchorReference(const Rect& parentRect) const;
    void Adopt();  // takes a direct Transform move into anchoredPosition
    void Reapply();

    Vec2 _anchorMin{0.5f};
    Vec2 _anchorMax{0.5f};
    Vec2 _pivot{0.5f};
    Vec2 _sizeDelta{100.f};
    Vec2 _anchoredPosition{0.f};
    Vec2 _appliedLocal{0.f};
    bool _applied = false;
    bool _drivenByCanvas = false;
};

}  // namespace engine
