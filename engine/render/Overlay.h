#pragma once
#include <span>

#include "engine/render/Draw2D.h"

namespace engine::render {

// Screen-space lists for this frame (the UI canvases hand theirs in before the Render hook). The renderer
// draws them over the 3D frame in sort order, then forgets them.
void SubmitOverlay(const DrawList2D& list);
std::span<const DrawList2D> PendingOverlays();
void ClearOverlays();

}  // namespace engine::render
