// The shadow of a fading wreck: a stand-in mesh that only casts, thinning out with its opacity.
#include "engine/render/Shader.h"

namespace engine::render::detail {

namespace {

// Nothing reaches the screen: every vertex lands outside the clip volume, so the camera's pass rasterises
// no pixel of a proxy.
const char* kHiddenVertex = "void main() { gl_Position = vec4(0.0, 0.0, 2.0, 1.0); }\n";
const char* kHiddenFragment = "void main() { discard; }\n";

const char* kCasterVertex = R"(
void main() { gl_Position = _MatrixVP * (_ObjectToWorld * vec4(a_Position, 1.0)); }
)";

// Depth only, from the position; below full opacity an ordered-dither share of the texels is dropped, the
// same pattern the lit caster uses, so a wreck's own shadow and its proxy's thin out alike.
const char* kCasterFragment = R"(
uniform float _Opacity;
void main() {
    KorvDitherDiscard(_Opacity);
    o_Color = vec4(1.0);
}
)";

}  // namespace

void RegisterShadowProxyShader() {
    ShaderDesc d;
    d.name = "Korvanth/ShadowProxy";
    d.passes.push_back(
        {"Hidden", kHiddenVertex, kHiddenFragment, BlendMode::Opaque, CullMode::Off, true, false});
    d.passes.push_back(
        {"ShadowCaster", kCasterVertex, kCasterFragment, BlendMode::Opaque, CullMode::Back, true, true});
    d.properties = {{"_Opacity", PropertyType::Float, Vec4(1.f, 0.f, 0.f, 0.f)}};
    Shader::Create(std::move(d));
}

}  // namespace engine::render::detail
