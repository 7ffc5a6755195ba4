#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/render/PropertyId.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderTypes.h"
#include "engine/scene/Object.h"

namespace engine::render {

class Material;
class Mesh;
class RendererComponent;

// Where a command buffer draws or what it reads: a render texture, a named temporary texture, the colour
// target of the camera being rendered, or the window.
struct RenderTargetIdentifier {
    enum class Kind { None, Texture, Temporary, CameraTarget, Backbuffer };
    Kind kind = Kind::None;
    std::shared_ptr<RenderTexture> texture;
    PropertyId nameId;

    RenderTargetIdentifier() = default;
    RenderTargetIdentifier(std::shared_ptr<RenderTexture> rt) : kind(Kind::Texture), texture(std::move(rt)) {}
    RenderTargetIdentifier(PropertyId temporaryName) : kind(Kind::Temporary), nameId(temporaryName) {}
    RenderTargetIdentifier(const char* temporaryName) : RenderTargetIdentifier(PropertyId(temporaryName)) {}
    static RenderTargetIdentifier CameraTarget() {
        RenderTargetIdentifier r;
        r.kind = Kind::CameraTarget;
        return r;
    }
    static RenderTargetIdentifier Backbuffer() {
        RenderTargetIdentifier r;
        r.kind = Kind::Backbuffer;
        return r;
    }
};

// A recorded list of rendering commands, run later by Graphics::ExecuteCommandBuffer, by a camera at an
// event, or by a render pass.
class CommandBuffer {
public:
    enum class Op {
        SetRenderTarget,
        ClearRenderTarget,
        SetViewProjectionMatrices,
        DrawRenderer,
        DrawMesh,
        Blit,
        GetTemporaryRT,
        ReleaseTemporaryRT,
        SetGlobalFloat,
        SetGlobalVector,
        SetGlobalTexture,
        EnableKeyword,
        DisableKeyword,
    };
    struct Command {
        Op op;
        RenderTargetIdentifier a, b;
        std::shared_ptr<Material> material;
        Ref<RendererComponent> renderer;
        std::shared_ptr<Mesh> mesh;
        Mat4 m0{1.f}, m1{1.f};
        Vec4 v{0.f};
        int i0 = 0, i1 = 0;
        bool b0 = false, b1 = false;
        PropertyId id;
        RenderTextureDescriptor desc;
        FilterMode filter = FilterMode::Point;
        std::string keyword;
    };

    CommandBuffer() = default;
    explicit CommandBuffer(std::string bufferName) : name(std::move(bufferName)) {}
    std::string name;

    void SetRenderTarget(const RenderTargetIdentifier& target);
    void ClearRenderTarget(bool clearDepth, bool clearColor, const Vec4& color, float depth = 1.f);
    void SetViewProjectionMatrices(const Mat4& view, const Mat4& projection);
    // Draws one sub-mesh of a renderer's mesh with a material (its own when null) and pass.
    void DrawRenderer(RendererComponent* renderer, std::shared_ptr<Material> material, int submeshIndex = 0,
                      int shaderPass = 0);
    void DrawMesh(std::shared_ptr<Mesh> mesh, const Mat4& matrix, std::shared_ptr<Material> material,
                  int submeshIndex = 0, int shaderPass = 0);
    // A full-screen copy of source into dest through a material pass (-1: every pass); without a material, a
    // plain copy. The source is bound as "_MainTex".
    void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest,
              std::shared_ptr<Material> material = nullptr, int pass = -1);
    void GetTemporaryRT(PropertyId nameId, int width, int height, int depthBits = 0,
                        FilterMode filter = FilterMode::Point,
                        RenderTextureFormat format = RenderTextureFormat::Default);
    void GetTemporaryRT(PropertyId nameId, const RenderTextureDescriptor& desc,
                        FilterMode filter = FilterMode::Point);
    void ReleaseTemporaryRT(PropertyId nameId);
    void SetGlobalFloat(PropertyId id, float value);
    void SetGlobalVector(PropertyId id, const Vec4& value);
    void SetGlobalTexture(PropertyId id, const RenderTargetIdentifier& texture);
    void EnableShaderKeyword(std::string keyword);
    void DisableShaderKeyword(std::string keyword);

    void Clear() { _commands.clear(); }
    const std::vector<Command>& commands() const { return _commands; }
    int sizeInCommands() const { return static_cast<int>(_commands.size()); }

private:
    Command& Push(Op op);
    std::vector<Command> _commands;
};

// Immediate rendering outside a camera's frame.
class Graphics {
public:
    static void ExecuteCommandBuffer(const CommandBuffer& buffer);
    static void Blit(const ShaderTexture& source, const std::shared_ptr<RenderTexture>& dest,
                     Material* material = nullptr, int pass = -1);
};

}  // namespace engine::render
