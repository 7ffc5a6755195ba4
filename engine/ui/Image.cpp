/*
 * Turns a sprite and a laid-out rect into quads or a triangle fan. Populate sets the texture and
 * tinted colour, then picks a builder by type; a sliced image whose sprite has no border is drawn
 * as one quad. The builders share fractions of the rect from 0 to 1, which Uv maps through the
 * sprite's rect to texture coordinates, so geometry and picture stay in step. Sliced images do not
 * apply preserveAspect, with or without a border.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    const Vec2 size = sprite->size() / std::max(sprite->pixelsPerUnit, 1e-4f);
    const Vec2 span = rt->anchorMax() - rt->anchorMin();
    const Rect parent = rt->ParentRect();
    // The size delta is added to the span between the anchors, so that span is taken off first: a
    // 100 unit sprite in a 400 unit parent with anchors 0 and 0.5 needs 100 - 200 = -100.
    rt->SetSizeDelta(size - parent.size() * span);
}

Vec2 Image::Uv(Vec2 f) const {
    if (!sprite) return f;
    return sprite->UvAt(sprite->rect.min() + sprite->rect.size() * f);
}

Rect Image::AspectRect(const Rect& rect) const {
    if (!preserveAspect || !sprite || sprite->rect.width <= 0.f || sprite->rect.height <= 0.f ||
        rect.width <= 0.f || rect.height <= 0.f)
        return rect;
    const float spriteAspect = sprite->rect.width / sprite->rect.height;
    const float rectAspect = rect.width / rect.height;
    Rect r = rect;
    // The sprite is relatively wider, so the width is kept and the height shrinks around the
    // middle: a 2:1 sprite in a 100 by 100 rect becomes 50 high and moves up by 25.
    if (spriteAspect > rectAspect) {
        r.height = rect.width / spriteAspect;
        r.y = rect.y + (rect.height - r.height) * 0.5f;
    } else {
        r.width = rect.height * spriteAspect;
        r.x = rect.x + (rect.width - r.width) * 0.5f;
    }
    return r;
}

void Image::Populate(UiDrawContext& ctx, const Rect& rect) {
    const Vec4 c = DrawColor();
    ctx.SetTexture(sprite ? sprite->texture : nullptr, false);
    const bool hasBorder = sprite && (sprite->border != Vec4(0.f));
    switch (type) {
        case Type::Sliced:
            if (hasBorder)
                PopulateSliced(ctx, rect, c);
            else
                PopulateSimple(ctx, rect, c);
            break;
        case Type::Filled:
            PopulateFilled(ctx, AspectRect(rect), c);
            break;
        case Type::Simple:
        default:
            PopulateSimple(ctx, AspectRect(rect), c);
            break;
    }
}

void Image::PopulateSimple(UiDrawContext& ctx, const Rect& r, const Vec4& c) {
    ctx.AddQuad(r.min(), r.max(), Uv({0.f, 0.f}), Uv({1.f, 1.f}), c);
}

// Nine quads: corners keep the border size (shrunk in proportion when the rect is smaller than the borders),
// edges stretch along one axis, the middle along both.
void Image::PopulateSliced(UiDrawContext& ctx, const Rect& r, const Vec4& c) {
    const float ppu = std::max(sprite->pixelsPerUnit, 1e-4f);
    Vec4 b = sprite->border / ppu;  // l, b, r, t in canvas units
    // Opposite borders shrink by one factor when they don't fit: 30 + 30 in a width of 40 gives
    // 2/3, so both become 20 and leave no middle. Each axis is scaled separately.
    const float sx = b.x + b.z > r.width && b.x + b.z > 0.f ? r.width / (b.x + b.z) : 1.f;
    const float sy = b.y + b.w > r.height && b.y + b.w > 0.f ? r.height / (b.y + b.w) : 1.f;
    b.x *= sx;
    b.z *= sx;
    b.y *= sy;
    b.w *= sy;
    const Vec2 sz = sprite->rect.size();
    const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    // The texture cuts use the unshrunk border in sprite pixels, so a squeezed corner still shows
    // its whole picture. The lower limit of 1 keeps the division valid for an empty sprite rect.
    const float us[4] = {0.f, sprite->border.x / std::max(sz.x, 1.f),
                         1.f - sprite->border.z / std::max(sz.x, 1.f), 1.f};
    const float vs[4] = {0.f, sprite->border.y / std::max(sz.y, 1.f),
                         1.f - sprite->border.w / std::max(sz.y, 1.f), 1.f};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            // A border of zero, or borders that use up the rect, leave strips without area, which
            // need no quad.
            if (xs[x + 1] - xs[x] <= 0.f || ys[y + 1] - ys[y] <= 0.f) continue;
            ctx.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, Uv({us[x], vs[y]}),
                        Uv({us[x + 1], vs[y + 1]}), c);
        }
    }
}

void Image::PopulateFilled(UiDrawContext& ctx, const Rect& r, const Vec4& c) {
    const float amount = Clamp01(fillAmount);
    if (amount <= 0.f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Vec2 f0(0.f), f1(1.f);
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        // Filling from the far side moves the start instead of the end: amount 0.25 covers 0.75 to
        // 1. The same fractions feed Uv, so the picture is uncovered rather than squeezed.
        if (fillOrigin == 1)
            f0[axis] = 1.f - amount;
        else
            f1[axis] = amount;
        ctx.AddQuad(r.min() + r.size() * f0, r.min() + r.size() * f1, Uv(f0), Uv(f1), c);
        return;
    }
    // Radial: a fan from the centre over the swept part of the rect. Angles are taken in the rect's
    // normalised square, so the corners sit at 45 degrees whatever the aspect.
    const float startDeg = fillOrigin == 1 ? 0.f : fillOrigin == 2 ? 90.f : fillOrigin == 3 ? 180.f : 270.f;
    const float sweep = amount * 360.f * (fillClockwise ? -1.f : 1.f);
    auto boundary = [](float deg) {
        const float a = deg * kPi / 180.f;
        const Vec2 d(std::cos(a), std::sin(a));
        // Dividing by the larger component pushes the direction out from the circle to the square:
        // 60 degrees is (0.5, 0.866) and becomes (0.577, 1).
        const float m = std::max(std::abs(d.x), std::abs(d.y));
        return d / m;  // on the square's edge, -1..1
    };
    // The start, the corners crossed by the sweep in sweep order (a full turn crosses 4), the end: built
    // every frame a cooldown ring runs, so on the stack.
    std::array<float, 8> angles{};
    std::size_t count = 0;
    angles[count++] = startDeg;
    const float endDeg = startDeg + sweep;
    const float step = fillClockwise ? -90.f : 90.f;
    // Picks the nearest corner in the sweep's direction, corners lying at 45 degrees plus
    // multiples of 90. Clockwise from 270, floor(2.5) * 90 + 45 = 225; a half turn ends at 90, so
    // the angles are 270, 225, 135, 90.
    float corner = fillClockwise ? std::floor((startDeg - 45.f) / 90.f) * 90.f + 45.f
                                 : std::ceil((startDeg - 45.f) / 90.f) * 90.f + 45.f;
    if (corner == startDeg) corner += step;
    // The count limit keeps one slot free for the end angle.
    for (; (fillClockwise ? corner > endDeg : corner < endDeg) && count < angles.size() - 1; corner += step)
        angles[count++] = corner;
    angles[count++] = endDeg;
    auto toLocal = [&](Vec2 sq) {
        const Vec2 f = sq * 0.5f + Vec2(0.5f);
        return std::pair{r.min() + r.size() * f, Uv(f)};
    };
    const auto [centre, centreUv] = toLocal(Vec2(0.f));
    const std::uint32_t ic = ctx.AddVertex(centre, centreUv, c);
    auto [p0, uv0] = toLocal(boundary(angles[0]));
    std::uint32_t prev = ctx.AddVertex(p0, uv0, c);
    // Each triangle joins the centre to two neighbouring edge points. Without the corner angles, a
    // straight edge between points on different sides would cut the rect's corner off. The half
    // turn above has four angles and gives three triangles.
    for (std::size_t i = 1; i < count; ++i) {
        auto [p, uv] = toLocal(boundary(angles[i]));
        const std::uint32_t cur = ctx.AddVertex(p, uv, c);
        ctx.AddTriangle(ic, prev, cur);
        prev = cur;
    }
}

}  // namespace engine
