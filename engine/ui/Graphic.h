#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class RectTransform;
class UiDrawContext;

// Base of everything a canvas draws (Image, Text). Colour is multiplied by a tint (a button's press state)
// and by the inherited canvas-group alpha when drawn. A raycast target takes pointer input.
class Graphic : public Component {
public:
    Vec4 color{1.f};
    bool raycastTarget = true;
    // The smallest area that takes the pointer, in canvas units: a small visual keeps its picture while a
    // finger still finds it. The rect grows evenly about its centre up to this size; zero: the rect itself.
    Vec2 minHitSize{0.f};

    Vec4 tint() const { return _tint; }
    void SetTint(const Vec4& tint) { _tint = tint; }
    Vec4 DrawColor() const { return color * _tint; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;  // the nearest enclosing canvas

    // Appends this graphic's geometry in its local space; `rect` is its laid-out rect.
    virtual void Populate(UiDrawContext& ctx, const Rect& rect) = 0;
    // The area that takes the pointer: `rect`, grown to minHitSize.
    Rect HitRect(const Rect& rect) const;
    // Whether a local point (inside the rect) takes the pointer.
    virtual bool IsRaycastLocationValid(Vec2 local, const Rect& rect) const { return rect.Contains(local); }

protected:
    Graphic() = default;

private:
    Vec4 _tint{1.f};
};

}  // namespace engine
