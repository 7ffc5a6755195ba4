/*
 * Turns a target to its hit colour when struck, holds it briefly and lets it fade back; a separate
 * component plays a one-shot effect and destroys its own object. Start finds the renderer and its
 * material, and OnHit sets the colour and the time from which Update counts. After Start the
 * material pointer is used only while the renderer it came from still exists.
 */
#include "game/battle/TestTarget.h"

#include <algorithm>
#include <string>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Material.h"
#include "engine/render/RendererComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/audio/GameAudio.h"

namespace game {

namespace {

std::string FormatVec(const engine::Vec3& v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return buffer;
}

}  // namespace

void TestTarget::Start() {
    engine::render::RendererComponent* r = targetRenderer.Get();
    if (!r) r = GetComponent<engine::render::RendererComponent>();
    if (!r) r = GetComponentInChildren<engine::render::RendererComponent>(true);
    // The renderer found is stored back, because its reference later tells whether the material
    // may still be touched.
    targetRenderer = r;
    if (!r) return;
    targetMaterial = r->material();
    if (targetMaterial) targetMaterial->SetColor(normalColor);
}

engine::Vec4 TestTarget::CurrentColor() const {
    return targetMaterial && targetRenderer.Get() ? targetMaterial->color() : normalColor;
}

void TestTarget::OnHit(const engine::Vec3& hitPoint, const engine::Vec3&) {
    ++hitCount;
    lastHitTime = engine::Time::GameTime();
    if (targetMaterial && targetRenderer.Get()) targetMaterial->SetColor(hitColor);
    engine::Log("Target hit! Total hits: " + std::to_string(hitCount) +
                " at position: " + FormatVec(hitPoint));
}

void TestTarget::Update() {
    if (!targetMaterial || !targetRenderer.Get()) return;
    if (engine::Time::GameTime() - lastHitTime <= static_cast<double>(hitFlashDuration)) return;
    const engine::Vec4 color = targetMaterial->color();
    if (color == normalColor) return;
    // Closes a share of the remaining gap each frame: at a 0.02 s frame k is 0.1, a tenth of it.
    // The cap at 1 keeps frames longer than 0.2 s from overshooting.
    const float k = std::min(1.f, 5.f * engine::Time::DeltaTime());
    targetMaterial->SetColor(color + (normalColor - color) * k);
}

void HitEffect::Setup(const engine::Vec3& position, const engine::Vec3& normal) {
    transform().SetPositionAndRotation(position, engine::math::LookRotation(normal, engine::math::kUp));
}

void HitEffect::Start() {
    engine::ParticleSystem* particles = hitParticles.Get();
    if (!particles) particles = GetComponentInChildren<engine::ParticleSystem>(true);
    if (particles) particles->Play();
    if (hitSound) GameAudio::PlayAtPosition(hitSound, transform().position());
    engine::Destroy(&gameObject(), lifetime);
}

}  // namespace game
