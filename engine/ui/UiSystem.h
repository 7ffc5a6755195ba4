#pragma once
#include <vector>

#include "engine/render/Draw2D.h"

namespace engine {

// Ties the UI into the frame. Install() adds two hooks:
//  - FrameLoop::Hook::Input, slot 100 (after Input::PumpEvents at slot 0): the event system routes pointers,
//    so buttons' listeners run before Update and IsPointerOverUI answers for the whole frame;
//  - FrameLoop::Hook::Render, slot -100 (before the renderer's own Render hooks, which must use slots >= 0):
//    every drawing canvas lays out and submits its DrawList2D. This runs after LateUpdate and the deferred
//    destroys, so what game code moved late in the frame (markers that follow the camera) shows this frame.
class UiSystem {
public:
    static constexpr int kInputSlot = 100;
    static constexpr int kRenderSlot = -100;

    static void Install();
    // Lays out every drawing canvas and fills one list per canvas, in sorting order.
    static void BuildFrame(std::vector<render::DrawList2D>& lists);
    // BuildFrame, then SubmitOverlay for each non-empty list.
    static void BuildAndSubmit();

    struct FrameStats {
        int canvases = 0;
        int drawCommands = 0;
        int vertices = 0;
        int indices = 0;
    };
    static FrameStats LastFrameStats();
};

}  // namespace engine
