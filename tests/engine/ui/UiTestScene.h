/*
 * Gives UI tests a shared fixture that returns the engine's input, event and screen state to a
 * known start and drives pointers by hand. SetUp fixes a 1280 by 720 screen without insets; a test
 * then builds a canvas and hangs rects or images below its transform. Touches go through
 * PointerFrame, which begins an input frame, runs the injection and lets the event system process
 * it, and Tap is built from three such frames.
 */
#pragma once
#include <string>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Overlay.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace ui_test {

// A clean engine with a landscape screen and helpers to build canvases and elements.
class UiTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        engine::Screen::SetSize(1280, 720);
        engine::Screen::SetSafeAreaInsets({});
    }
    void TearDown() override {
        // Hooks and overlays left by a test are cleared while the engine fixture is still up, so
        // its own teardown has to come last.
        engine::FrameLoop::ClearHooks();
        engine::render::ClearOverlays();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        engine::Screen::SetSafeAreaInsets({});
        EngineTest::TearDown();
    }

    static engine::Canvas& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        engine::GameObject& go = engine::GameObject::Create(name);
        engine::RectTransform::Ensure(go);
        auto& canvas = go.AddComponent<engine::Canvas>();
        canvas.sortingOrder = sortingOrder;
        return canvas;
    }

    static engine::RectTransform& MakeRect(engine::Transform& parent, const std::string& name,
                                           engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
                                           engine::Vec2 position, engine::Vec2 size) {
        engine::GameObject& go = engine::GameObject::Create(name, &parent);
        auto& rt = engine::RectTransform::Ensure(go);
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        return rt;
    }

    // A centred box of the given size at a position relative to the parent's centre.
    static engine::Image& MakeImage(engine::Transform& parent, const std::string& name, engine::Vec2 position,
                                    engine::Vec2 size) {
        // Equal anchors and a 0.5 pivot tie the box's centre to the parent's, so position (0, 0)
        // puts one centre on the other.
        auto& rt = MakeRect(parent, name, engine::Vec2(0.5f), engine::Vec2(0.5f), engine::Vec2(0.5f),
                            position, size);
        return rt.gameObject().AddComponent<engine::Image>();
    }

    // One input frame: roll over, inject, then route pointers.
    template <typename F>
    static void PointerFrame(F&& inject) {
        // Injection comes after BeginFrame and before Process, so the touch belongs to the frame
        // being routed.
        engine::Input::BeginFrame();
        inject();
        engine::EventSystem::Process();
    }
    static void Tap(engine::Vec2 p, int finger = 0) {
        PointerFrame([&] { engine::Input::InjectTouch(finger, engine::TouchPhase::Began, p); });
        PointerFrame([&] { engine::Input::InjectTouch(finger, engine::TouchPhase::Ended, p); });
        // Press and release each get their own frame; this one runs the UI once more with no new
        // touch.
        PointerFrame([] {});
    }
};

}  // namespace ui_test
