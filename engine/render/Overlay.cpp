#include "engine/render/Overlay.h"

namespace engine::render {

namespace {
// Lists stay allocated between frames: a submission copies into a slot's kept capacity.
struct Pending {
    std::vector<DrawList2D> slots;
    std::size_t count = 0;
};
Pending& Lists() {
    static Pending pending;
    return pending;
}
}  // namespace

void SubmitOverlay(const DrawList2D& list) {
    Pending& p = Lists();
    if (p.count == p.slots.size()) p.slots.emplace_back();
    p.slots[p.count++] = list;
}

std::span<const DrawList2D> PendingOverlays() {
    const Pending& p = Lists();
    return {p.slots.data(), p.count};
}

void ClearOverlays() {
    Pending& p = Lists();
    for (std::size_t i = 0; i < p.count; ++i) p.slots[i].Clear();  // drops the textures, keeps the capacity
    p.count = 0;
}

}  // namespace engine::render
