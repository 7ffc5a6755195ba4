#pragma once
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class GameObject;
class Graphic;

// Routes each pointer (the mouse's left button, every touch) to the topmost raycast target under it: canvases
// by sorting order (equal orders: the later enabled on top), then drawing order within a canvas (later
// siblings on top). Graphics under a canvas group that does not block raycasts let the pointer through.
// Sends down, up, click (down and up on the same object), begin-drag, drag and end-drag to the nearest
// handler on the hit object or its ancestors. Runs once per frame after input (the Input hook, see UiSystem).
class EventSystem {
public:
    static constexpr int kMousePointerId = -1;
    static constexpr float kDragThreshold = 10.f;  // pixels

    static void Process();
    // Whether the pointer (a finger id, or kMousePointerId) is over a raycast target this frame.
    static bool IsPointerOverUI(int pointerId = kMousePointerId);
    // The topmost raycast target at a screen point, or null; all of them, topmost first.
    static Graphic* Raycast(Vec2 screenPoint);
    static std::vector<Graphic*> RaycastAll(Vec2 screenPoint);

    // The element holding the interface's selection (focus), or null; cleared when it is destroyed.
    static void SetSelectedGameObject(GameObject* selected);
    static GameObject* currentSelectedGameObject();

    static bool enabled;
    static void Reset();
};

}  // namespace engine
