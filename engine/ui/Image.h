#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A sprite (or a plain colour when there is none) filling its rect: stretched, 9-sliced by the sprite's
// borders, or filled in part (a bar, a cooldown ring) by fillAmount.
class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin per method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.f;
    bool fillClockwise = true;
    bool fillCenter = true;  // sliced: draw the middle
    bool preserveAspect = false;

    // Sizes the rect to the sprite's size in canvas units.
    void SetNativeSize();

    void Populate(UiDrawContext& ctx, const Rect& rect) override;

private:
    void PopulateSimple(UiDrawContext& ctx, const Rect& rect, const Vec4& c);
    void PopulateSliced(UiDrawContext& ctx, const Rect& rect, const Vec4& c);
    void PopulateFilled(UiDrawContext& ctx, const Rect& rect, const Vec4& c);
    Vec2 Uv(Vec2 fraction) const;  // a fraction of the sprite's rect to texture UVs
    Rect AspectRect(const Rect& rect) const;
};

}  // namespace engine
