/*
 * Computes an element's rect from its parent's rect and writes the matching local x and y to the
 * Transform. ApplyLayout remembers the position it wrote, so a later difference between that
 * record and the Transform means the element was moved from elsewhere. The setters share one
 * order: adopt such a move, change the fields, reapply. World and screen queries first refresh the
 * chain of ancestors from the top down, because a rect depends on the one above it.
 */
#include "engine/ui/RectTransform.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

Color32 Color32::FromColor(const Vec4& c) {
    // Clamping comes first so that the product stays within what a byte can hold: 1.5 becomes 255,
    // and 0.5 gives 127.5, which rounds to 128.
    auto channel = [](float v) { return static_cast<unsigned char>(RoundToInt(Clamp01(v) * 255.f)); };
    return {channel(c.x), channel(c.y), channel(c.z), channel(c.w)};
}

RectTransform& RectTransform::Ensure(GameObject& object) {
    if (RectTransform* rt = object.GetComponent<RectTransform>()) return *rt;
    return object.AddComponent<RectTransform>();
}

Rect RectTransform::ParentRect() const {
    // With an empty parent rect the anchors span nothing, so the element's size is its size delta
    // alone.
    if (_drivenByCanvas) return {};
    Transform* parent = transform().parent();
    if (!parent) return {};
    const RectTransform* p = parent->gameObject().GetComponent<RectTransform>();
    // rect() asks for its own parent's rect in turn, so a call walks up the tree; nothing is
    // cached.
    return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const { return RectIn(ParentRect()); }

Rect RectTransform::RectIn(const Rect& parent) const {
    // For a parent 800 wide, anchors at 0.25 and 0.75 and a size delta of 20, the width is 400 +
    // 20 = 420; a pivot of 0.5 then puts x at -210.
    const Vec2 size = parent.size() * (_anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    return parentRect.min() + parentRect.size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

Vec2 RectTransform::anchoredPosition() const {
    if (_applied && !_drivenByCanvas) {
        const Vec3 lp = transform().localPosition();
        if (lp.x != _appliedLocal.x || lp.y != _appliedLocal.y)
            return Vec2(lp) - AnchorReference(ParentRect());
    }
    return _anchoredPosition;
}

void RectTransform::Adopt() {
    // The position must be read before the record below is updated, or the move would no longer
    // show as a difference and would be lost.
    _anchoredPosition = anchoredPosition();
    if (_applied) _appliedLocal = Vec2(transform().localPosition());
}

void RectTransform::ApplyLayout(const Rect& parentRect) {
    if (_drivenByCanvas) return;
    const Vec3 lp = transform().localPosition();
    if (_applied && (lp.x != _appliedLocal.x || lp.y != _appliedLocal.y))
        _anchoredPosition = Vec2(lp) - AnchorReference(parentRect);
    const Vec2 want = AnchorReference(parentRect) + _anchoredPosition;
    // Layout leaves z alone and writes nothing when the position already matches.
    if (want.x != lp.x || want.y != lp.y) transform().SetLocalPosition(Vec3(want, lp.z));
    _appliedLocal = want;
    _applied = true;
}

void RectTransform::Reapply() { ApplyLayout(ParentRect()); }

// Setters first take in any direct Transform move, so that a later change of anchors keeps the element where
// it was put.
void RectTransform::SetAnchorMin(Vec2 v) {
    Adopt();
    _anchorMin = v;
    Reapply();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    Adopt();
    _anchorMax = v;
    Reapply();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Adopt();
    _anchorMin = min;
    _anchorMax = max;
    Reapply();
}
void RectTransform::SetPivot(Vec2 v) {
    Adopt();
    _pivot = v;
    Reapply();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    Adopt();
    _sizeDelta = v;
    Reapply();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    // The adopted position is overwritten at once, but the call also brings the record up to date.
    // Without that, ApplyLayout would still see the old move and put it in place of v.
    Adopt();
    _anchoredPosition = v;
    Reapply();
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - _sizeDelta * _pivot; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + _sizeDelta * (Vec2(1.f) - _pivot); }

void RectTransform::SetOffsetMin(Vec2 v) {
    Adopt();
    // The opposite corner stays put. With position 10, size delta 100 and pivot 0.5 the offsets
    // are -40 and 60; setting the minimum to -20 gives size delta 80 and position 20, so the
    // maximum is still 60.
    const Vec2 offset = v - (_anchoredPosition - _sizeDelta * _pivot);
    _sizeDelta -= offset;
    _anchoredPosition += offset * (Vec2(1.f) - _pivot);
    Reapply();
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Adopt();
    const Vec2 offset = v - (_anchoredPosition + _sizeDelta * (Vec2(1.f) - _pivot));
    _sizeDelta += offset;
    _anchoredPosition += offset * _pivot;
    Reapply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Adopt();
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const Rect parent = ParentRect();
    // Solves RectIn for the size delta: 300 units across a 400-unit anchor span needs -100.
    _sizeDelta[i] = size - parent.size()[i] * (_anchorMax[i] - _anchorMin[i]);
    Reapply();
}

void RectTransform::Stretch() {
    Adopt();
    _anchorMin = Vec2(0.f);
    _anchorMax = Vec2(1.f);
    _sizeDelta = Vec2(0.f);
    _anchoredPosition = Vec2(0.f);
    Reapply();
}

void RectTransform::ForceUpdateRectTransforms() {
    // Called every frame by the interface's layout queries: the chain of parents lives on the stack, with a
    // heap list only for hierarchies deeper than any screen builds.
    constexpr std::size_t kOnStack = 64;
    std::array<RectTransform*, kOnStack> near{};
    std::vector<RectTransform*> far;
    std::size_t count = 0;
    for (Transform* t = &transform(); t; t = t->parent()) {
        RectTransform* rt = t->gameObject().GetComponent<RectTransform>();
        if (!rt) break;
        if (count < kOnStack) {
            near[count] = rt;
        } else {
            far.push_back(rt);
        }
        ++count;
        // The chain ends at the canvas-driven element, which is included so that its canvas can be
        // found below.
        if (rt->_drivenByCanvas) break;
    }
    if (count == 0) return;
    const auto at = [&](std::size_t i) { return i < kOnStack ? near[i] : far[i - kOnStack]; };
    // The canvas goes first, since the elements below it are placed from its rect.
    if (Canvas* canvas = at(count - 1)->gameObject().GetComponent<Canvas>()) canvas->UpdateRootTransform();
    // Runs from the topmost element down to this one, so a parent is placed before its child.
    for (std::size_t i = count; i-- > 0;) at(i)->Reapply();
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    const_cast<RectTransform*>(this)->ForceUpdateRectTransforms();
    const Rect r = rect();
    const Mat4 m = transform().LocalToWorldMatrix();
    auto world = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0.f, 1.f)); };
    return {world(r.xMin(), r.yMin()), world(r.xMin(), r.yMax()), world(r.xMax(), r.yMax()),
            world(r.xMax(), r.yMin())};
}

bool RectTransform::ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const {
    const_cast<RectTransform*>(this)->ForceUpdateRectTransforms();
    const Mat4 m = transform().LocalToWorldMatrix();
    // The screen shows the element's plane orthographically: invert the 2D affine part of its matrix.
    const float a = m[0].x, b = m[1].x, c = m[0].y, d = m[1].y;
    const float det = a * d - b * c;
    // A zero scale on either axis also ends here; local is then left unwritten, so callers must
    // check the result.
    if (std::abs(det) < 1e-12f) return false;
    const Vec2 q = screenPoint - Vec2(m[3]);
    local = Vec2((d * q.x - b * q.y) / det, (a * q.y - c * q.x) / det);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    Vec2 local;
    return ScreenPointToLocal(screenPoint, local) && rect().Contains(local);
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
    const_cast<RectTransform*>(this)->ForceUpdateRectTransforms();
    return Vec2(transform().LocalToWorldMatrix() * Vec4(local, 0.f, 1.f));
}

}  // namespace engine
