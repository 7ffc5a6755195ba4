#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/PropertyId.h"
#include "engine/render/ShaderTypes.h"

namespace engine::render {

// One pass of a shader: GLSL ES 3.00 bodies without a version line. The engine prepends the version, the
// keyword #defines and a prelude (built-in uniforms; the vertex inputs a_Position, a_Normal, a_UV, a_Color;
// the fragment output o_Color). An empty vertex body is the full-screen stage of blits (it writes v_UV).
struct ShaderPassDesc {
    std::string name;
    std::string vertex;
    std::string fragment;
    std::optional<BlendMode> blend;  // unset: the material's
    std::optional<CullMode> cull;
    std::optional<bool> depthTest;
    std::optional<bool> depthWrite;
};

struct ShaderPropertyDesc {
    std::string name;
    PropertyType type = PropertyType::Vector;
    Vec4 value{0.f};  // textures default to white
};

struct ShaderDesc {
    std::string name;
    std::vector<ShaderPassDesc> passes;
    std::vector<ShaderPropertyDesc> properties;
    std::vector<std::string> keywords;  // the keywords that select variants (at most 64)
    int renderQueue = 2000;
};

// Render queues: below kTransparentQueue sorts front to back, from it back to front.
inline constexpr int kOpaqueQueue = 2000;
inline constexpr int kTransparentQueue = 3000;
inline constexpr int kFirstTransparentQueue = 2501;

class Shader {
public:
    // Registers under desc.name, replacing a shader of that name.
    static std::shared_ptr<Shader> Create(ShaderDesc desc);
    // A registered shader by name, or null. The engine's own: "Korvanth/Lit", "Korvanth/Unlit",
    // "Korvanth/Skybox", "Hidden/Blit", "Hidden/Overlay2D".
    static std::shared_ptr<Shader> Find(std::string_view name);
    // The names of every registered shader, the engine's own included, sorted.
    static std::vector<std::string> RegisteredNames();

    const std::string& name() const { return _desc.name; }
    int passCount() const { return static_cast<int>(_desc.passes.size()); }
    const ShaderPassDesc& pass(int index) const;
    int renderQueue() const { return _desc.renderQueue; }
    const std::vector<std::string>& keywords() const { return _desc.keywords; }
    bool HasProperty(PropertyId id) const;
    const PropertyValue* DefaultOf(PropertyId id) const;

    static int PropertyToID(std::string_view name) { return PropertyId(name).id(); }

    // Global properties, read by every shader that declares a uniform of that name which its material
    // does not set.
    static void SetGlobalFloat(PropertyId id, float value);
    static void SetGlobalInt(PropertyId id, int value);
    static void SetGlobalVector(PropertyId id, const Vec4& value);
    static void SetGlobalColor(PropertyId id, const Vec4& value) { SetGlobalVector(id, value); }
    static void SetGlobalMatrix(PropertyId id, const Mat4& value);
    static void SetGlobalTexture(PropertyId id, ShaderTexture texture);
    static float GetGlobalFloat(PropertyId id);
    static Vec4 GetGlobalVector(PropertyId id);
    static ShaderTexture GetGlobalTexture(PropertyId id);
    static const PropertyValue* FindGlobal(PropertyId id);
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static void SetKeyword(std::string_view keyword, bool on);
    static bool IsKeywordEnabled(std::string_view keyword);
    static void ResetGlobals();  // tests and scene resets

    // A compiled variant of one pass for a keyword set; compiled on first use and cached per device.
    struct BoundUniform {
        int location = -1;
        UniformType type = UniformType::Other;
        int property = -1;  // PropertyId
        int textureUnit = -1;
        int texelSizeOf = -1;  // for "<tex>_TexelSize": the texture's PropertyId
    };
    struct Variant {
        std::uint32_t program = 0;
        bool failed = false;
        std::vector<BoundUniform> uniforms;
    };
    const Variant* GetVariant(GraphicsDevice& device, int pass, const std::vector<int>& materialKeywords);
    // The stage sources of one pass for a keyword mask (bit i: keywords()[i]), as handed to the device, which
    // prepends its version line.
    struct StageSources {
        std::string vertex;
        std::string fragment;
    };
    StageSources AssembleStages(int pass, std::uint64_t keywordMask) const;
    int CompiledVariantCount() const { return static_cast<int>(_variants.size()); }
    // Keyword mask of a material keyword list combined with the global keywords.
    std::uint64_t KeywordMask(const std::vector<int>& materialKeywords) const;

    ~Shader();

private:
    explicit Shader(ShaderDesc desc);
    ShaderDesc _desc;
    std::vector<int> _keywordIds;
    std::map<int, PropertyValue> _defaults;
    std::map<std::pair<int, std::uint64_t>, Variant> _variants;
    std::uint64_t _variantGeneration = 0;
};

namespace detail {
// Registers the engine's own shaders (BuiltinShaders.cpp).
void RegisterBuiltinShaders();
// The dithered shadow caster of fading wrecks' stand-in meshes (ShadowProxyShader.cpp).
void RegisterShadowProxyShader();
}  // namespace detail

}  // namespace engine::render
