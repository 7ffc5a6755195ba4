/*
 * Records rendering work as a flat list of tagged commands and hands finished lists to the
 * renderer. Each recording method appends one command through Push and fills the general-purpose
 * slots its op needs, so nothing is drawn while recording. The meaning of a slot depends on the
 * op, and code that replays the list has to read the same slots that were written here. The
 * Graphics functions are the immediate side: they look up the current renderer and call it
 * directly, or log a warning and do nothing when there is none.
 */
#include "engine/render/CommandBuffer.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererComponent.h"

namespace engine::render {

// The returned reference points into the vector, so it holds only until the next Push, which may
// reallocate. Callers finish filling one command before recording another.
CommandBuffer::Command& CommandBuffer::Push(Op op) {
    _commands.push_back(Command{});
    _commands.back().op = op;
    return _commands.back();
}

void CommandBuffer::SetRenderTarget(const RenderTargetIdentifier& target) {
    Push(Op::SetRenderTarget).a = target;
}

// The colour takes the vector slot, so the depth value travels in the first element of m0. A clear
// to depth 1 is stored as m0[0][0] = 1.
void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, const Vec4& color, float depth) {
    Command& c = Push(Op::ClearRenderTarget);
    c.b0 = clearDepth;
    c.b1 = clearColor;
    c.v = color;
    c.m0[0][0] = depth;
}

void CommandBuffer::SetViewProjectionMatrices(const Mat4& view, const Mat4& projection) {
    Command& c = Push(Op::SetViewProjectionMatrices);
    c.m0 = view;
    c.m1 = projection;
}

void CommandBuffer::DrawRenderer(RendererComponent* renderer, std::shared_ptr<Material> material,
                                 int submeshIndex, int shaderPass) {
    Command& c = Push(Op::DrawRenderer);
    c.renderer = renderer;
    c.material = std::move(material);
    c.i0 = submeshIndex;
    c.i1 = shaderPass;
}

void CommandBuffer::DrawMesh(std::shared_ptr<Mesh> mesh, const Mat4& matrix,
                             std::shared_ptr<Material> material, int submeshIndex, int shaderPass) {
    Command& c = Push(Op::DrawMesh);
    c.mesh = std::move(mesh);
    c.m0 = matrix;
    c.material = std::move(material);
    c.i0 = submeshIndex;
    c.i1 = shaderPass;
}

void CommandBuffer::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest,
                         std::shared_ptr<Material> material, int pass) {
    Command& c = Push(Op::Blit);
    c.a = source;
    c.b = dest;
    c.material = std::move(material);
    // The pass sits in i0 here, while the draw commands keep the submesh in i0 and the pass in i1.
    c.i0 = pass;
}

void CommandBuffer::GetTemporaryRT(PropertyId nameId, int width, int height, int depthBits, FilterMode filter,
                                   RenderTextureFormat format) {
    // Builds a descriptor and forwards, so both overloads record the same op and replay needs one
    // case.
    GetTemporaryRT(nameId, RenderTextureDescriptor::Of(width, height, depthBits, format), filter);
}

void CommandBuffer::GetTemporaryRT(PropertyId nameId, const RenderTextureDescriptor& desc,
                                   FilterMode filter) {
    Command& c = Push(Op::GetTemporaryRT);
    c.id = nameId;
    c.desc = desc;
    c.filter = filter;
}

void CommandBuffer::ReleaseTemporaryRT(PropertyId nameId) { Push(Op::ReleaseTemporaryRT).id = nameId; }

void CommandBuffer::SetGlobalFloat(PropertyId id, float value) {
    Command& c = Push(Op::SetGlobalFloat);
    c.id = id;
    // The scalar shares the vector slot, and just its x component carries meaning for this op.
    c.v.x = value;
}

void CommandBuffer::SetGlobalVector(PropertyId id, const Vec4& value) {
    Command& c = Push(Op::SetGlobalVector);
    c.id = id;
    c.v = value;
}

void CommandBuffer::SetGlobalTexture(PropertyId id, const RenderTargetIdentifier& texture) {
    Command& c = Push(Op::SetGlobalTexture);
    c.id = id;
    c.a = texture;
}

void CommandBuffer::EnableShaderKeyword(std::string keyword) {
    Push(Op::EnableKeyword).keyword = std::move(keyword);
}

void CommandBuffer::DisableShaderKeyword(std::string keyword) {
    Push(Op::DisableKeyword).keyword = std::move(keyword);
}

// The buffer is taken as const and is not emptied by this call, so the same recording can be
// executed again until its owner calls Clear.
void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    Renderer* r = Renderer::Instance();
    if (!r) {
        LogTo(LogLevel::Warning, "render",
              "Graphics: no renderer, command buffer \"" + buffer.name + "\" skipped");
        return;
    }
    r->Execute(buffer);
}

void Graphics::Blit(const ShaderTexture& source, const std::shared_ptr<RenderTexture>& dest,
                    Material* material, int pass) {
    Renderer* r = Renderer::Instance();
    if (!r) {
        LogTo(LogLevel::Warning, "render", "Graphics: no renderer, blit skipped");
        return;
    }
    // A null destination means the window, so it is turned into an explicit backbuffer identifier
    // rather than an identifier holding an empty texture.
    r->Blit(source, dest ? RenderTargetIdentifier(dest) : RenderTargetIdentifier::Backbuffer(), material,
            pass);
}

}  // namespace engine::render
