#pragma once
#include <vector>

#include "engine/render/Draw2D.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Rect.h"

namespace engine {

class Graphic;

// A screen-space overlay canvas: the root of a UI tree, covering the screen in canvas units (screen pixels
// divided by the scale factor, from a CanvasScaler on the same object when there is one). Its children draw
// in hierarchy order, later siblings on top; canvases draw by sortingOrder. A canvas nested in another is
// laid out as an element of it and, with overrideSorting, draws (and takes pointers) in its own sorting
// order.
class Canvas final : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;  // nested canvases only
    float scaleFactor = 1.f;       // without a CanvasScaler
    // A root canvas whose elements keep clear of a cutout or rounded corners: its rect is the screen's safe
    // area (Screen::safeAreaInsets), so what is anchored to its edges stays whole and touchable.
    bool fitsSafeArea = false;

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The effective scale: the scaler's, or the root canvas's for a nested one.
    float ScaleFactor() const;
    // Whether this canvas draws its own list (a root, or a nested one with overrideSorting).
    bool DrawsOwnList() const;
    int EffectiveSortingOrder() const;
    // The canvas's rect in its own units (the screen's size, or its safe area, over the scale factor, for a
    // root canvas).
    Rect PixelRect() const;

    // Places a root canvas's Transform over the screen (centre, scale) and sizes its rect.
    void UpdateRootTransform();
    // Lays out this canvas's tree and appends its geometry.
    void BuildDrawList(render::DrawList2D& out);

    // One graphic that may take a pointer, in drawing order.
    struct RaycastEntry {
        Graphic* graphic = nullptr;
        Mat4 world{1.f};
        Rect rect;
        CanvasGroup::State group;
    };
    // Lays out the tree and lists its raycast targets in drawing order.
    void CollectRaycastTargets(std::vector<RaycastEntry>& out);

    // Enabled canvases in the order they were enabled.
    static std::vector<Canvas*> ActiveCanvases();
    // Replaces `out` with the enabled canvases that draw their own list, by sorting order (ties: enabling
    // order). Into the caller's vector, so a frame's call reuses its capacity.
    static void DrawingCanvases(std::vector<Canvas*>& out);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <typename Visitor>
    void Walk(Visitor& visit);
};

}  // namespace engine
