#include "engine/render/Overlay.h"

namespace engine::render {

namespace {
std::vector<DrawList2D>& Pending() {
    static std::vector<DrawList2D> lists;
    return lists;
}
}  // namespace

void SubmitOverlay(DrawList2D list) { Pending().push_back(std::move(list)); }

const std::vector<DrawList2D>& PendingOverlays() { return Pending(); }

void ClearOverlays() { Pending().clear(); }

}  // namespace engine::render
