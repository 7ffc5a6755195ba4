/*
 * Keeps a process-wide list of enabled renderer components and gives each component private copies
 * of its materials on demand. Enabling and disabling edit the list, and destruction is the
 * fallback that removes a component still on it. Material access is copy-on-first-use: a clone
 * replaces the shared entry in its slot, and a per-slot flag stops later calls from cloning again.
 */
#include "engine/render/RendererComponent.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine::render {

namespace {
std::vector<RendererComponent*>& Registry() {
    static std::vector<RendererComponent*> list;
    return list;
}
std::size_t g_existing = 0;
}  // namespace

RendererComponent::RendererComponent() { ++g_existing; }

std::size_t RendererComponent::Existing() { return g_existing; }

// Without this removal, a component destroyed while still enabled would leave a dangling pointer
// in the list.
RendererComponent::~RendererComponent() {
    --g_existing;
    if (_registered) {
        auto& r = Registry();
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
    }
}

// Returns the live list, not a copy, so enabling or disabling a component while iterating it
// invalidates the iterators.
const std::vector<RendererComponent*>& RendererComponent::Enabled() { return Registry(); }

std::uint64_t RendererComponent::_frameCounter() { return Time::FrameCount(); }

void RendererComponent::OnEnable() {
    if (!_registered) {
        Registry().push_back(this);
        _registered = true;
    }
}

void RendererComponent::OnDisable() {
    if (_registered) {
        auto& r = Registry();
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
        _registered = false;
    }
}

std::shared_ptr<Material> RendererComponent::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) {
        sharedMaterials.push_back(std::move(m));
    } else {
        sharedMaterials[0] = std::move(m);
    }
    // Clearing the flag makes the next material() clone the new material instead of handing out
    // the shared one for editing. The flags are sized lazily, hence the empty check.
    if (!_instanced.empty()) _instanced[0] = false;
}

Material* RendererComponent::material() {
    if (sharedMaterials.empty() || !sharedMaterials[0]) return nullptr;
    if (_instanced.size() < sharedMaterials.size()) _instanced.resize(sharedMaterials.size(), false);
    if (!_instanced[0]) {
        auto copy = sharedMaterials[0]->Clone();
        copy->name = sharedMaterials[0]->name + " (Instance)";
        sharedMaterials[0] = std::move(copy);
        _instanced[0] = true;
    }
    return sharedMaterials[0].get();
}

std::vector<Material*> RendererComponent::materials() {
    if (_instanced.size() < sharedMaterials.size()) _instanced.resize(sharedMaterials.size(), false);
    std::vector<Material*> out;
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) {
        if (sharedMaterials[i] && !_instanced[i]) {
            auto copy = sharedMaterials[i]->Clone();
            copy->name = sharedMaterials[i]->name + " (Instance)";
            sharedMaterials[i] = std::move(copy);
            _instanced[i] = true;
        }
        // Null slots are kept, so indices match sharedMaterials: {A, null, B} gives {A's copy,
        // null, B's copy}.
        out.push_back(sharedMaterials[i].get());
    }
    return out;
}

Mat4 RendererComponent::DrawMatrix() const { return transform().LocalToWorldMatrix(); }

}  // namespace engine::render
