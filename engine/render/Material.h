#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/PropertyId.h"
#include "engine/render/ShaderTypes.h"

namespace engine::render {

class Shader;

// A shader with values. Shared by renderers; a renderer's material() makes its own copy.
class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader, std::string name = "");
    // A material on a registered shader; null (and a log line) when the shader is unknown.
    static std::shared_ptr<Material> Create(std::string_view shaderName, std::string name = "");
    std::shared_ptr<Material> Clone() const;

    std::string name;
    bool dontSave = false;
    BlendMode blendMode = BlendMode::Opaque;
    CullMode cullMode = CullMode::Back;
    std::optional<bool> depthWrite;  // unset: on for opaque, off for blended
    int renderQueue = -1;            // -1: the shader's, or the transparent queue for a blended material

    const std::shared_ptr<Shader>& shader() const { return _shader; }
    void SetShader(std::shared_ptr<Shader> shader);
    int RenderQueue() const;
    bool IsTransparent() const;
    RenderState StateForPass(int pass) const;

    void SetFloat(PropertyId id, float value);
    void SetInt(PropertyId id, int value);
    void SetVector(PropertyId id, const Vec4& value);
    void SetColor(PropertyId id, const Vec4& value) { SetVector(id, value); }
    void SetMatrix(PropertyId id, const Mat4& value);
    void SetTexture(PropertyId id, ShaderTexture texture);
    float GetFloat(PropertyId id) const;
    int GetInt(PropertyId id) const;
    Vec4 GetVector(PropertyId id) const;
    Vec4 GetColor(PropertyId id) const { return GetVector(id); }
    ShaderTexture GetTexture(PropertyId id) const;
    // Declared by the shader, or set on this material.
    bool HasProperty(PropertyId id) const;
    const PropertyValue* Find(PropertyId id) const;  // set on this material only

    // "_BaseColor" and "_MainTex", the main colour and texture of the engine's shaders.
    Vec4 color() const;
    void SetColor(const Vec4& value);
    ShaderTexture mainTexture() const;
    void SetMainTexture(ShaderTexture texture);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    void SetKeyword(std::string_view keyword, bool on);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<int>& keywordIds() const { return _keywords; }

private:
    PropertyValue& Slot(PropertyId id);
    void SetKeywordId(int id, bool on);
    std::shared_ptr<Shader> _shader;
    std::vector<std::pair<int, PropertyValue>> _props;
    std::vector<int> _keywords;
};

}  // namespace engine::render
