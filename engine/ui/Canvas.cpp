/*
 * Lays out a canvas's subtree and feeds its graphics to either drawing or hit testing. Both
 * BuildDrawList and CollectRaycastTargets go through Walk, so they see the same matrices, rects,
 * group states and order. Walk first fits a root canvas to the screen, then carries the world
 * matrix, parent rect and group state down from parent to child. Enabled canvases sit in a shared
 * registry, from which DrawingCanvases picks those with a list of their own and sorts them; other
 * nested canvases are drawn as part of the canvas above them.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <deque>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/StableInsertionSort.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {
namespace {

std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

// Builds translation * rotation * scale without full matrix products: glm matrices are
// column-major, so scaling the first three columns applies the scale before the rotation, and the
// fourth column holds the position.
Mat4 LocalMatrix(const Transform& t) {
    Mat4 m = glm::mat4_cast(t.localRotation());
    const Vec3 s = t.localScale();
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t.localPosition(), 1.f);
    return m;
}

// What a component is to the layout walk. dynamic_cast per component per frame is costly, so the answer is
// kept per dynamic type.
enum class Kind { Other, Rect, Group, CanvasKind, GraphicKind };

// The cached answer must depend on the class alone, never on an object's state. The order of the
// tests matters only for a class that matches several: the first match wins.
Kind KindOf(Component* c) {
    static std::unordered_map<const std::type_info*, Kind> kinds;
    const std::type_info* type = &typeid(*c);
    if (auto it = kinds.find(type); it != kinds.end()) return it->second;
    Kind k = Kind::Other;
    if (dynamic_cast<RectTransform*>(c))
        k = Kind::Rect;
    else if (dynamic_cast<CanvasGroup*>(c))
        k = Kind::Group;
    else if (dynamic_cast<Canvas*>(c))
        k = Kind::CanvasKind;
    else if (dynamic_cast<Graphic*>(c))
        k = Kind::GraphicKind;
    kinds.emplace(type, k);
    return k;
}

// One object still to be visited, with all that it inherits from its parent, so the walk never has
// to climb back up.
struct WalkFrame {
    Transform* t;
    Mat4 parentWorld;
    Rect parentRect;
    CanvasGroup::State group;
};
// The buffers of one layout walk, kept between frames.
struct WalkScratch {
    std::vector<WalkFrame> stack;
    std::vector<CanvasGroup*> groups;
    std::vector<Graphic*> graphics;
};

// Starts at the parent, so a canvas never finds itself. Disabled canvases are passed over, so
// disabling an outer canvas can turn a nested one into a root.
Canvas* EnclosingCanvas(const Transform& t) {
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        Canvas* c = p->gameObject().GetComponent<Canvas>();
        if (c && c->enabled()) return c;
    }
    return nullptr;
}

}  // namespace

void Canvas::Awake() {
    RectTransform::Ensure(gameObject());
    UpdateRootTransform();
}

void Canvas::OnEnable() {
    UpdateRootTransform();
    auto& reg = Registry();
    // Removing first keeps the canvas from being listed twice, and dead references go in the same
    // sweep. A canvas enabled again moves to the end of the registry.
    std::erase_if(reg, [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
    reg.emplace_back(this);
}

void Canvas::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
}

// Returns a separate list, so a caller can enable or disable canvases while looping over it. The
// pointers do not keep the canvases alive.
std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& r : Registry())
        if (Canvas* c = r.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

void Canvas::DrawingCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (const Ref<Canvas>& r : Registry())
        if (Canvas* c = r.Get(); c && c->IsActiveAndEnabled() && c->DrawsOwnList()) out.push_back(c);
    // Stability matters for equal orders, which keep their registry order: canvases enabled as
    // A(5), B(0), C(5) come out as B, A, C.
    StableInsertionSort(out, [](const Canvas* a, const Canvas* b) {
        return a->EffectiveSortingOrder() < b->EffectiveSortingOrder();
    });
}

bool Canvas::isRootCanvas() const { return EnclosingCanvas(transform()) == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Canvas* c = EnclosingCanvas(transform()); c; c = EnclosingCanvas(c->transform())) root = c;
    return root;
}

// The outermost canvas decides for the whole tree, and a scaler on a nested canvas has no effect.
// The fallback to 1 replaces a zero or negative factor, since UpdateRootTransform divides by the
// result.
float Canvas::ScaleFactor() const {
    if (Canvas* parent = EnclosingCanvas(transform())) return parent->ScaleFactor();
    if (const CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ComputeScaleFactor(Vec2(Screen::width(), Screen::height()));
    return scaleFactor > 0.f ? scaleFactor : 1.f;
}

bool Canvas::DrawsOwnList() const { return isRootCanvas() || overrideSorting; }

// A nested canvas without overrideSorting takes the order of the nearest canvas that draws its own
// list: with 9 under a root of 3, it reports 3.
int Canvas::EffectiveSortingOrder() const {
    if (DrawsOwnList()) return sortingOrder;
    Canvas* parent = EnclosingCanvas(transform());
    return parent ? parent->EffectiveSortingOrder() : sortingOrder;
}

Rect Canvas::PixelRect() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt ? rt->rect() : Rect{};
}

// Sizes a root canvas in canvas units and scales it back up to pixels. On a 1080 x 2400 screen at
// scale 2, with insets of 100 at the top and 60 at the bottom, the area runs from y 60 to 2300,
// giving a size of 540 x 1120 centred at (540, 1180). Values are set only when they differ, as
// this runs at the start of each walk.
void Canvas::UpdateRootTransform() {
    RectTransform& rt = RectTransform::Ensure(gameObject());
    if (!isRootCanvas()) {
        // A former root that now sits under another canvas must give up control of its rect.
        rt.SetDrivenByCanvas(false);
        return;
    }
    rt.SetDrivenByCanvas(true);
    const float scale = ScaleFactor();
    const Vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    Vec2 areaMin(0.f);
    Vec2 areaMax = screen;
    if (fitsSafeArea) {
        // Screen y grows upwards here: the top inset comes off the maximum. Insets that leave nothing (a
        // bad report) are ignored rather than collapsing the interface.
        const Screen::Insets in = Screen::safeAreaInsets();
        const Vec2 lo(static_cast<float>(in.left), static_cast<float>(in.bottom));
        const Vec2 hi = screen - Vec2(static_cast<float>(in.right), static_cast<float>(in.top));
        if (hi.x - lo.x >= 1.f && hi.y - lo.y >= 1.f) {
            areaMin = lo;
            areaMax = hi;
        }
    }
    const Vec2 size = (areaMax - areaMin) / scale;
    if (rt.sizeDelta() != size) rt.SetSizeDelta(size);
    if (rt.pivot() != Vec2(0.5f)) rt.SetPivot(Vec2(0.5f));
    Transform& t = transform();
    const Vec3 centre((areaMin + areaMax) * 0.5f, 0.f);
    if (!t.parent()) {
        if (t.localPosition() != centre) t.SetLocalPosition(centre);
        if (t.localRotation() != Quat(1.f, 0.f, 0.f, 0.f)) t.SetLocalRotation(Quat(1.f, 0.f, 0.f, 0.f));
        if (t.localScale() != Vec3(scale)) t.SetLocalScale(Vec3(scale));
    } else {
        if (t.position() != centre) t.SetPosition(centre);
        if (t.rotation() != Quat(1.f, 0.f, 0.f, 0.f)) t.SetRotation(Quat(1.f, 0.f, 0.f, 0.f));
        const Vec3 parentScale = t.parent()->lossyScale();
        // Cancels the parent's scale so the world scale comes out as `scale`: under a parent at
        // 0.5, a scale of 2 needs a local 4.
        const Vec3 want(scale / parentScale.x, scale / parentScale.y, scale / parentScale.z);
        if (t.localScale() != want) t.SetLocalScale(want);
    }
}

// Depth-first over the canvas's active subtree, parents before children. Nested canvases that draw their own
// list are left to themselves.
template <typename Visitor>
void Canvas::Walk(Visitor& visit) {
    UpdateRootTransform();
    Transform& root = transform();
    RectTransform* rootRect = GetComponent<RectTransform>();
    Rect parentRect = rootRect ? rootRect->ParentRect() : Rect{};
    if (!isRootCanvas() && rootRect) {
        rootRect->ForceUpdateRectTransforms();
    }
    // Only what lies above the start object is taken here; its own matrix and groups are added in
    // the loop. A canvas that draws separately still fades with the groups above it.
    const Mat4 parentWorld = root.parent() ? root.parent()->LocalToWorldMatrix() : Mat4(1.f);
    const CanvasGroup::State parentGroup =
        root.parent() ? CanvasGroup::EffectiveFor(*root.parent()) : CanvasGroup::State{};

    // A visitor may lay out another canvas (walks nest), so each depth keeps its own buffers.
    static std::deque<WalkScratch> scratchByDepth;
    // The depth and buffers are shared by all canvases, so walks may nest but must stay on one
    // thread. A deque is needed because growing it at the end leaves references to its elements
    // valid; a vector could move the buffers an outer walk is using.
    static std::size_t depth = 0;
    if (scratchByDepth.size() <= depth) scratchByDepth.emplace_back();
    WalkScratch& scratch = scratchByDepth[depth];
    ++depth;
    // Restores the depth even if a visitor throws.
    struct DepthGuard {
        std::size_t& d;
        ~DepthGuard() { --d; }
    } guard{depth};
    auto& stack = scratch.stack;
    auto& groups = scratch.groups;
    auto& graphics = scratch.graphics;
    stack.clear();
    stack.push_back({&root, parentWorld, parentRect, parentGroup});
    while (!stack.empty()) {
        // Copied, because the pop and the later pushes would invalidate a reference into the
        // stack.
        const WalkFrame f = stack.back();
        stack.pop_back();
        GameObject& go = f.t->gameObject();
        // The children are never pushed, so the whole subtree is skipped.
        if (!go.activeSelf()) continue;
        RectTransform* rt = nullptr;
        Canvas* nested = nullptr;
        groups.clear();
        graphics.clear();
        for (const auto& owned : go.Components()) {
            Component* c = owned.get();
            if (!c->IsAlive()) continue;
            switch (KindOf(c)) {
                case Kind::Rect:
                    rt = static_cast<RectTransform*>(c);
                    break;
                case Kind::Group:
                    groups.push_back(static_cast<CanvasGroup*>(c));
                    break;
                case Kind::CanvasKind:
                    nested = static_cast<Canvas*>(c);
                    break;
                case Kind::GraphicKind:
                    graphics.push_back(static_cast<Graphic*>(c));
                    break;
                case Kind::Other:
                    break;
            }
        }
        // Skips the subtree too, since that canvas covers it in its own walk. The start object is
        // exempt, or an overriding canvas would skip itself.
        if (f.t != &root && nested && nested->enabled() && nested->overrideSorting) continue;
        // An object without a RectTransform hands its parent's rect on to its children.
        Rect rect = f.parentRect;
        if (rt) {
            // Layout comes before LocalMatrix reads the transform, so the matrix includes what
            // layout changed.
            rt->ApplyLayout(f.parentRect);
            rect = rt->RectIn(f.parentRect);
        }
        const Mat4 world = f.parentWorld * LocalMatrix(*f.t);
        CanvasGroup::State group = f.group;
        // Combined before the graphics are visited, so a group also affects graphics on its own
        // object.
        for (CanvasGroup* g : groups)
            if (g->enabled()) group = CanvasGroup::Combine(group, *g);
        for (Graphic* g : graphics)
            if (g->enabled()) visit(*g, world, rect, group);
        const auto& kids = f.t->children();
        // Pushed in reverse because the stack returns the last one first: for children A, B, C, A
        // comes off first and its whole subtree is visited before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, world, rect, group});
    }
}

void Canvas::BuildDrawList(render::DrawList2D& out) {
    out.sortOrder = EffectiveSortingOrder();
    UiDrawContext ctx(out);
    ctx.SetPixelScale(ScaleFactor());
    auto visit = [&ctx](Graphic& g, const Mat4& world, const Rect& rect, const CanvasGroup::State& group) {
        // Fully transparent graphics add nothing to the picture, but their children are still
        // walked and laid out.
        if (group.alpha <= 0.f) return;
        ctx.SetTransform(world, group.alpha);
        g.Populate(ctx, rect);
    };
    Walk(visit);
}

// Appends to `out` without clearing it. Unlike drawing, it keeps graphics with zero alpha and
// passes the group state along for the caller to judge. Entries follow drawing order, so within
// one canvas a later entry lies over an earlier one.
void Canvas::CollectRaycastTargets(std::vector<RaycastEntry>& out) {
    auto visit = [&out](Graphic& g, const Mat4& world, const Rect& rect, const CanvasGroup::State& group) {
        out.push_back({&g, world, rect, group});
    };
    Walk(visit);
}

}  // namespace engine
