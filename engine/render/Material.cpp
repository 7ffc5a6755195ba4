/*
 * Pairs a shader with one material's own property values, keywords and render state. Setters write
 * into a small list through Slot; number and vector getters look there first and then at the
 * shader's defaults. RenderQueue and StateForPass merge the material's settings with the shader's,
 * each with its own order of precedence. Keywords are stored as PropertyId numbers, like property
 * names.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Shader.h"

namespace engine::render {

namespace {
// Built once, so later uses compare numbers instead of looking up names.
const PropertyId kBaseColor("_BaseColor");
const PropertyId kMainTex("_MainTex");
const PropertyId kMainTexKeyword("_MAINTEX_ON");
}  // namespace

Material::Material(std::shared_ptr<Shader> shader, std::string materialName)
    : name(std::move(materialName)), _shader(std::move(shader)) {
    // A null shader is replaced here, whereas Create reports an unknown name and returns null. The
    // lookup can itself come back empty, so other methods still test _shader.
    if (!_shader) _shader = Shader::Find("Korvanth/Unlit");
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string materialName) {
    auto shader = Shader::Find(shaderName);
    if (!shader) {
        LogTo(LogLevel::Error, "render", "Material: no shader named \"" + std::string(shaderName) + "\"");
        return nullptr;
    }
    return std::make_shared<Material>(std::move(shader), std::move(materialName));
}

// The shader is shared but the property and keyword lists are copied, so setting values on the
// clone leaves the original alone. Fields are copied by hand: a new one must be added here too.
std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(_shader, name);
    copy->dontSave = dontSave;
    copy->blendMode = blendMode;
    copy->cullMode = cullMode;
    copy->depthWrite = depthWrite;
    copy->renderQueue = renderQueue;
    copy->_props = _props;
    copy->_keywords = _keywords;
    return copy;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    // Null is ignored. Values and keywords set earlier stay, even if the new shader does not use
    // them.
    if (shader) _shader = std::move(shader);
}

bool Material::IsTransparent() const {
    // The queue counts as well: an opaque material moved to kFirstTransparentQueue or later is
    // treated as transparent.
    return blendMode != BlendMode::Opaque || RenderQueue() >= kFirstTransparentQueue;
}

int Material::RenderQueue() const {
    // A negative renderQueue means automatic: blending decides first, then the shader's own queue.
    if (renderQueue >= 0) return renderQueue;
    if (blendMode != BlendMode::Opaque) return kTransparentQueue;
    return _shader ? _shader->renderQueue() : kOpaqueQueue;
}

RenderState Material::StateForPass(int pass) const {
    RenderState s;
    s.blend = blendMode;
    s.cull = cullMode;
    s.depthTest = true;
    // Left unset, depth writing follows blending: on for Opaque, off for the others. An explicit
    // value wins over that, and the pass below can still override both.
    s.depthWrite = depthWrite.value_or(blendMode == BlendMode::Opaque);
    if (_shader) {
        const ShaderPassDesc& p = _shader->pass(pass);
        // What a pass states beats the material; what it leaves out keeps the material's value.
        if (p.blend) s.blend = *p.blend;
        if (p.cull) s.cull = *p.cull;
        if (p.depthTest) s.depthTest = *p.depthTest;
        if (p.depthWrite) s.depthWrite = *p.depthWrite;
    }
    return s;
}

// Adds an empty entry if the id is new. That may move the list in memory, so the reference is good
// only until the next Slot call; the setters use it at once.
PropertyValue& Material::Slot(PropertyId id) {
    for (auto& [k, v] : _props) {
        if (k == id.id()) return v;
    }
    _props.emplace_back(id.id(), PropertyValue{});
    return _props.back().second;
}

const PropertyValue* Material::Find(PropertyId id) const {
    for (const auto& [k, v] : _props) {
        if (k == id.id()) return &v;
    }
    return nullptr;
}

void Material::SetFloat(PropertyId id, float value) {
    PropertyValue& v = Slot(id);
    // The type is replaced along with the value, so the last setter called for an id decides what
    // it is.
    v.type = PropertyType::Float;
    v.vector = Vec4(value, 0.f, 0.f, 0.f);
}
void Material::SetInt(PropertyId id, int value) {
    PropertyValue& v = Slot(id);
    v.type = PropertyType::Int;
    // Integers are kept as floats, exact up to 16777216.
    v.vector = Vec4(static_cast<float>(value), 0.f, 0.f, 0.f);
}
void Material::SetVector(PropertyId id, const Vec4& value) {
    PropertyValue& v = Slot(id);
    v.type = PropertyType::Vector;
    v.vector = value;
}
void Material::SetMatrix(PropertyId id, const Mat4& value) {
    PropertyValue& v = Slot(id);
    v.type = PropertyType::Matrix;
    v.matrix = value;
}
// An empty texture turns the keyword off but keeps the entry, so HasProperty still answers true.
void Material::SetTexture(PropertyId id, ShaderTexture texture) {
    // The world shaders read their main texture only while a material has one: most have none, and a fetch
    // of white on every pixel costs every device (a software rasteriser its shader build too) for nothing.
    if (id == kMainTex) SetKeywordId(kMainTexKeyword.id(), static_cast<bool>(texture));
    PropertyValue& v = Slot(id);
    v.type = PropertyType::Texture;
    v.texture = std::move(texture);
}

float Material::GetFloat(PropertyId id) const {
    // Reads the first component whatever type was stored, so a vector (0.5, 1, 0, 1) gives 0.5.
    // GetInt relies on this and cuts off the fraction.
    if (const PropertyValue* v = Find(id)) return v->vector.x;
    if (_shader) {
        if (const PropertyValue* d = _shader->DefaultOf(id)) return d->vector.x;
    }
    return 0.f;
}
int Material::GetInt(PropertyId id) const { return static_cast<int>(GetFloat(id)); }
Vec4 Material::GetVector(PropertyId id) const {
    if (const PropertyValue* v = Find(id)) return v->vector;
    if (_shader) {
        if (const PropertyValue* d = _shader->DefaultOf(id)) return d->vector;
    }
    return Vec4(0.f);
}
ShaderTexture Material::GetTexture(PropertyId id) const {
    // The type check keeps an id last set as a number from passing for a texture. Shader defaults
    // are not consulted here, unlike for numbers.
    if (const PropertyValue* v = Find(id); v && v->type == PropertyType::Texture) return v->texture;
    return {};
}
// Also true for a property the shader has but this material never set.
bool Material::HasProperty(PropertyId id) const { return Find(id) || (_shader && _shader->HasProperty(id)); }

Vec4 Material::color() const { return GetVector(kBaseColor); }
void Material::SetColor(const Vec4& value) { SetVector(kBaseColor, value); }
ShaderTexture Material::mainTexture() const { return GetTexture(kMainTex); }
void Material::SetMainTexture(ShaderTexture texture) { SetTexture(kMainTex, std::move(texture)); }

// Keeps the list free of duplicates, so one disable undoes any number of enables. Entries stay in
// the order they were enabled, so equal sets may be ordered differently.
void Material::SetKeywordId(int id, bool on) {
    const auto it = std::find(_keywords.begin(), _keywords.end(), id);
    if (on && it == _keywords.end()) _keywords.push_back(id);
    if (!on && it != _keywords.end()) _keywords.erase(it);
}
// Setting _MAINTEX_ON by hand lasts only until the next SetTexture on _MainTex, which sets the
// same keyword.
void Material::EnableKeyword(std::string_view keyword) { SetKeywordId(PropertyId(keyword).id(), true); }
void Material::DisableKeyword(std::string_view keyword) { SetKeywordId(PropertyId(keyword).id(), false); }
void Material::SetKeyword(std::string_view keyword, bool on) { SetKeywordId(PropertyId(keyword).id(), on); }
bool Material::IsKeywordEnabled(std::string_view keyword) const {
    const int id = PropertyId(keyword).id();
    return std::find(_keywords.begin(), _keywords.end(), id) != _keywords.end();
}

}  // namespace engine::render
