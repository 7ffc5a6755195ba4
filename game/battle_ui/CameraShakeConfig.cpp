/*
 * Reads shake definitions from an asset and looks them up by identifier. LoadNamed registers the
 * asset kind and loads through the database, which calls Parse to build the entries. Each profile
 * starts from the defaults and takes over what the asset gives. At run time FindProfile does the
 * lookup, and TryGetProfile wraps it with a copy and the fallback.
 */
#include "game/battle_ui/CameraShakeConfig.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetReader.h"
#include "engine/core/Log.h"

namespace game {

namespace {

// An empty string counts as blank, because all_of is true for an empty range. The unsigned char
// parameter matters, as isspace is undefined for negative char values.
bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// "envelope": absent keeps the default ease; [] means no curve (linear fade); else a list of keys.
engine::AnimationCurve ParseEnvelope(const engine::AssetReader& reader,
                                     const engine::AnimationCurve& fallback) {
    if (!reader.Has("envelope")) return fallback;
    std::vector<engine::CurveKey> keys;
    for (const engine::AssetReader& key : reader.Objects("envelope")) {
        engine::CurveKey k;
        k.time = key.Float("time", 0.f);
        k.value = key.Float("value", 0.f);
        k.inTangent = key.Float("inTangent", 0.f);
        k.outTangent = key.Float("outTangent", 0.f);
        keys.push_back(k);
    }
    return engine::AnimationCurve(std::move(keys));
}

CameraShakeProfile ParseProfile(const engine::AssetReader& reader) {
    CameraShakeProfile p = CameraShakeProfile::Default();
    // The current value is passed as the default. The lower bound of 0.01 equals the smallest
    // duration CameraShake divides by.
    p.duration = reader.FloatInRange("duration", p.duration, 0.01f, 60.f);
    p.positionAmplitude = reader.FloatInRange("positionAmplitude", p.positionAmplitude, 0.f, 100.f);
    p.rotationAmplitudeDeg = reader.FloatInRange("rotationAmplitudeDeg", p.rotationAmplitudeDeg, 0.f, 90.f);
    p.frequency = reader.FloatInRange("frequency", p.frequency, 0.01f, 1000.f);
    p.envelope = ParseEnvelope(reader, p.envelope);
    return p;
}

}  // namespace

CameraShakeProfile CameraShakeProfile::Default() {
    CameraShakeProfile p;
    // Falls from 1 at time 0 to 0 at time 1. A profile made without Default has an empty envelope
    // instead and so fades linearly.
    p.envelope = engine::AnimationCurve::EaseInOut(0.f, 1.f, 1.f, 0.f);
    return p;
}

const CameraShakeProfile* CameraShakeConfig::FindProfile(std::string_view id) const {
    if (IsBlank(id)) return nullptr;
    // Entries are searched in order, so a later duplicate id is never reached. The returned
    // pointer is valid only while this config lives and its entries are not changed.
    for (const CameraShakeEntry& entry : entries) {
        if (entry.id == id) return &entry.profile;
    }
    return nullptr;
}

bool CameraShakeConfig::TryGetProfile(std::string_view id, CameraShakeProfile& profile) const {
    const CameraShakeProfile* found = FindProfile(id);
    // The output is written in both cases, so a caller that ignores the result still has a usable
    // profile. CameraShake uses FindProfile instead and skips unknown ids.
    profile = found ? *found : fallbackProfile;
    return found != nullptr;
}

std::shared_ptr<CameraShakeConfig> CameraShakeConfig::Parse(const engine::AssetReader& reader) {
    auto config = std::make_shared<CameraShakeConfig>();
    if (reader.Has("fallbackProfile"))
        config->fallbackProfile = ParseProfile(reader.Object("fallbackProfile"));
    for (const engine::AssetReader& row : reader.Objects("entries")) {
        CameraShakeEntry entry;
        entry.id = row.String("id", entry.id);
        // FindProfile refuses blank ids, so such an entry could never be found.
        if (IsBlank(entry.id)) row.Fail("id", "a shake entry needs an identifier");
        if (row.Has("profile")) entry.profile = ParseProfile(row.Object("profile"));
        config->entries.push_back(std::move(entry));
    }
    return config;
}

void CameraShakeConfig::RegisterDefinitions(engine::AssetDatabase& db) {
    // The check makes repeated calls harmless, which LoadNamed relies on as it registers on every
    // load.
    if (!db.HasKind(kKind)) db.RegisterKind<CameraShakeConfig>(kKind, &CameraShakeConfig::Parse);
}

std::shared_ptr<const CameraShakeConfig> CameraShakeConfig::LoadNamed(std::string_view name) {
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    RegisterDefinitions(db);
    auto loaded = db.Load<CameraShakeConfig>(kKind, name);
    if (!loaded) {
        engine::LogError("CameraShakeConfig: " + loaded.ErrorMessage() + "; the camera will not shake");
        // CameraShake accepts a null config and ignores requests while it has none.
        return nullptr;
    }
    return loaded.Value();
}

}  // namespace game
