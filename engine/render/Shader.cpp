/*
 * Keeps shaders by name, holds the global properties and keywords they share, and compiles each
 * pass once for each keyword combination a draw asks for. GetVariant is where these meet: it folds
 * the global and material keywords into a bit mask, looks up the pass and mask in the shader's own
 * cache, and on a miss assembles GLSL and hands it to the device. The reflected uniforms are then
 * stored with property ids, so names need not be looked up again. Cached programs belong to one
 * device generation and are dropped when it changes.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine::render {

namespace {

std::unordered_map<std::string, std::shared_ptr<Shader>>& Registry() {
    static std::unordered_map<std::string, std::shared_ptr<Shader>> shaders;
    return shaders;
}

struct Globals {
    // Keyed by PropertyId; an entry stays, with any texture reference it holds, until
    // ResetGlobals.
    std::unordered_map<int, PropertyValue> values;
    // A handful, switched on and off every frame (shadows): a flat list keeps its storage, a set would
    // allocate a node for each switch on.
    std::vector<int> keywords;
};
Globals& TheGlobals() {
    static Globals g;
    return g;
}

// Goes in front of both stage bodies, which use these names without declaring them. The fragment
// prelude's fog helper reads some of them, so this text has to come first.
const char* kCommonPrelude = R"(
uniform mat4 _ObjectToWorld;
uniform mat4 _ObjectToWorldNormal;
uniform mat4 _MatrixV;
uniform mat4 _MatrixP;
uniform mat4 _MatrixVP;
uniform mat4 _MatrixInvVP;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _Time;
uniform vec4 _ScreenParams;
uniform vec4 _MainLightDirection;
uniform vec4 _MainLightColor;
uniform vec4 _AmbientSky;
uniform vec4 _AmbientGround;
uniform vec4 _FogColor;
uniform vec4 _FogParams;
)";

// The locations are fixed, so each variant takes its four inputs from the same slots; renumbering
// one has to be matched by whatever feeds the vertices.
const char* kVertexPrelude = R"(
#define KORV_VERTEX 1
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
)";

// With fog from 10 to 50, a point at distance 30 gets f = 20 / 40 = 0.5, half fog. In the dither,
// alpha 0.5 gives 8, which discards the cells holding 8 to 15, half of the 16; alpha 0 discards
// them all.
const char* kFragmentPrelude = R"(
#define KORV_FRAGMENT 1
layout(location = 0) out vec4 o_Color;
// Linear fog by distance from the camera; _FogParams = (start, end, on, 0).
vec3 KorvApplyFog(vec3 color, vec3 worldPos) {
    if (_FogParams.z < 0.5) return color;
    float d = distance(_WorldSpaceCameraPos.xyz, worldPos);
    float f = clamp((_FogParams.y - d) / max(_FogParams.y - _FogParams.x, 0.0001), 0.0, 1.0);
    return mix(_FogColor.rgb, color, f);
}
// The shadow casters' ordered dither: below full opacity a 4x4 Bayer share of the texels is dropped, so a
// fading caster's shadow thins out evenly, the same pattern for every caster.
void KorvDitherDiscard(float alpha) {
    if (alpha >= 0.999) return;
    ivec2 c = ivec2(gl_FragCoord.xy) & 3;
    const float bayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                      3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    if (alpha * 16.0 <= bayer[c.x + c.y * 4] + 0.5) discard;
}
)";

// Positions are taken as clip space already: no matrix is applied, so the mesh must span -1..1 to
// cover the target.
const char* kFullscreenVertex = R"(
out vec2 v_UV;
void main() {
    v_UV = a_UV;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}
)";

bool EndsWith(const std::string& s, std::string_view suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a string shorter
    // than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// The image wins if both pointers are set; an empty ShaderTexture measures 0.
int ShaderTexture::width() const {
    if (texture) return texture->width();
    if (renderTexture) return renderTexture->width();
    return 0;
}
int ShaderTexture::height() const {
    if (texture) return texture->height();
    if (renderTexture) return renderTexture->height();
    return 0;
}

Shader::Shader(ShaderDesc desc) : _desc(std::move(desc)) {
    // A variant's mask is 64 bits, one per keyword, so a longer list would shift past its end.
    if (_desc.keywords.size() > 64) {
        LogTo(LogLevel::Warning, "render",
              "Shader " + _desc.name + ": more than 64 keywords, the rest are ignored");
        _desc.keywords.resize(64);
    }
    // Index i here and in _desc.keywords must name the same keyword: KeywordMask sets bit i from
    // this list and AssembleStages reads it against the other.
    for (const auto& k : _desc.keywords) _keywordIds.push_back(PropertyId(k).id());
    for (const auto& p : _desc.properties) {
        PropertyValue v;
        v.type = p.type;
        v.vector = p.value;
        _defaults[PropertyId(p.name).id()] = v;
    }
}

Shader::~Shader() {
    GraphicsDevice* device = GraphicsDevice::Current();
    // Program handles mean something only to the device generation that made them; after a device
    // change the same number could belong to another program.
    if (!device || _variantGeneration != GraphicsDevice::Generation()) return;
    for (auto& [key, v] : _variants) {
        if (v.program) device->DestroyProgram(v.program);
    }
}

std::shared_ptr<Shader> Shader::Create(ShaderDesc desc) {
    // Copied out first, since desc is moved from on the next line. A nameless shader skips the
    // registry and lives only as long as its callers hold it.
    std::string name = desc.name;
    std::shared_ptr<Shader> shader(new Shader(std::move(desc)));
    if (!name.empty()) Registry()[name] = shader;
    return shader;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    static bool builtins = false;
    if (!builtins) {
        // Set before registering, so a Find made during registration would not start it again.
        // Registration goes through Create, so it replaces a shader made earlier under one of the
        // same names.
        builtins = true;
        detail::RegisterBuiltinShaders();
        detail::RegisterShadowProxyShader();
    }
    auto it = Registry().find(std::string(name));
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<std::string> Shader::RegisteredNames() {
    (void)Find("");  // the engine's own register on first use
    std::vector<std::string> names;
    for (const auto& [name, shader] : Registry()) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

const ShaderPassDesc& Shader::pass(int index) const {
    // An index out of range yields this blank pass, so callers always get a valid reference.
    static const ShaderPassDesc empty;
    if (index < 0 || index >= passCount()) return empty;
    return _desc.passes[static_cast<std::size_t>(index)];
}

bool Shader::HasProperty(PropertyId id) const { return _defaults.count(id.id()) > 0; }

const PropertyValue* Shader::DefaultOf(PropertyId id) const {
    auto it = _defaults.find(id.id());
    return it == _defaults.end() ? nullptr : &it->second;
}

void Shader::SetGlobalFloat(PropertyId id, float value) {
    // Creates the entry on first use. Each setter writes only the type and its own field, so a
    // slot that changes type keeps its old values in the others.
    PropertyValue& v = TheGlobals().values[id.id()];
    v.type = PropertyType::Float;
    v.vector = Vec4(value, 0.f, 0.f, 0.f);
}
void Shader::SetGlobalInt(PropertyId id, int value) {
    PropertyValue& v = TheGlobals().values[id.id()];
    v.type = PropertyType::Int;
    v.vector = Vec4(static_cast<float>(value), 0.f, 0.f, 0.f);
}
void Shader::SetGlobalVector(PropertyId id, const Vec4& value) {
    PropertyValue& v = TheGlobals().values[id.id()];
    v.type = PropertyType::Vector;
    v.vector = value;
}
void Shader::SetGlobalMatrix(PropertyId id, const Mat4& value) {
    PropertyValue& v = TheGlobals().values[id.id()];
    v.type = PropertyType::Matrix;
    v.matrix = value;
}
void Shader::SetGlobalTexture(PropertyId id, ShaderTexture texture) {
    PropertyValue& v = TheGlobals().values[id.id()];
    v.type = PropertyType::Texture;
    v.texture = std::move(texture);
}
// The pointer stays good while other globals are added, as the map does not move its elements, but
// not past ResetGlobals.
const PropertyValue* Shader::FindGlobal(PropertyId id) {
    auto& values = TheGlobals().values;
    auto it = values.find(id.id());
    return it == values.end() ? nullptr : &it->second;
}
float Shader::GetGlobalFloat(PropertyId id) {
    const PropertyValue* v = FindGlobal(id);
    return v ? v->vector.x : 0.f;
}
Vec4 Shader::GetGlobalVector(PropertyId id) {
    const PropertyValue* v = FindGlobal(id);
    return v ? v->vector : Vec4(0.f);
}
ShaderTexture Shader::GetGlobalTexture(PropertyId id) {
    const PropertyValue* v = FindGlobal(id);
    // The type is checked because a slot later set to a number still carries its former texture.
    return v && v->type == PropertyType::Texture ? v->texture : ShaderTexture();
}
void Shader::EnableKeyword(std::string_view keyword) {
    auto& list = TheGlobals().keywords;
    const int id = PropertyId(keyword).id();
    // Kept free of duplicates.
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}
void Shader::DisableKeyword(std::string_view keyword) {
    auto& list = TheGlobals().keywords;
    list.erase(std::remove(list.begin(), list.end(), PropertyId(keyword).id()), list.end());
}
void Shader::SetKeyword(std::string_view keyword, bool on) {
    if (on) {
        EnableKeyword(keyword);
    } else {
        DisableKeyword(keyword);
    }
}
bool Shader::IsKeywordEnabled(std::string_view keyword) {
    const auto& list = TheGlobals().keywords;
    return std::find(list.begin(), list.end(), PropertyId(keyword).id()) != list.end();
}
void Shader::ResetGlobals() {
    TheGlobals().values.clear();
    TheGlobals().keywords.clear();
}

// Keywords this shader does not declare are ignored, so they cause no extra variants. With A, B
// and C declared, B on globally and C on in the material, bits 1 and 2 give mask 6.
std::uint64_t Shader::KeywordMask(const std::vector<int>& materialKeywords) const {
    std::uint64_t mask = 0;
    const auto& globalKeywords = TheGlobals().keywords;
    for (std::size_t i = 0; i < _keywordIds.size(); ++i) {
        const int k = _keywordIds[i];
        const bool on =
            std::find(globalKeywords.begin(), globalKeywords.end(), k) != globalKeywords.end() ||
            std::find(materialKeywords.begin(), materialKeywords.end(), k) != materialKeywords.end();
        if (on) mask |= std::uint64_t{1} << i;
    }
    return mask;
}

Shader::StageSources Shader::AssembleStages(int passIndex, std::uint64_t keywordMask) const {
    // The defines lead both stages, so preludes and bodies can test them and the two stages agree
    // on the keywords.
    std::string defines;
    for (std::size_t i = 0; i < _desc.keywords.size(); ++i) {
        if (keywordMask & (std::uint64_t{1} << i)) defines += "#define " + _desc.keywords[i] + " 1\n";
    }
    const ShaderPassDesc& p = pass(passIndex);
    return {defines + kCommonPrelude + kVertexPrelude + (p.vertex.empty() ? kFullscreenVertex : p.vertex),
            defines + kCommonPrelude + kFragmentPrelude + p.fragment};
}

const Shader::Variant* Shader::GetVariant(GraphicsDevice& device, int passIndex,
                                          const std::vector<int>& materialKeywords) {
    if (passIndex < 0 || passIndex >= passCount()) return nullptr;
    const std::uint64_t gen = GraphicsDevice::Generation();
    if (_variantGeneration != gen) {
        _variants.clear();  // programs of an earlier device are gone with it
        _variantGeneration = gen;
    }
    const std::uint64_t mask = KeywordMask(materialKeywords);
    auto key = std::make_pair(passIndex, mask);
    auto it = _variants.find(key);
    // Failures are cached too, so a broken variant is compiled and logged once rather than at each
    // draw.
    if (it != _variants.end()) return it->second.failed ? nullptr : &it->second;

    const StageSources stages = AssembleStages(passIndex, mask);
    ProgramResult r = device.CreateProgram(stages.vertex, stages.fragment);
    Variant v;
    if (!r.program) {
        v.failed = true;
        std::string kw;
        for (const auto& k : _desc.keywords) {
            // The keyword's offset within the vector is its bit number in the mask.
            if (mask & (std::uint64_t{1} << (&k - _desc.keywords.data()))) kw += " " + k;
        }
        LogTo(LogLevel::Error, "render",
              "Shader " + _desc.name + " pass " + std::to_string(passIndex) + " [" + kw +
                  " ] failed: " + r.log);
        _variants[key] = v;
        return nullptr;
    }
    v.program = r.program;
    // Units are handed out from 0 in the order the device reports the uniforms; only samplers use
    // one up.
    int unit = 0;
    for (const UniformInfo& u : r.uniforms) {
        BoundUniform b;
        b.location = u.location;
        b.type = u.type;
        b.property = PropertyId(u.name).id();
        if (u.type == UniformType::Sampler2D) b.textureUnit = unit++;
        // The suffix is 10 characters long: "_ShadowMap_TexelSize" has 20, leaving "_ShadowMap" as
        // the texture whose size is wanted.
        if (EndsWith(u.name, "_TexelSize"))
            b.texelSizeOf = PropertyId(u.name.substr(0, u.name.size() - 10)).id();
        v.uniforms.push_back(b);
    }
    auto [pos, inserted] = _variants.emplace(key, std::move(v));
    (void)inserted;
    // Points into the map, whose nodes stay put as variants are added; it is valid until the
    // generation changes or the shader is destroyed.
    return &pos->second;
}

}  // namespace engine::render
