/*
 * Hooks pointer routing and canvas drawing into the frame loop. At the render hook BuildFrame
 * fills one draw list per drawing canvas and records the totals, then BuildAndSubmit hands the
 * non-empty lists to the overlay.
 */
#include "engine/ui/UiSystem.h"

#include "engine/render/Overlay.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

void ResetHook() { EventSystem::Reset(); }

UiSystem::FrameStats& Stats() {
    static UiSystem::FrameStats stats;
    return stats;
}

}  // namespace

void UiSystem::Install() {
    // Keeps the reset hook from being registered twice when Install runs again; the two frame
    // hooks are simply set anew in their slots.
    static bool resetRegistered = false;
    if (!resetRegistered) {
        StaticResetHooks::Register(&ResetHook);
        resetRegistered = true;
    }
    FrameLoop::SetHook(FrameLoop::Hook::Input, kInputSlot, [] { EventSystem::Process(); });
    FrameLoop::SetHook(FrameLoop::Hook::Render, kRenderSlot, [] { BuildAndSubmit(); });
}

void UiSystem::BuildFrame(std::vector<render::DrawList2D>& lists) {
    static std::vector<Canvas*> canvases;
    Canvas::DrawingCanvases(canvases);
    lists.resize(canvases.size());
    FrameStats stats;
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        // The caller may reuse its lists from frame to frame, so last frame's geometry has to go
        // before the canvas appends.
        lists[i].Clear();
        canvases[i]->BuildDrawList(lists[i]);
        ++stats.canvases;
        stats.drawCommands += static_cast<int>(lists[i].commands.size());
        stats.vertices += static_cast<int>(lists[i].vertices.size());
        stats.indices += static_cast<int>(lists[i].indices.size());
    }
    Stats() = stats;
}

UiSystem::FrameStats UiSystem::LastFrameStats() { return Stats(); }

void UiSystem::BuildAndSubmit() {
    static std::vector<render::DrawList2D> lists;
    BuildFrame(lists);
    for (render::DrawList2D& list : lists)
        if (!list.commands.empty()) render::SubmitOverlay(list);
}

}  // namespace engine
