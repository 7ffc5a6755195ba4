/*
 * Turns mouse and touch input into handler calls on UI objects. Process gathers the raycast
 * targets of the drawing canvases once, then runs the mouse and each touch against that one list.
 * What a pointer pressed or drags has to outlast the frame, so it lives in a map keyed by pointer
 * id, which IsPointerOverUI also reads. Raycast and RaycastAll gather a fresh list on each call
 * and leave that map alone.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool EventSystem::enabled = true;

namespace {

// `pressed` holds from down to up even when the press hit nothing; `over` is the result of the
// latest hit test.
struct PointerState {
    PointerEventData data;
    bool pressed = false;
    bool over = false;
};

std::map<int, PointerState>& Pointers() {
    static std::map<int, PointerState> pointers;
    return pointers;
}

// Replaces `entries` with the raycast targets of every drawing canvas, bottom first.
void CollectEntries(std::vector<Canvas::RaycastEntry>& entries) {
    static std::vector<Canvas*> canvases;
    Canvas::DrawingCanvases(canvases);
    entries.clear();
    for (Canvas* c : canvases) c->CollectRaycastTargets(entries);
}

std::vector<Canvas::RaycastEntry> CollectEntries() {
    std::vector<Canvas::RaycastEntry> entries;
    CollectEntries(entries);
    return entries;
}

// Tests the cheap flags first, then maps the screen point into the element's local space, where
// its rect is defined.
bool Hits(const Canvas::RaycastEntry& e, Vec2 screen) {
    const Graphic* g = e.graphic;
    if (!g->raycastTarget || !e.group.blocksRaycasts || !g->IsActiveAndEnabled()) return false;
    // The screen shows the element's plane orthographically: invert the 2D affine part of its matrix.
    const Mat4& m = e.world;
    // glm matrices are column-major, so m[0] and m[1] are the local axes and m[3] the origin. With
    // a scale of 2 and the origin at (960, 540), det is 4 and screen point (980, 540) becomes
    // local (10, 0).
    const float a = m[0].x, b = m[1].x, c = m[0].y, d = m[1].y;
    const float det = a * d - b * c;
    // An element scaled to zero on an axis has no inverse; it takes no pointer, and the divisions
    // below stay finite.
    if (std::abs(det) < 1e-12f) return false;
    const Vec2 q = screen - Vec2(m[3]);
    const Vec2 local((d * q.x - b * q.y) / det, (a * q.y - c * q.x) / det);
    // Inside the picture the graphic decides (a sprite's clear corners); the margin up to minHitSize takes
    // it.
    if (e.rect.Contains(local)) return g->IsRaycastLocationValid(local, e.rect);
    return g->HitRect(e.rect).Contains(local);
}

Graphic* Top(const std::vector<Canvas::RaycastEntry>& entries, Vec2 screen) {
    // Entries are in drawing order, so the first hit from the back is the one drawn on top.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (Hits(*it, screen)) return it->graphic;
    return nullptr;
}

template <typename I>
GameObject* FindHandler(GameObject* start) {
    // A dead or disabled handler does not end the search; the walk goes on to the ancestors. A
    // null start gives null.
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
        for (const auto& owned : t->gameObject().Components()) {
            Component* c = owned.get();
            if (c->IsAlive() && dynamic_cast<I*>(c) && c->IsActiveAndEnabled()) return &t->gameObject();
        }
    }
    return nullptr;
}

// Calls every enabled handler of the kind on the object; a handler may destroy others meanwhile.
template <typename I, typename F>
void Execute(GameObject* target, F&& call) {
    if (!target) return;
    std::vector<I*> handlers;
    target->GetComponents(handlers);
    // References are taken to all handlers before the first call, so one that an earlier call
    // destroys or disables is skipped without touching its raw pointer.
    std::vector<std::pair<Ref<Component>, I*>> alive;
    for (I* h : handlers)
        if (auto* c = dynamic_cast<Component*>(h); c && c->IsActiveAndEnabled())
            alive.emplace_back(Ref<Component>(c), h);
    for (auto& [ref, h] : alive)
        if (ref && ref->IsActiveAndEnabled()) call(*h);
}

void ProcessPointer(const std::vector<Canvas::RaycastEntry>& entries, PointerState& s, Vec2 pos, Vec2 delta,
                    bool down, bool up, bool canceled) {
    PointerEventData& d = s.data;
    Graphic* hitGraphic = Top(entries, pos);
    GameObject* hit = hitGraphic ? &hitGraphic->gameObject() : nullptr;
    s.over = hit != nullptr;
    d.position = pos;
    d.delta = delta;
    d.pointerCurrentRaycast = hit;

    if (down) {
        d.pressPosition = pos;
        d.eligibleForClick = true;
        d.dragging = false;
        // Set before OnPointerDown runs, so a handler that clears it has the last word for this
        // press.
        d.useDragThreshold = true;
        GameObject* press = FindHandler<IPointerDownHandler>(hit);
        // An object with only a click handler still becomes the press, or its release could not
        // end in a click.
        d.pointerPress = press ? press : FindHandler<IPointerClickHandler>(hit);
        d.pointerDrag = FindHandler<IDragHandler>(hit);
        s.pressed = true;
        if (press) Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    } else if (s.pressed) {
        if (GameObject* drag = d.pointerDrag.Get()) {
            const Vec2 moved = pos - d.pressPosition;
            // A move of (6, 8) since the press has length 10 and just reaches the threshold. With
            // the threshold off, the drag begins on the next pass, even without movement.
            if (!d.dragging &&
                (!d.useDragThreshold || std::sqrt(glm::dot(moved, moved)) >= EventSystem::kDragThreshold) &&
                (delta != Vec2(0.f) || !d.useDragThreshold)) {
                d.dragging = true;
                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                // Once a drag starts on another object, the press no longer ends in a click.
                if (d.pointerPress.Get() != drag) {
                    Execute<IPointerUpHandler>(d.pointerPress.Get(),
                                               [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    d.eligibleForClick = false;
                    d.pointerPress = nullptr;
                }
            }
            // pointerDrag is read again because OnBeginDrag may have destroyed the object. The
            // frame that begins a drag also sends its first OnDrag if the pointer moved.
            if (d.dragging && delta != Vec2(0.f) && d.pointerDrag)
                Execute<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
        }
    }

    // Not an else of the branches above: a press and release within one frame must still give
    // down, up and click.
    if (up && s.pressed) {
        GameObject* press = d.pointerPress.Get();
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        GameObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
        // The pressed object must itself be the nearest click handler under the release point, so
        // sliding off before release cancels the click. A drag on the pressed object itself does
        // not.
        if (!canceled && press && press == clickTarget && d.eligibleForClick)
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        if (d.dragging && d.pointerDrag)
            Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.pointerPress = nullptr;
        d.pointerDrag = nullptr;
        d.dragging = false;
        d.eligibleForClick = false;
        s.pressed = false;
    }
}

}  // namespace

void EventSystem::Process() {
    if (!enabled) return;
    // Kept between frames; Raycast, which handlers may call, collects into its own.
    static std::vector<Canvas::RaycastEntry> entries;
    CollectEntries(entries);
    auto& pointers = Pointers();

    PointerState& mouse = pointers[kMousePointerId];
    mouse.data.pointerId = kMousePointerId;
    ProcessPointer(entries, mouse, Input::mousePosition(), Input::mouseDelta(), Input::GetMouseButtonDown(0),
                   Input::GetMouseButtonUp(0), false);

    for (const Touch& t : Input::touches()) {
        PointerState& s = pointers[t.fingerId];
        s.data.pointerId = t.fingerId;
        ProcessPointer(entries, s, t.position, t.deltaPosition, t.phase == TouchPhase::Began,
                       t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled,
                       t.phase == TouchPhase::Canceled);
    }
    // Fingers that are gone stop counting as over the UI.
    std::erase_if(pointers, [](const auto& kv) {
        // The mouse is not in the touch list, so its entry has to be kept explicitly.
        if (kv.first == kMousePointerId) return false;
        for (const Touch& t : Input::touches())
            if (t.fingerId == kv.first) return false;
        return true;
    });
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    // Uses find rather than indexing, so asking about an unknown finger adds no entry and answers
    // false.
    auto it = Pointers().find(pointerId);
    return it != Pointers().end() && it->second.over;
}

Graphic* EventSystem::Raycast(Vec2 screenPoint) { return Top(CollectEntries(), screenPoint); }

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screenPoint) {
    const auto entries = CollectEntries();
    std::vector<Graphic*> out;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (Hits(*it, screenPoint)) out.push_back(it->graphic);
    return out;
}

namespace {
Ref<GameObject>& Selected() {
    static Ref<GameObject> selected;
    return selected;
}
}  // namespace

void EventSystem::SetSelectedGameObject(GameObject* selected) { Selected() = Ref<GameObject>(selected); }

GameObject* EventSystem::currentSelectedGameObject() { return Selected().Get(); }

// Drops presses and drags in progress without sending up or end-drag events.
void EventSystem::Reset() {
    Pointers().clear();
    Selected() = Ref<GameObject>();
    enabled = true;
}

}  // namespace engine
