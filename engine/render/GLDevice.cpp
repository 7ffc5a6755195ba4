/*
 * Carries out texture, geometry, render target, program and draw requests as OpenGL or OpenGL ES
 * calls on the context that is current. Geometries and render targets go out as ids looked up in
 * maps, while textures and programs go out as their GL names. A draw builds on state set
 * beforehand: bind a target, set the render state, use a program, set its uniforms and textures,
 * then draw indexed. The bound framebuffer, the program and the render state are mirrored in one
 * private struct so that repeated requests skip the driver, so code that changes these behind the
 * device's back makes the mirror wrong.
 */
#include "engine/render/GLDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"

namespace engine::render {

namespace {

// One vertex array with the two buffers it draws from. The capacities count what the buffers can
// hold, not what the last update wrote: bytes for vertices, but whole indices for the index
// buffer.
struct Geometry {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::size_t vertexCapacity = 0, indexCapacity = 0;
};

// A framebuffer and the renderbuffers made along with it, which are deleted with it. Textures
// attached to the framebuffer are not recorded here, so they stay the caller's to destroy.
struct Target {
    GLuint fbo = 0;
    GLuint depthRenderbuffer = 0;
    GLuint colorRenderbuffer = 0;  // multisampled targets
};

// How a pixel format is stored and how the pixels handed over for it are laid out. The two can
// differ: R11G11B10F is stored packed, yet its upload is three floats per pixel.
struct GLFormat {
    GLint internal;
    GLenum format;
    GLenum type;
    int bytesPerPixel;
};

GLFormat FormatOf(PixelFormat f) {
    switch (f) {
        case PixelFormat::RGBA8:
            return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
        case PixelFormat::R8:
            return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1};
        case PixelFormat::R11G11B10F:
            return {GL_R11F_G11F_B10F, GL_RGB, GL_FLOAT, 12};
        case PixelFormat::RGBA16F:
            return {GL_RGBA16F, GL_RGBA, GL_FLOAT, 16};
        case PixelFormat::Depth24:
            return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4};
    }
    // A value without a case of its own is treated as RGBA8.
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
}

void LogGL(LogLevel level, const std::string& msg) { LogTo(level, "render", msg); }

}  // namespace

struct GLDevice::Impl {
    bool es = false;
    std::function<glm::ivec2()> backbufferSize;
    // Shared by geometries and render targets, so an id of one kind is not also an id of the
    // other. Counting starts at 1, which leaves 0 free to mean the backbuffer, or a target that
    // could not be made.
    std::uint32_t nextId = 1;
    std::unordered_map<std::uint32_t, Geometry> geometries;
    std::unordered_map<std::uint32_t, Target> targets;
    std::map<PixelFormat, bool> formatSupport;
    RenderState state;
    // False until the first SetRenderState, which therefore sends everything: the defaults in
    // state need not match what the context holds at that point.
    bool stateKnown = false;
    GLuint boundProgram = 0;
    // The framebuffer callers believe is bound. Methods that bind another one for their own work
    // put this one back instead of changing the field.
    GLuint boundFbo = 0;
    // Textures are made and edited on a unit no program samples from: binding one on the active unit would
    // knock out whatever a draw had just bound there (a texture made halfway through setting a draw's
    // samplers left the one before it reading nothing).
    GLenum editUnit = GL_TEXTURE0;
    int maxSamples = 0;  // asked once
    bool software = false;
    std::unordered_set<GLuint> textures;  // names are the handles: kept to count what is alive
    std::unordered_set<GLuint> programs;
};

// Needs the context to be current already, since it sets pixel store and winding state and queries
// limits straight away.
GLDevice::GLDevice(bool es, std::function<glm::ivec2()> backbufferSize) : _impl(std::make_unique<Impl>()) {
    _impl->es = es;
    _impl->backbufferSize = std::move(backbufferSize);
    // Rows of pixels are tightly packed in both directions. With GL's default alignment of 4, an
    // R8 image 5 pixels wide would be read as 8 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Meshes wind clockwise seen from the front, in the left-handed world.
    glFrontFace(GL_CW);
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    // The last unit, so 32 units give unit 31. The floor of 2 keeps the result at unit 1 or above,
    // away from unit 0.
    _impl->editUnit = GL_TEXTURE0 + static_cast<GLenum>(std::max(units, 2) - 1);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _impl->software = renderer && IsSoftwareRasteriserName(renderer);
}

// Deletes GL objects, so the context has to be current here as well.
GLDevice::~GLDevice() {
    for (auto& [id, g] : _impl->geometries) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, t] : _impl->targets) {
        glDeleteFramebuffers(1, &t.fbo);
        if (t.depthRenderbuffer) glDeleteRenderbuffers(1, &t.depthRenderbuffer);
        if (t.colorRenderbuffer) glDeleteRenderbuffers(1, &t.colorRenderbuffer);
    }
    // The context may outlive its device (a new renderer on the same window): what this one made goes too.
    for (GLuint t : _impl->textures) glDeleteTextures(1, &t);
    // GL puts off deleting a program while it is in use, so it is released first.
    if (_impl->boundProgram) glUseProgram(0);
    for (GLuint p : _impl->programs) glDeleteProgram(p);
}

DeviceApi GLDevice::Api() const { return _impl->es ? DeviceApi::OpenGLES : DeviceApi::OpenGL; }

std::string GLDevice::Description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null when it fails, for instance without a current context, and a
    // std::string must not be built from null.
    return std::string(version ? version : "?") + " | " + (renderer ? renderer : "?");
}

glm::ivec2 GLDevice::BackbufferSize() const {
    return _impl->backbufferSize ? _impl->backbufferSize() : glm::ivec2(0);
}

// Uploads the data and records the attribute layout in a vertex array, so that a draw later needs
// just that one bind. Null data with a non-zero size reserves storage with undefined contents, to
// be filled through UpdateGeometry.
std::uint32_t GLDevice::CreateGeometry(VertexLayout layout, const void* vertices, std::size_t vertexBytes,
                                       const std::uint32_t* indices, std::size_t indexCount) {
    Geometry g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array's state, so this has to happen while
    // the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)),
                 indices, GL_STATIC_DRAW);
    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment, so the vertex
    // buffer must still be bound. The index is the attribute slot that CreateProgram ties to a
    // shader input name.
    auto attrib = [](GLuint index, GLint size, GLsizei stride, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    if (layout == VertexLayout::Mesh3D) {
        // 48 bytes per vertex: position at byte 0, normal at 12, UV at 24, colour at 32.
        const GLsizei stride = 12 * sizeof(float);
        attrib(0, 3, stride, 0);
        attrib(1, 3, stride, 3 * sizeof(float));
        attrib(2, 2, stride, 6 * sizeof(float));
        attrib(3, 4, stride, 8 * sizeof(float));
    } else {
        // 32 bytes per vertex, as in Vertex2D: position at byte 0, UV at 8, colour at 16. UV and
        // colour keep slots 2 and 3, so shaders use the same input names for both layouts.
        const GLsizei stride = 8 * sizeof(float);
        attrib(0, 2, stride, 0);
        attrib(2, 2, stride, 2 * sizeof(float));
        attrib(3, 4, stride, 4 * sizeof(float));
        // This layout has no normals, so slot 1 reads a constant (0, 0, 1) instead of an array.
        glDisableVertexAttribArray(1);
        glVertexAttrib3f(1, 0.f, 0.f, 1.f);
    }
    // Unbound before anything else runs, because a later index buffer bind would otherwise be
    // recorded in this vertex array.
    glBindVertexArray(0);
    g.vertexCapacity = vertexBytes;
    g.indexCapacity = indexCount;
    const std::uint32_t id = _impl->nextId++;
    _impl->geometries[id] = g;
    return id;
}

// Rewrites the buffers from their start and reallocates one just when the new data is larger than
// its capacity. Buffers do not shrink: after 600 indices, an update with 60 leaves the other 540
// old ones in place, so the draw has to pass the new count. An unknown id is ignored.
void GLDevice::UpdateGeometry(std::uint32_t geometry, const void* vertices, std::size_t vertexBytes,
                              const std::uint32_t* indices, std::size_t indexCount) {
    auto it = _impl->geometries.find(geometry);
    if (it == _impl->geometries.end()) return;
    Geometry& g = it->second;
    glBindVertexArray(g.vao);
    // The vertex array brings back its index buffer, but the GL_ARRAY_BUFFER binding is not part
    // of it and has to be set by hand.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    if (vertexBytes > g.vertexCapacity) {
        // New storage under the same buffer name, so the attribute pointers in the vertex array
        // stay valid.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_DYNAMIC_DRAW);
        g.vertexCapacity = vertexBytes;
    } else if (vertexBytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices);
    }
    const std::size_t indexBytes = indexCount * sizeof(std::uint32_t);
    if (indexCount > g.indexCapacity) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indices, GL_DYNAMIC_DRAW);
        g.indexCapacity = indexCount;
    } else if (indexCount > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices);
    }
    glBindVertexArray(0);
}

void GLDevice::DestroyGeometry(std::uint32_t geometry) {
    auto it = _impl->geometries.find(geometry);
    if (it == _impl->geometries.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    _impl->geometries.erase(it);
}

// Returns the GL name itself. Null pixels reserve storage without defined contents, as a render
// target's texture needs. If mipmaps are asked for without pixels, the levels are not built here:
// the texture is incomplete for sampling until level 0 is filled and GenerateMipmaps is called.
std::uint32_t GLDevice::CreateTexture(const TextureDesc& desc, const void* pixels) {
    glActiveTexture(_impl->editUnit);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    const GLFormat f = FormatOf(desc.format);
    glTexImage2D(GL_TEXTURE_2D, 0, f.internal, desc.width, desc.height, 0, f.format, f.type, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    const bool depth = desc.format == PixelFormat::Depth24;
    const bool compare = depth && desc.depthCompare;
    // Depth is filtered only through the compare (ES 3.0 allows no linear filter on raw depth).
    SetTextureSampling(tex, desc.linearFilter && (!depth || compare), desc.clamp, desc.mipmaps);
    if (compare) {
        glBindTexture(GL_TEXTURE_2D, tex);
        // Makes a shadow sampler return the result of a comparison instead of the depth: 1 where
        // the reference is less than or equal to the stored value, else 0. With a linear filter
        // the results of neighbouring texels may be blended, which softens the edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (desc.mipmaps && pixels) GenerateMipmaps(tex);
    if (tex) _impl->textures.insert(tex);
    return tex;
}

// Writes a rectangle of level 0. The format must describe the pixels in a way the texture's own
// format accepts, and smaller mip levels keep their old contents until GenerateMipmaps runs.
void GLDevice::UpdateTexture(std::uint32_t texture, int x, int y, int w, int h, PixelFormat format,
                             const void* pixels) {
    glActiveTexture(_impl->editUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLFormat f = FormatOf(format);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, f.format, f.type, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GLDevice::SetTextureSampling(std::uint32_t texture, bool linearFilter, bool clamp, bool mipmaps) {
    glActiveTexture(_impl->editUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint mag = linearFilter ? GL_LINEAR : GL_NEAREST;
    // The mipmap variants need a full chain of levels, so a texture without one must get a plain
    // filter or it counts as incomplete. Magnification has no mipmap variants, so it keeps the
    // plain filter in both cases.
    const GLint min = mipmaps ? (linearFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GLDevice::GenerateMipmaps(std::uint32_t texture) {
    glActiveTexture(_impl->editUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GLDevice::DestroyTexture(std::uint32_t texture) {
    GLuint t = texture;
    glDeleteTextures(1, &t);
    _impl->textures.erase(t);
}

// Wraps existing textures in a framebuffer and returns its id, or 0 if the driver finds the
// combination incomplete. A depth texture takes precedence over depthBits; width and height matter
// just for the depth renderbuffer made when there is no such texture.
std::uint32_t GLDevice::CreateRenderTarget(std::uint32_t colorTexture, std::uint32_t depthTexture, int width,
                                           int height, int depthBits) {
    Target t;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (colorTexture) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
        const GLenum buf = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &buf);
    } else {
        // A depth-only target, such as a shadow map, has no colour to write or read, and desktop
        // GL 3.3 may call it incomplete while a draw or read buffer still names a missing
        // attachment.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    if (depthTexture) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    } else if (depthBits > 0) {
        glGenRenderbuffers(1, &t.depthRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depthRenderbuffer);
        // 1 to 16 bits give a 16-bit buffer, anything above gives 24.
        glRenderbufferStorage(GL_RENDERBUFFER, depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                              width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depthRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Puts the caller's framebuffer back, so a target can be made in the middle of a pass. The
    // status had to be read before this, while the new one was still bound.
    glBindFramebuffer(GL_FRAMEBUFFER, _impl->boundFbo);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &t.fbo);
        if (t.depthRenderbuffer) glDeleteRenderbuffers(1, &t.depthRenderbuffer);
        return 0;
    }
    const std::uint32_t id = _impl->nextId++;
    _impl->targets[id] = t;
    return id;
}

void GLDevice::DestroyRenderTarget(std::uint32_t target) {
    auto it = _impl->targets.find(target);
    if (it == _impl->targets.end()) return;
    // GL falls back to framebuffer 0 when the bound one is deleted. Going through BindRenderTarget
    // keeps boundFbo in step; otherwise a new framebuffer given the same name would be taken for
    // already bound.
    if (_impl->boundFbo == it->second.fbo) BindRenderTarget(0);
    glDeleteFramebuffers(1, &it->second.fbo);
    if (it->second.depthRenderbuffer) glDeleteRenderbuffers(1, &it->second.depthRenderbuffer);
    if (it->second.colorRenderbuffer) glDeleteRenderbuffers(1, &it->second.colorRenderbuffer);
    _impl->targets.erase(it);
}

int GLDevice::MaxMultisampleSamples() {
    if (_impl->maxSamples == 0) {
        GLint samples = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &samples);
        _impl->maxSamples = std::max(samples, 1);
    }
    return _impl->maxSamples;
}

bool GLDevice::IsSoftwareRasteriser() const { return _impl->software; }

// Makes a target whose colour and depth are multisampled renderbuffers, which cannot be sampled as
// textures: the image has to go through ResolveMultisample first. Returns 0 on failure, with
// everything made so far deleted.
std::uint32_t GLDevice::CreateMultisampleTarget(PixelFormat color, int width, int height, int depthBits,
                                                int samples) {
    // Empties the error queue, so that an error left by an earlier call is not blamed on this
    // target.
    while (glGetError() != GL_NO_ERROR) {
    }
    Target t;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenRenderbuffers(1, &t.colorRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, t.colorRenderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, FormatOf(color).internal, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colorRenderbuffer);
    const GLenum buf = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &buf);
    if (depthBits > 0) {
        glGenRenderbuffers(1, &t.depthRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depthRenderbuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples,
                                         depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width,
                                         height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depthRenderbuffer);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // A format the device cannot multisample leaves the storage call failed or the target incomplete.
    const bool ok =
        glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, _impl->boundFbo);
    if (!ok) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteRenderbuffers(1, &t.colorRenderbuffer);
        if (t.depthRenderbuffer) glDeleteRenderbuffers(1, &t.depthRenderbuffer);
        return 0;
    }
    const std::uint32_t id = _impl->nextId++;
    _impl->targets[id] = t;
    return id;
}

// Averages the samples of one target's colour into another; depth is not copied. Both ids must be
// in the target map, so 0, the backbuffer, makes this do nothing. Source and destination
// rectangles are the same because a multisampled blit may not scale.
void GLDevice::ResolveMultisample(std::uint32_t from, std::uint32_t to, int width, int height) {
    const auto src = _impl->targets.find(from), dst = _impl->targets.find(to);
    if (src == _impl->targets.end() || dst == _impl->targets.end()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src->second.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst->second.fbo);
    // The scissor clips blits too.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    // Binds both the read and the draw side again, which were split above.
    glBindFramebuffer(GL_FRAMEBUFFER, _impl->boundFbo);
}

// The answer is worked out once per format and then remembered. The probe's objects are destroyed
// again, so they do not stay in LiveObjects.
bool GLDevice::SupportsRenderFormat(PixelFormat format) {
    auto cached = _impl->formatSupport.find(format);
    if (cached != _impl->formatSupport.end()) return cached->second;
    // Ask the driver the honest way: build a small target and see whether it is complete.
    while (glGetError() != GL_NO_ERROR) {
    }
    bool ok = false;
    TextureDesc desc{4, 4, format, false, true, false};
    const std::uint32_t tex = CreateTexture(desc, nullptr);
    if (glGetError() == GL_NO_ERROR) {
        const bool depth = format == PixelFormat::Depth24;
        // A depth format is tested as the depth attachment of a target without colour, other
        // formats as the colour attachment.
        const std::uint32_t target = CreateRenderTarget(depth ? 0 : tex, depth ? tex : 0, 4, 4, 0);
        ok = target != 0;
        if (target) DestroyRenderTarget(target);
    }
    DestroyTexture(tex);
    // An unsupported format is an expected outcome here, so its errors are dropped before a later
    // check can pick them up.
    while (glGetError() != GL_NO_ERROR) {
    }
    _impl->formatSupport[format] = ok;
    return ok;
}

// 0 selects the backbuffer, and so does an id that is not in the map. The viewport and scissor are
// not touched, so a target of another size needs its own SetViewport.
void GLDevice::BindRenderTarget(std::uint32_t target) {
    GLuint fbo = 0;
    if (target) {
        auto it = _impl->targets.find(target);
        if (it != _impl->targets.end()) fbo = it->second.fbo;
    }
    if (fbo == _impl->boundFbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    _impl->boundFbo = fbo;
}

void GLDevice::SetViewport(int x, int y, int w, int h) { glViewport(x, y, w, h); }

void GLDevice::SetScissor(bool enabled, int x, int y, int w, int h) {
    if (enabled) {
        glEnable(GL_SCISSOR_TEST);
        // GL rejects a negative size with an error and would keep the previous rectangle. Clamped
        // to 0, an empty clip cuts everything off.
        glScissor(x, y, w < 0 ? 0 : w, h < 0 ? 0 : h);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// Clears the bound target. An enabled scissor limits the area cleared; the viewport does not.
void GLDevice::Clear(bool color, const glm::vec4& rgba, bool depth, float depthValue) {
    GLbitfield bits = 0;
    if (color) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(rgba.x, rgba.y, rgba.z, rgba.w);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // The write mask applies to clears too: with depth writes off, the depth would stay as it
        // was. The mirror is updated with it, so a following SetRenderState that wants writes off
        // sees a difference and sends it.
        glDepthMask(GL_TRUE);
        _impl->state.depthWrite = true;
        if (_impl->es) {
            // ES has just the float version, while desktop GL gained that one after 3.3.
            glClearDepthf(depthValue);
        } else {
            glClearDepth(depthValue);
        }
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
}

// The version directive must come before any other code, so shader bodies are passed without one.
// ES fragment shaders have no default precision for floats, hence the extra lines there.
const char* GLDevice::StageHeader(bool es) {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

// Compiles both stages, links them and lists the active uniforms. Failure is reported through the
// log, and the program field is assigned just after a successful link.
ProgramResult GLDevice::CreateProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    const std::string header = StageHeader(_impl->es);
    ProgramResult result;
    auto compile = [&](GLenum kind, const std::string& body) -> GLuint {
        const std::string text = header + body;
        const char* src = text.c_str();
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
            result.log += std::string(kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    // Checked after both compiles, so the log can hold the errors of both stages at once.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return result;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Has to precede the link to take effect. The numbers match the slots that CreateGeometry
    // fills, so any geometry can be drawn with any program without asking for locations.
    glBindAttribLocation(p, 0, "a_Position");
    glBindAttribLocation(p, 1, "a_Normal");
    glBindAttribLocation(p, 2, "a_UV");
    glBindAttribLocation(p, 3, "a_Color");
    glLinkProgram(p);
    // GL keeps an attached shader until its program is gone, so this just gives up our hold on it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
        result.log += std::string("link: ") + log;
        glDeleteProgram(p);
        return result;
    }
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, static_cast<GLuint>(i), sizeof(name) - 1, nullptr, &size, &type, name);
        UniformInfo u;
        u.name = name;
        // An array is reported by its first element: "u_Lights[0]" becomes "u_Lights". The
        // location below is asked with the full reported name, which gives the start of the array.
        if (auto bracket = u.name.find('['); bracket != std::string::npos) u.name.resize(bracket);
        u.location = glGetUniformLocation(p, name);
        switch (type) {
            case GL_FLOAT:
                u.type = UniformType::Float;
                break;
            case GL_FLOAT_VEC2:
                u.type = UniformType::Vec2;
                break;
            case GL_FLOAT_VEC3:
                u.type = UniformType::Vec3;
                break;
            case GL_FLOAT_VEC4:
                u.type = UniformType::Vec4;
                break;
            case GL_INT:
            case GL_BOOL:
                u.type = UniformType::Int;
                break;
            case GL_FLOAT_MAT3:
                u.type = UniformType::Mat3;
                break;
            case GL_FLOAT_MAT4:
                u.type = UniformType::Mat4;
                break;
            case GL_SAMPLER_2D:
            case GL_SAMPLER_2D_SHADOW:
                u.type = UniformType::Sampler2D;
                break;
            default:
                u.type = UniformType::Other;
                break;
        }
        // Uniforms inside a block and built-in ones have location -1 and cannot be set one by one.
        if (u.location >= 0) result.uniforms.push_back(std::move(u));
    }
    result.program = p;
    _impl->programs.insert(p);
    return result;
}

void GLDevice::DestroyProgram(std::uint32_t program) {
    if (_impl->boundProgram == program) {
        // Resetting the mirror matters as well: GL may hand the same name to a later program, and
        // UseProgram would then skip binding it.
        glUseProgram(0);
        _impl->boundProgram = 0;
    }
    glDeleteProgram(program);
    _impl->programs.erase(program);
}

DeviceObjectCounts GLDevice::LiveObjects() const {
    DeviceObjectCounts c;
    c.geometries = static_cast<int>(_impl->geometries.size());
    c.textures = static_cast<int>(_impl->textures.size());
    c.renderTargets = static_cast<int>(_impl->targets.size());
    c.programs = static_cast<int>(_impl->programs.size());
    return c;
}

void GLDevice::UseProgram(std::uint32_t program) {
    if (_impl->boundProgram == program) return;
    glUseProgram(program);
    _impl->boundProgram = program;
}

// Writes to the program in use, so UseProgram comes first. The value is always passed as floats,
// as many as the type needs; samplers and other types are ignored here, and a sampler's unit goes
// through SetUniformInt.
void GLDevice::SetUniform(int location, UniformType type, const float* v) {
    switch (type) {
        case UniformType::Float:
            glUniform1f(location, v[0]);
            break;
        case UniformType::Vec2:
            glUniform2f(location, v[0], v[1]);
            break;
        case UniformType::Vec3:
            glUniform3f(location, v[0], v[1], v[2]);
            break;
        case UniformType::Vec4:
            glUniform4f(location, v[0], v[1], v[2], v[3]);
            break;
        case UniformType::Int:
            // The fraction is cut off, so 2.9 becomes 2.
            glUniform1i(location, static_cast<GLint>(v[0]));
            break;
        case UniformType::Mat3: {
            // The source is a 4x4 column-major matrix, of which the upper left 3x3 is taken:
            // entries 3 and 7, the bottom of the first two columns, are skipped. Passing nine
            // packed floats would read past their end.
            const float m3[9] = {v[0], v[1], v[2], v[4], v[5], v[6], v[8], v[9], v[10]};
            glUniformMatrix3fv(location, 1, GL_FALSE, m3);
            break;
        }
        case UniformType::Mat4:
            glUniformMatrix4fv(location, 1, GL_FALSE, v);
            break;
        default:
            break;
    }
}

void GLDevice::SetUniformInt(int location, int value) { glUniform1i(location, value); }

// Leaves this unit active, which is why the methods that edit textures select their own unit
// first.
void GLDevice::BindTexture(int unit, std::uint32_t texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GLDevice::SetRenderState(const RenderState& s) {
    if (_impl->stateKnown && s == _impl->state) return;
    if (s.blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        switch (s.blend) {
            case BlendMode::Alpha:
                // Colour expects straight alpha. Alpha has its own factors so coverage adds up:
                // 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give
                // 0.5.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                // Adds light scaled by the source alpha and leaves the target's alpha as it was.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
            case BlendMode::Premultiplied:
                // The colour was already multiplied by its alpha, so it is added at full strength.
                glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            default:
                break;
        }
    }
    if (s.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    if (s.depthTest) {
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so a further pass over the same geometry can draw on top of the
        // first.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // With the depth test disabled GL writes no depth either, whatever this mask says.
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    _impl->state = s;
    _impl->stateKnown = true;
}

// Draws a range of a geometry's indices with the current program and state. The first index and
// the count are in indices, not triangles, and the range must lie within what was uploaded.
void GLDevice::DrawIndexed(std::uint32_t geometry, Topology topology, std::uint32_t firstIndex,
                           std::uint32_t indexCount) {
    auto it = _impl->geometries.find(geometry);
    if (it == _impl->geometries.end() || indexCount == 0) return;
    glBindVertexArray(it->second.vao);
    // With an index buffer bound, the last argument is a byte offset into it: a first index of 6
    // becomes 24.
    glDrawElements(topology == Topology::Lines ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(indexCount),
                   GL_UNSIGNED_INT, reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)));
    glBindVertexArray(0);
}

// Reads from the bound target into a buffer that must hold w * h * 4 bytes, bottom row first. A
// multisampled target cannot be read this way and has to be resolved first. It waits for the GPU
// to finish, so it stalls the frame.
void GLDevice::ReadPixels(int x, int y, int w, int h, std::uint8_t* rgba) {
    glFinish();
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        LogGL(LogLevel::Warning, "GLDevice: glReadPixels failed, error " + std::to_string(err));
    }
}

}  // namespace engine::render
