/*
 * Keeps a process-wide list of enabled cameras and picks the live one from it on demand. OnEnable
 * and OnDisable maintain the list, and a growing serial, renewed by enabling or Prioritize, breaks
 * priority ties. Nothing caches the winner, so a changed priority counts at the next Live call.
 */
#include "engine/anim/VirtualCamera.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

struct Entry {
    VirtualCamera* camera;
    ObjectHandle handle;
};

std::vector<Entry>& Cameras() {
    static std::vector<Entry> cameras;
    return cameras;
}

std::uint64_t NextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

}  // namespace

void VirtualCamera::OnEnable() {
    Animation::Install();
    _activationSerial = NextSerial();
    auto& list = Cameras();
    // Drops an earlier entry for this camera so it is listed once, and sweeps out entries whose
    // object died without a disable.
    std::erase_if(list, [this](const Entry& e) { return e.camera == this || !Object::IsAlive(e.handle); });
    list.push_back({this, Handle()});
}

void VirtualCamera::OnDisable() {
    std::erase_if(Cameras(),
                  [this](const Entry& e) { return e.camera == this || !Object::IsAlive(e.handle); });
}

void VirtualCamera::Prioritize() { _activationSerial = NextSerial(); }

Vec3 VirtualCamera::StatePosition() const { return transform().position(); }

Quat VirtualCamera::StateRotation() const {
    if (const Transform* target = lookAt.Get()) {
        const Vec3 dir = target->position() - transform().position();
        // The squared length limit means about 0.0001 units; a closer target gives no usable
        // direction, so the transform's own rotation is used.
        if (math::SqrMagnitude(dir) > 1e-8f) return math::LookRotation(dir, math::kUp);
    }
    return transform().rotation();
}

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (const Entry& e : Cameras()) {
        // The handle must be checked first, because the camera pointer may dangle once its object
        // is gone.
        if (!Object::IsAlive(e.handle) || !e.camera->IsActiveAndEnabled()) continue;
        VirtualCamera* c = e.camera;
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->_activationSerial > best->_activationSerial))
            best = c;
    }
    return best;
}

std::vector<VirtualCamera*> VirtualCamera::ActiveCameras() {
    std::vector<VirtualCamera*> out;
    for (const Entry& e : Cameras())
        if (Object::IsAlive(e.handle) && e.camera->IsActiveAndEnabled()) out.push_back(e.camera);
    return out;
}

}  // namespace engine
