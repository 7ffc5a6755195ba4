/*
 * Holds the GLSL sources of the built-in shaders and registers them, pairing vertex and fragment
 * texts into named passes with property defaults and keywords. The sources use names such as
 * a_Position, _MatrixVP, o_Color and KorvApplyFog without declaring them, so they need a common
 * prelude ahead of them to compile. Keywords act as preprocessor symbols that switch blocks of a
 * source on or off. Within a pass the outputs of the vertex stage must match the inputs of the
 * fragment stage by name and type, so a change to one usually means a change to its partner.
 */
#include "engine/render/Shader.h"

namespace engine::render::detail {

namespace {

// Shared by the unlit pass and the textured shadow caster, so its four outputs have to suit both
// fragment sources. Normals go through a matrix of their own because a non-uniform scale would
// tilt them if they took the position's matrix. _MainTex_ST holds tiling in xy and offset in zw: a
// u of 0.5 with tiling 2 and offset 0.25 becomes 1.25.
const char* kWorldVertex = R"(
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = mat3(_ObjectToWorldNormal) * a_Normal;
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
    gl_Position = _MatrixVP * world;
}
)";

// The world vertex plus the cloud deck's shadow, which spans hundreds of metres: per vertex it costs next to
// nothing, where per pixel it was a fetch for every pixel of ground.
const char* kLitVertex = R"(
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
#ifndef _LOW_QUALITY
uniform sampler2D _CloudTexture;
uniform float _CloudShadowStrength;  // 0 without a cloud texture
out float v_CloudShadow;
// Cast along the sun from a deck 320 m up and drifting with the sky's clouds; High and Ultra add the
// thinner second layer.
float KorvCloudShadow(vec3 p) {
    if (_CloudShadowStrength <= 0.0) return 1.0;
    vec3 l = _MainLightDirection.xyz;
    vec2 deck = p.xz + l.xz * ((320.0 - p.y) / max(l.y, 0.25));
    vec2 drift = vec2(1.2, 0.6) * _Time.y * 0.6;
    float density = textureLod(_CloudTexture, (deck + drift) / 700.0, 0.0).r;
#if defined(_HIGH_QUALITY) || defined(_ULTRA_QUALITY)
    density = max(density, 0.6 * textureLod(_CloudTexture, (deck + drift * 1.4) / 460.0, 0.0).g);
#endif
    return 1.0 - _CloudShadowStrength * density;
}
#endif
void main() {
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = mat3(_ObjectToWorldNormal) * a_Normal;
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
#ifndef _LOW_QUALITY
    v_CloudShadow = KorvCloudShadow(world.xyz);
#endif
    gl_Position = _MatrixVP * world;
}
)";

// The result is albedo times ambient plus sun, then emission, then fog. ndl starts as the sun's
// cosine and is cut by the shadow map, the clouds and half of the occlusion, while ambient takes
// the occlusion in full: at ao 0.6 ambient keeps 60% and the sun 80%. Surfaces turned away from
// the sun skip the shadow fetch. The depth bias grows up to threefold towards grazing light,
// against self-shadowing. Shadows fade over the last 15% of their distance: with 100 m, from 85 m
// on. Points outside the shadow map count as lit.
const char* kLitFragment = R"(
#ifdef _SHADOWS_ON
#ifdef GL_ES
precision highp sampler2DShadow;
#endif
uniform sampler2DShadow _ShadowMap;
uniform mat4 _WorldToShadow;
uniform vec4 _ShadowParams;  // (strength, texel size, depth bias, shadow distance)
uniform float _ShadowNormalOffset;  // metres, about a texel of the map
// One tap: the device compares the four nearest texels and blends the answers, a soft edge for the price of
// one fetch.
float KorvShadow(vec3 worldPos, vec3 n, float ndl) {
    vec3 p = worldPos + n * (_ShadowNormalOffset * (1.0 - ndl * 0.5));
    vec4 s = _WorldToShadow * vec4(p, 1.0);
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float bias = _ShadowParams.z * (1.0 + 2.0 * (1.0 - ndl));
    float d = s.z - bias;
    float lit = texture(_ShadowMap, vec3(s.xy, d));
    float dist = distance(_WorldSpaceCameraPos.xyz, worldPos);
    float fade = clamp((dist - _ShadowParams.w * 0.85) / (_ShadowParams.w * 0.15), 0.0, 1.0);
    return mix(1.0 - _ShadowParams.x * (1.0 - lit), 1.0, fade);
}
#endif
#ifdef _WORLD_AO_ON
uniform sampler2D _GlobalTopDownAO;
uniform vec4 _TopDownAOBounds;  // (centre x, centre z, half side, top y)
uniform vec4 _TopDownAOParams;  // (1 / side, 1 / radius, depth of the capture, 0)
uniform float _TopDownAOStrength;
uniform float _TopDownAOBias;
uniform float _TopDownAONormalOffset;
#if defined(_HIGH_QUALITY) || defined(_ULTRA_QUALITY)
uniform float _TopDownAOSampleRadius;  // metres: the disc the extra taps spread over
#endif
// How far the baked top-down height above y rises within the radius at one point of the map.
float KorvAOTap(vec2 xz, float y) {
    vec2 uv = (xz - _TopDownAOBounds.xy) * _TopDownAOParams.x + 0.5;
    float h = _TopDownAOBounds.w - texture(_GlobalTopDownAO, uv).r * _TopDownAOParams.z;
    return clamp((h - y - _TopDownAOBias) * _TopDownAOParams.y, 0.0, 1.0);
}
// 1 in the open, darker at the foot of walls and vehicles. Walls look outwards along their normal so they do
// not shade themselves. High and Ultra average two and three taps on a disc of the published radius in place
// of the one: a softer contact shadow than the map's texel step, for one and two more fetches.
float KorvWorldAO(vec3 p, vec3 n) {
    vec2 xz = p.xz + n.xz * _TopDownAONormalOffset;
    vec2 uv = (xz - _TopDownAOBounds.xy) * _TopDownAOParams.x + 0.5;
    if (uv.x <= 0.0 || uv.x >= 1.0 || uv.y <= 0.0 || uv.y >= 1.0) return 1.0;
#if defined(_ULTRA_QUALITY)
    float r = _TopDownAOSampleRadius;
    float occlusion = (KorvAOTap(xz + vec2(0.0, r), p.y) + KorvAOTap(xz + vec2(0.866, -0.5) * r, p.y) +
                       KorvAOTap(xz + vec2(-0.866, -0.5) * r, p.y)) /
                      3.0;
#elif defined(_HIGH_QUALITY)
    vec2 r = vec2(0.707, 0.707) * _TopDownAOSampleRadius;
    float occlusion = (KorvAOTap(xz + r, p.y) + KorvAOTap(xz - r, p.y)) * 0.5;
#else
    float occlusion = KorvAOTap(xz, p.y);
#endif
    return 1.0 - occlusion * _TopDownAOStrength;
}
#endif
#ifndef _LOW_QUALITY
in float v_CloudShadow;
#endif
#ifdef _DETAIL_ON
uniform sampler2D _DetailTex;
uniform vec4 _DetailParams;  // (metres per repeat, 0, strength, 0)
// Ground grain finer than the mesh's vertex colours, in world space so it keeps its size when zoomed: fine
// speckle in R, tufts in G, both averaging 0.5, so it shades the colour without changing its mean. One fetch
// at every level; the vertex colours' own noise breaks up the repeat.
vec3 KorvGroundDetail(vec3 albedo, vec3 p) {
    vec4 d = texture(_DetailTex, p.xz / _DetailParams.x);
    return albedo * (1.0 + _DetailParams.z * ((d.r - 0.5) + 0.6 * (d.g - 0.5)));
}
#endif
uniform vec4 _BaseColor;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float _Opacity;
uniform float _Cutoff;
uniform float _VertexColor;  // 0: one colour over a model whose paints are in its vertex colours
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
void main() {
    vec4 tint = mix(vec4(1.0), v_Color, _VertexColor);
#ifdef _MAINTEX_ON
    vec4 albedo = texture(_MainTex, v_UV) * _BaseColor * tint;
#else
    vec4 albedo = _BaseColor * tint;
#endif
#ifdef _DETAIL_ON
    albedo.rgb = KorvGroundDetail(albedo.rgb, v_WorldPos);
#endif
    float alpha = albedo.a * _Opacity;
#ifdef _ALPHATEST_ON
    if (alpha < _Cutoff) discard;
#endif
    vec3 n = normalize(v_Normal);
    float ndl = max(dot(n, _MainLightDirection.xyz), 0.0);
#ifdef _SHADOWS_ON
    if (ndl > 0.0) ndl *= KorvShadow(v_WorldPos, n, ndl);
#endif
#ifndef _LOW_QUALITY
    ndl *= v_CloudShadow;
#endif
    vec3 ambient = mix(_AmbientGround.rgb, _AmbientSky.rgb, n.y * 0.5 + 0.5);
#ifdef _WORLD_AO_ON
    float ao = KorvWorldAO(v_WorldPos, n);
    ambient *= ao;
    ndl *= mix(1.0, ao, 0.5);
#ifdef _DEBUG_WORLD_AO
    o_Color = vec4(vec3(ao), 1.0);
    return;
#endif
#endif
    vec3 color = albedo.rgb * (ambient + _MainLightColor.rgb * ndl) + _EmissionColor.rgb;
#ifndef _FOG_OFF
    color = KorvApplyFog(color, v_WorldPos);
#endif
    o_Color = vec4(color, alpha);
}
)";

// Depth from the sun. Fading objects (opacity below 1) drop an ordered-dither share of their texels, so
// their shadow thins out with them.
const char* kShadowCasterFragment = R"(
uniform vec4 _BaseColor;
uniform sampler2D _MainTex;
uniform float _Opacity;
uniform float _Cutoff;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
void main() {
    float alpha = _BaseColor.a * v_Color.a * _Opacity;
#ifdef _MAINTEX_ON
    alpha *= texture(_MainTex, v_UV).a;
#endif
#ifdef _ALPHATEST_ON
    if (alpha < _Cutoff) discard;
#endif
    KorvDitherDiscard(alpha);
    o_Color = vec4(1.0);
}
)";

// Opaque casters need no colour, texture or dither: depth alone, from the position alone.
const char* kDepthOnlyVertex = R"(
void main() { gl_Position = _MatrixVP * (_ObjectToWorld * vec4(a_Position, 1.0)); }
)";
// Empty on purpose: the depth comes from gl_Position through the rasteriser, so no colour output
// is needed.
const char* kDepthOnlyFragment = "void main() {}\n";

// Takes no light, so v_Normal is declared only to mirror the vertex stage. The vertex colour
// always multiplies in, unlike the lit shader where _VertexColor can switch it off. Fog changes
// the colour but not the alpha: a texture alpha of 0.8, a vertex alpha of 0.5 and an opacity of
// 0.5 give 0.2 when the base alpha is 1.
const char* kUnlitFragment = R"(
uniform vec4 _BaseColor;
uniform sampler2D _MainTex;
uniform float _Opacity;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
void main() {
#ifdef _MAINTEX_ON
    vec4 c = texture(_MainTex, v_UV) * _BaseColor * v_Color;
#else
    vec4 c = _BaseColor * v_Color;
#endif
    vec3 rgb = c.rgb;
#ifdef _FOG_ON
    rgb = KorvApplyFog(rgb, v_WorldPos);
#endif
    o_Color = vec4(rgb, c.a * _Opacity);
}
)";

// Expects positions already in clip space and ignores the object matrix. Each unprojected point
// must be divided by its own w before the subtraction; the difference then cancels the camera's
// position and leaves a pure direction. It is not unit length, so the fragment stage normalises
// it. With z equal to w the depth lands on 1.0, the far plane, so a depth test has to let equal
// values through for the sky to show over a cleared buffer.
const char* kSkyVertex = R"(
out vec3 v_Dir;
void main() {
    // A full-screen triangle at the far plane; the direction comes back through the inverse view-projection.
    vec4 farPoint = _MatrixInvVP * vec4(a_Position.xy, 1.0, 1.0);
    vec4 nearPoint = _MatrixInvVP * vec4(a_Position.xy, -1.0, 1.0);
    v_Dir = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(a_Position.xy, 1.0, 1.0);
}
)";

// The gradient, then four cloud layers (one per channel of _CloudTex, haze first, the main layer on top)
// projected onto a dome and drifting slowly; they thin out towards the cloud deck's horizon.
const char* kSkyFragment = R"(
uniform vec4 _ColorBottom;
uniform vec4 _ColorHorizon;
uniform vec4 _ColorZenith;
uniform float _Exposure;
uniform vec4 _SkyTint;
uniform sampler2D _CloudTex;
uniform float _CloudHorizonFade;
uniform vec4 _CloudColorR;
uniform vec4 _CloudColorG;
uniform vec4 _CloudColorB;
uniform vec4 _CloudColorA;
uniform float _CloudIntensityR;
uniform float _CloudIntensityG;
uniform float _CloudIntensityB;
uniform float _CloudIntensityA;
in vec3 v_Dir;
void main() {
    vec3 d = normalize(v_Dir);
    vec3 c = d.y >= 0.0 ? mix(_ColorHorizon.rgb, _ColorZenith.rgb, sqrt(d.y))
                        : mix(_ColorHorizon.rgb, _ColorBottom.rgb, sqrt(-d.y));
    c *= _SkyTint.rgb * 2.0;
    // From the drone's height the field ends below the true horizon, so the cloud deck's own horizon sits
    // lower too: the band of sky above the far edge of the field shows clouds.
    float y = d.y + 0.3;
    if (y > 0.0) {
        vec2 dome = d.xz / (y + 0.12);
        float t = _Time.y * 0.004;
        float fade = pow(clamp(y * 3.0, 0.0, 1.0), 1.0 / max(_CloudHorizonFade, 0.1));
        float haze = texture(_CloudTex, dome * 0.09 + vec2(t * 0.5, 0.0)).a * _CloudIntensityA * _CloudColorA.a;
        float puffs = texture(_CloudTex, dome * 0.35 + vec2(t * 1.5, t * 0.4)).b * _CloudIntensityB * _CloudColorB.a;
        float wisps = texture(_CloudTex, dome * 0.12 + vec2(t, t * 0.3)).g * _CloudIntensityG * _CloudColorG.a;
        float body = texture(_CloudTex, dome * 0.2 + vec2(t * 1.2, t * 0.6)).r * _CloudIntensityR * _CloudColorR.a;
        c = mix(c, _CloudColorA.rgb, haze * fade);
        c = mix(c, _CloudColorB.rgb, puffs * fade);
        c = mix(c, _CloudColorG.rgb, wisps * fade);
        c = mix(c, _CloudColorR.rgb, body * fade);
    }
    c *= _Exposure;
#ifdef _CUSTOM_TONEMAP
    // A soft shoulder above 0.8: bright cloud edges and the sun's side roll off instead of clipping.
    vec3 over = max(c - 0.8, 0.0);
    c = min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
#endif
    o_Color = vec4(c, 1.0);
}
)";

// Copies the texture unchanged. It reads v_UV, so the vertex stage it is linked with must write
// that name.
const char* kBlitFragment = R"(
uniform sampler2D _MainTex;
in vec2 v_UV;
void main() { o_Color = texture(_MainTex, v_UV); }
)";

// Uses its own matrix in place of the camera's and drops the vertex's z, so positions must already
// be in the space _OverlayMatrix expects.
const char* kOverlayVertex = R"(
uniform mat4 _OverlayMatrix;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = _OverlayMatrix * vec4(a_Position.xy, 0.0, 1.0);
}
)";

// One source serves images and text. For a glyph atlas the texel becomes white with its red value
// as alpha, so the vertex colour alone decides the text's colour: red coverage 0.5 under opaque
// blue gives blue at alpha 0.5.
const char* kOverlayFragment = R"(
uniform sampler2D _MainTex;
uniform float _AlphaOnly;
in vec2 v_UV;
in vec4 v_Color;
void main() {
    vec4 t = texture(_MainTex, v_UV);
    // Glyph atlases carry coverage in red.
    if (_AlphaOnly > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    o_Color = v_Color * t;
}
)";

ShaderPropertyDesc Vec(const char* name, Vec4 v) { return {name, PropertyType::Vector, v}; }
// A float default travels in the same Vec4 as a vector's, in x with the rest zero.
ShaderPropertyDesc Flt(const char* name, float v) {
    return {name, PropertyType::Float, Vec4(v, 0.f, 0.f, 0.f)};
}
ShaderPropertyDesc Tex(const char* name) { return {name, PropertyType::Texture, Vec4(1.f)}; }

}  // namespace

// Each block builds a fresh ShaderDesc, since the previous one has been moved from; nothing
// carries over between shaders.
void RegisterBuiltinShaders() {
    {
        ShaderDesc d;
        d.name = "Korvanth/Lit";
        // Both stages need the same quality keyword: without _LOW_QUALITY the fragment stage reads
        // v_CloudShadow, and it does not link unless the vertex stage writes it. The cloud lookup
        // slides a vertex along the sun to the deck at 320 m: at height 20 with the sun's y at
        // 0.5, the shift is 600 times the sun's xz. The floor of 0.25 on that y limits the shift
        // under a low sun and prevents a division by zero.
        d.passes.push_back({"Forward", kLitVertex, kLitFragment, {}, {}, {}, {}});
        // Needs no cloud shadow, hence the plain world vertex. It reads the same _Opacity and
        // _Cutoff as the forward pass, so cut-outs and fades set on a material reach its shadow
        // too.
        d.passes.push_back(
            {"ShadowCaster", kWorldVertex, kShadowCasterFragment, BlendMode::Opaque, {}, true, true});
        // These defaults leave the albedo unchanged: white base, tiling 1 with no offset, full
        // opacity, no emission. _DetailParams.x divides the world position, so it must not be
        // zero. With the default strength of 0.4, a detail texel of 1.0 in red and 0.5 in green
        // brightens the ground by a factor of 1.2.
        d.properties = {Vec("_BaseColor", Vec4(1.f)),
                        Tex("_MainTex"),
                        Vec("_MainTex_ST", Vec4(1, 1, 0, 0)),
                        Vec("_EmissionColor", Vec4(0, 0, 0, 1)),
                        Flt("_Opacity", 1.f),
                        Flt("_Cutoff", 0.5f),
                        Flt("_VertexColor", 1.f),
                        Tex("_DetailTex"),
                        Vec("_DetailParams", Vec4(3.f, 0.f, 0.4f, 0.f))};
        // Without any quality keyword the middle level is built: cloud shadows with one layer and
        // one occlusion tap. _DEBUG_WORLD_AO sits inside the _WORLD_AO_ON block and does nothing
        // without it. Fog is on here unless _FOG_OFF is set.
        d.keywords = {"_ALPHATEST_ON", "_FOG_OFF",   "_SHADOWS_ON",  "_WORLD_AO_ON",  "_DEBUG_WORLD_AO",
                      "_MAINTEX_ON",   "_DETAIL_ON", "_LOW_QUALITY", "_HIGH_QUALITY", "_ULTRA_QUALITY"};
        Shader::Create(std::move(d));
    }
    {
        ShaderDesc d;
        d.name = "Korvanth/Unlit";
        d.passes.push_back({"Forward", kWorldVertex, kUnlitFragment, {}, {}, {}, {}});
        d.properties = {Vec("_BaseColor", Vec4(1.f)), Tex("_MainTex"), Vec("_MainTex_ST", Vec4(1, 1, 0, 0)),
                        Flt("_Opacity", 1.f)};
        // Fog is opt-in here, the reverse of the lit shader's _FOG_OFF.
        d.keywords = {"_FOG_ON", "_MAINTEX_ON"};
        Shader::Create(std::move(d));
    }
    {
        ShaderDesc d;
        d.name = "Korvanth/Skybox";
        // The square root makes the gradient change fastest near the horizon: at a direction y of
        // 0.25 it is already halfway to the zenith colour. Clouds reach down to y of -0.3, and the
        // 0.12 added to the divisor keeps the dome projection finite there. The layers are mixed
        // in the order A, B, G, R, so R covers the others; changing the order changes which cloud
        // hides which.
        d.passes.push_back({"Sky", kSkyVertex, kSkyFragment, BlendMode::Opaque, CullMode::Off, true, false});
        // The gradient colours are globals (the atmosphere sets them); the renderer supplies defaults.
        // Without a profile the clouds have no strength: the plain gradient.
        d.properties = {Flt("_Exposure", 1.f),
                        Vec("_SkyTint", Vec4(0.5f, 0.5f, 0.5f, 1.f)),
                        Tex("_CloudTex"),
                        Flt("_CloudHorizonFade", 2.f),
                        Vec("_CloudColorR", Vec4(1.f)),
                        Vec("_CloudColorG", Vec4(0.9f, 0.95f, 1.f, 1.f)),
                        Vec("_CloudColorB", Vec4(0.7f, 0.8f, 1.f, 1.f)),
                        Vec("_CloudColorA", Vec4(1.f)),
                        Flt("_CloudIntensityR", 0.f),
                        Flt("_CloudIntensityG", 0.f),
                        Flt("_CloudIntensityB", 0.f),
                        Flt("_CloudIntensityA", 0.f)};
        // With it, colours up to 0.8 pass unchanged and brighter ones approach 1.0 without
        // exceeding it: 1.0 comes out as about 0.93. The slope is continuous at 0.8, so no edge
        // shows there.
        d.keywords = {"_CUSTOM_TONEMAP"};
        d.renderQueue = 1000;
        Shader::Create(std::move(d));
    }
    {
        ShaderDesc d;
        d.name = "Hidden/ShadowDepth";
        // Has no properties or keywords because its sources read only the position and two
        // matrices, so materials do not affect it.
        d.passes.push_back({"ShadowCaster", kDepthOnlyVertex, kDepthOnlyFragment, BlendMode::Opaque,
                            CullMode::Back, true, true});
        Shader::Create(std::move(d));
    }
    {
        ShaderDesc d;
        d.name = "Hidden/Blit";
        // The vertex source is left empty here, while the fragment source still relies on v_UV.
        d.passes.push_back({"Copy", "", kBlitFragment, BlendMode::Opaque, CullMode::Off, false, false});
        d.properties = {Tex("_MainTex")};
        Shader::Create(std::move(d));
    }
    {
        ShaderDesc d;
        d.name = "Hidden/Overlay2D";
        // Alpha blending is what turns glyph coverage into soft edges. With culling off, a matrix
        // that flips an axis, and so reverses the winding, does not make the quads vanish.
        d.passes.push_back(
            {"Overlay", kOverlayVertex, kOverlayFragment, BlendMode::Alpha, CullMode::Off, false, false});
        // Starts in image mode; text drawn from a coverage atlas has to set _AlphaOnly above 0.5.
        d.properties = {Tex("_MainTex"), Flt("_AlphaOnly", 0.f)};
        Shader::Create(std::move(d));
    }
}

}  // namespace engine::render::detail
