// spritegen: draws one sprite from a JSON description of vector shapes into an anti-aliased RGBA PNG, plus a
// small sidecar JSON with its size and 9-slice borders. Usage: spritegen IN.json OUT.png
//
// Description: {"width": W, "height": H, "border": [left, bottom, right, top] (optional),
//               "supersample": N (optional, default 1), "shapes": [ ... ]}
// Coordinates are pixels with the origin at the top left, y down (as in SVG). Angles are degrees, 0 to the
// right, growing clockwise on screen. Each shape has "fill" and/or "stroke" (+ "strokeWidth"); a colour is
// "#RRGGBB" or "#RRGGBBAA", or {"from": colour, "to": colour, "y0": Y, "y1": Y} for a vertical gradient.
// "erase": true punches the shape out of what is below. Shapes:
//   circle    {"center": [x, y], "radius": r}
//   ring      {"center": [x, y], "radius": r, "width": w, "startAngle": a0, "endAngle": a1}  (round caps)
//   roundrect {"rect": [x, y, w, h], "radius": r}
//   polygon   {"points": [[x, y], ...]}
//   star      {"center": [x, y], "outer": r, "inner": r, "points": n, "rotation": deg, "roundness": px}
//   line      {"from": [x, y], "to": [x, y], "width": w}                                   (round caps)
// A noise texture (clouds, ground detail) has "clouds" or "noise" in place of "shapes": up to four layers,
// one per channel R, G, B, A, each
//   {"cells": n, "octaves": k, "coverage": 0..1, "softness": s, "seed": n, "stretch": [sx, sy]}
// Each layer is fractal noise that tiles across the texture (n lattice cells per side for the first octave),
// cut at `coverage` with a soft edge; the channel holds the layer's density, not a colour.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;
constexpr float kPi = 3.14159265358979f;

struct V2 {
    float x = 0.f, y = 0.f;
};
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float Length(V2 a) { return std::sqrt(Dot(a, a)); }

struct Rgba {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
};

// Colour source for a fill or stroke. Without the gradient flag only "from" counts. With it, y0
// and y1 are image rows, not offsets within the shape, so moving a shape also changes which part
// of the gradient it shows.
struct Paint {
    Rgba from, to;
    float y0 = 0.f, y1 = 0.f;
    bool gradient = false;
    Rgba At(float y) const {
        // Equal y0 and y1 would divide by zero below, so such a gradient falls back to its first
        // colour.
        if (!gradient || y1 == y0) return from;
        // Clamping holds the end colours beyond the range: with y0 = 10 and y1 = 30, y = 15 gives
        // t = 0.25, and y = 50 gives 1.
        const float t = std::clamp((y - y0) / (y1 - y0), 0.f, 1.f);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
};

// Not derived from std::exception, so main needs a separate handler for it.
struct Error {
    std::string message;
};

// Turns a hex colour into channels from 0 to 1; "#FF8000" gives 1, 128/255 = 0.502, 0 and alpha 1.
// The lambda may run only after the length check, as it reads fixed positions.
Rgba ParseHex(const std::string& s) {
    auto hex = [&](std::size_t i) {
        return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f;
    };
    if (s.size() != 7 && s.size() != 9) throw Error{"colour \"" + s + "\" must be #RRGGBB or #RRGGBBAA"};
    if (s[0] != '#') throw Error{"colour \"" + s + "\" must start with #"};
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
}

// Returns nullopt when the key is absent, which callers treat as "do not paint". Anything but a
// string is read as a gradient, and at() throws if one of its four keys is missing.
std::optional<Paint> ParsePaint(const json& shape, const char* key) {
    if (!shape.contains(key)) return std::nullopt;
    const json& v = shape.at(key);
    Paint p;
    if (v.is_string()) {
        p.from = p.to = ParseHex(v.get<std::string>());
    } else {
        p.gradient = true;
        p.from = ParseHex(v.at("from").get<std::string>());
        p.to = ParseHex(v.at("to").get<std::string>());
        p.y0 = v.at("y0").get<float>();
        p.y1 = v.at("y1").get<float>();
    }
    return p;
}

V2 ParseV2(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

float SegmentDistance(V2 p, V2 a, V2 b) {
    const V2 pa = p - a, ba = b - a;
    // h is the position of the nearest point along the segment, clamped to its ends, which is what
    // makes line caps round. The tiny lower bound keeps a segment with a == b from dividing by
    // zero; it then acts as a single point.
    const float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-12f), 0.f, 1.f);
    return Length(pa - ba * h);
}

// Signed distance to a closed polygon: negative inside (even-odd rule).
float PolygonDistance(V2 p, const std::vector<V2>& pts) {
    float d = 1e30f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is covered without
    // repeating the first point in the list.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        d = std::min(d, SegmentDistance(p, pts[j], pts[i]));
        const V2 a = pts[i], b = pts[j];
        // Counts edges crossed by a ray going right from p. Testing one end with > and the other
        // with its negation makes a vertex on the ray count once per pass through it, and
        // guarantees b.y != a.y before the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? -d : d;
}

// A shape as a signed distance function in pixels.
struct Shape {
    // Selects the branch in Distance. ParseShape rejects unknown names, which lets Distance treat
    // whatever is left over as a point list.
    std::string type;
    V2 center, from, to;
    // For a ring, radius is the middle of the band and width its full thickness. start and end are
    // in degrees.
    float radius = 0.f, width = 0.f, start = 0.f, end = 360.f, roundness = 0.f;
    float rx = 0.f, ry = 0.f, rw = 0.f, rh = 0.f;
    // Filled for polygon and star only; a star is expanded to its corners once, at parse time.
    std::vector<V2> points;
    std::optional<Paint> fill, stroke;
    float strokeWidth = 0.f;
    bool erase = false;

    // Negative inside, zero on the outline, positive outside. Coverage relies on the unit being
    // one pixel.
    float Distance(V2 p) const {
        if (type == "circle") return Length(p - center) - radius;
        if (type == "line") return SegmentDistance(p, from, to) - width * 0.5f;
        if (type == "roundrect") {
            const V2 c{rx + rw * 0.5f, ry + rh * 0.5f};
            // The corner radius cannot exceed half the shorter side: a 100 by 40 box with radius
            // 30 uses 20.
            const float r = std::min(radius, std::min(rw, rh) * 0.5f);
            // Symmetry reduces the problem to one quadrant, measured from a box shrunk by r, which
            // is then grown back by r to round the corners. For a 40 by 20 box at the origin with
            // r = 5, p = (43, 10) gives q = (8, -5) and a distance of 8 - 5 = 3.
            const V2 q{std::abs(p.x - c.x) - (rw * 0.5f - r), std::abs(p.y - c.y) - (rh * 0.5f - r)};
            const V2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
            return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - r;
        }
        if (type == "ring") {
            const V2 d = p - center;
            const float sweep = end - start;
            // A full circle has no ends, so the angle test and caps are skipped.
            if (std::abs(sweep) >= 360.f) return std::abs(Length(d) - radius) - width * 0.5f;
            float a = std::atan2(d.y, d.x) * 180.f / kPi;
            // Angle measured from the start of the arc, brought into 0 to 360 because atan2
            // returns -180 to 180 and fmod keeps the sign. With start 270 and a = -45, fmod gives
            // -315, which becomes 45.
            float rel = std::fmod(a - start, 360.f);
            if (rel < 0.f) rel += 360.f;
            if (rel <= sweep) return std::abs(Length(d) - radius) - width * 0.5f;
            auto capAt = [&](float deg) {
                const float r = deg * kPi / 180.f;
                return center + V2{std::cos(r), std::sin(r)} * radius;
            };
            // Outside the sweep the nearest part is one of the two end discs, each width across.
            return std::min(Length(p - capAt(start)), Length(p - capAt(end))) - width * 0.5f;
        }
        // polygon and star
        return PolygonDistance(p, points) - roundness;
    }
};

// Required keys go through at(), which throws when they are missing; optional ones use value()
// with a default.
Shape ParseShape(const json& j) {
    Shape s;
    s.type = j.at("type").get<std::string>();
    s.fill = ParsePaint(j, "fill");
    s.stroke = ParsePaint(j, "stroke");
    // A stroke without a width is 2 pixels wide.
    s.strokeWidth = j.value("strokeWidth", s.stroke ? 2.f : 0.f);
    s.erase = j.value("erase", false);
    if (s.type == "circle") {
        s.center = ParseV2(j.at("center"));
        s.radius = j.at("radius").get<float>();
    } else if (s.type == "ring") {
        s.center = ParseV2(j.at("center"));
        s.radius = j.at("radius").get<float>();
        s.width = j.at("width").get<float>();
        s.start = j.value("startAngle", 0.f);
        s.end = j.value("endAngle", 360.f);
        // A ring with no fill becomes opaque white, even if it has a stroke.
        if (!s.fill) s.fill = Paint{{1.f, 1.f, 1.f, 1.f}, {1.f, 1.f, 1.f, 1.f}, 0.f, 0.f, false};
    } else if (s.type == "roundrect") {
        const json& r = j.at("rect");
        s.rx = r.at(0).get<float>();
        s.ry = r.at(1).get<float>();
        s.rw = r.at(2).get<float>();
        s.rh = r.at(3).get<float>();
        s.radius = j.value("radius", 0.f);
    } else if (s.type == "polygon") {
        for (const json& p : j.at("points")) s.points.push_back(ParseV2(p));
        if (s.points.size() < 3) throw Error{"polygon needs at least 3 points"};
        s.roundness = j.value("roundness", 0.f);
    } else if (s.type == "star") {
        const V2 c = ParseV2(j.at("center"));
        const float outer = j.at("outer").get<float>(), inner = j.at("inner").get<float>();
        const int n = j.value("points", 5);
        const float rot = j.value("rotation", -90.f);
        s.roundness = j.value("roundness", 0.f);
        // Corners alternate between outer and inner radius, 180 / n degrees apart, which is 36 for
        // the default five points. As y grows downwards, the default rotation of -90 puts the
        // first tip at the top.
        for (int i = 0; i < n * 2; ++i) {
            const float r = i % 2 == 0 ? outer : inner;
            const float a = (rot + 180.f * static_cast<float>(i) / static_cast<float>(n)) * kPi / 180.f;
            s.points.push_back(c + V2{std::cos(a), std::sin(a)} * r);
        }
    } else if (s.type == "line") {
        s.from = ParseV2(j.at("from"));
        s.to = ParseV2(j.at("to"));
        s.width = j.at("width").get<float>();
        if (!s.fill) s.fill = Paint{{1.f, 1.f, 1.f, 1.f}, {1.f, 1.f, 1.f, 1.f}, 0.f, 0.f, false};
    } else {
        throw Error{"unknown shape type \"" + s.type + "\""};
    }
    // Applies to erasing shapes too, although their colour is not used. Ring and line have already
    // received a default fill here.
    if (!s.fill && !s.stroke) throw Error{"shape \"" + s.type + "\" has neither fill nor stroke"};
    return s;
}

// Straight-alpha "over".
void Over(Rgba& dst, Rgba src, float coverage) {
    const float a = src.a * coverage;
    // Besides saving work, this keeps outA above zero, so mix cannot divide by zero when both
    // layers are transparent.
    if (a <= 0.f) return;
    const float outA = a + dst.a * (1.f - a);
    // Colours are weighted by alpha and divided back. White at half coverage over opaque black
    // gives 0.5 with alpha 1; over a transparent pixel it keeps pure white with alpha 0.5.
    auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1.f - a)) / outA; };
    dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
}

// Turns distance into a one pixel wide soft edge: 1 at -0.5 or deeper inside, 0.5 on the outline,
// 0 from 0.5 outwards.
float Coverage(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

struct CloudLayer {
    int cells = 4;
    int octaves = 4;
    float coverage = 0.5f;
    float softness = 0.15f;
    std::uint32_t seed = 1;
    float stretchX = 1.f, stretchY = 1.f;
};

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Value noise on a lattice of `period` cells that wraps, so the texture tiles.
float TiledNoise(float x, float y, int periodX, int periodY, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto corner = [&](int cx, int cy) {
        const auto wx = static_cast<std::uint32_t>(((cx % periodX) + periodX) % periodX);
        const auto wy = static_cast<std::uint32_t>(((cy % periodY) + periodY) % periodY);
        return static_cast<float>(Hash(wx, wy, seed) & 0xffffu) / 65535.f;
    };
    const float sx = fx * fx * (3.f - 2.f * fx), sy = fy * fy * (3.f - 2.f * fy);
    const float a = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * sx;
    const float b = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

float CloudDensity(const CloudLayer& l, float u, float v) {
    float sum = 0.f, norm = 0.f, amp = 1.f;
    int cells = l.cells;
    for (int o = 0; o < l.octaves; ++o) {
        // Stretch repeats whole cells only, so the layer still tiles.
        const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(cells) * l.stretchX)));
        const int py = std::max(1, static_cast<int>(std::lround(static_cast<float>(cells) * l.stretchY)));
        sum += amp * TiledNoise(u * static_cast<float>(px), v * static_cast<float>(py), px, py,
                                l.seed + static_cast<std::uint32_t>(o) * 101u);
        norm += amp;
        amp *= 0.5f;
        cells *= 2;
    }
    const float n = sum / norm;
    const float t = std::clamp((n - (1.f - l.coverage) + l.softness) / (2.f * l.softness), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

void DrawClouds(const json& layers, int w, int h, std::vector<unsigned char>& pixels) {
    if (!layers.is_array() || layers.empty() || layers.size() > 4)
        throw Error{"\"clouds\" needs 1..4 layers"};
    std::vector<CloudLayer> ls;
    for (const json& j : layers) {
        CloudLayer l;
        l.cells = std::clamp(j.value("cells", l.cells), 1, 256);
        l.octaves = std::clamp(j.value("octaves", l.octaves), 1, 8);
        l.coverage = std::clamp(j.value("coverage", l.coverage), 0.f, 1.f);
        l.softness = std::clamp(j.value("softness", l.softness), 0.01f, 1.f);
        l.seed = j.value("seed", l.seed);
        if (j.contains("stretch")) {
            l.stretchX = std::clamp(j["stretch"].at(0).get<float>(), 0.125f, 8.f);
            l.stretchY = std::clamp(j["stretch"].at(1).get<float>(), 0.125f, 8.f);
        }
        ls.push_back(l);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            unsigned char* o = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                        static_cast<std::size_t>(x)) *
                                       4];
            for (std::size_t c = 0; c < 4; ++c)
                o[c] = c < ls.size()
                           ? static_cast<unsigned char>(std::lround(CloudDensity(ls[c], u, v) * 255.f))
                           : 0;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: spritegen IN.json OUT.png\n";
        return 2;
    }
    const std::filesystem::path in = argv[1], out = argv[2];
    try {
        std::ifstream file(in);
        if (!file) throw Error{"cannot be read"};
        const json desc = json::parse(file);
        const int w = desc.at("width").get<int>(), h = desc.at("height").get<int>();
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096) throw Error{"width and height must be 1..4096"};
        const int ss = std::clamp(desc.value("supersample", 1), 1, 8);
        std::vector<Shape> shapes;
        const char* noiseKey = desc.contains("clouds") ? "clouds" : "noise";
        const bool clouds = desc.contains(noiseKey);
        if (!clouds)
            for (const json& s : desc.at("shapes")) shapes.push_back(ParseShape(s));

        std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        if (clouds) DrawClouds(desc[noiseKey], w, h, pixels);
        for (int y = 0; y < h && !clouds; ++y) {
            for (int x = 0; x < w; ++x) {
                float acc[4] = {0.f, 0.f, 0.f, 0.f};
                for (int sy = 0; sy < ss; ++sy) {
                    for (int sx = 0; sx < ss; ++sx) {
                        const V2 p{
                            static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / static_cast<float>(ss),
                            static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / static_cast<float>(ss)};
                        Rgba px;
                        for (const Shape& s : shapes) {
                            const float d = s.Distance(p);
                            if (s.erase) {
                                px.a *= 1.f - Coverage(d);
                                continue;
                            }
                            if (s.fill) Over(px, s.fill->At(p.y), Coverage(d));
                            if (s.stroke && s.strokeWidth > 0.f)
                                Over(px, s.stroke->At(p.y), Coverage(std::abs(d) - s.strokeWidth * 0.5f));
                        }
                        // Average premultiplied, so transparent samples do not darken edges.
                        acc[0] += px.r * px.a;
                        acc[1] += px.g * px.a;
                        acc[2] += px.b * px.a;
                        acc[3] += px.a;
                    }
                }
                const float n = static_cast<float>(ss * ss);
                const float a = acc[3] / n;
                unsigned char* o = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                            static_cast<std::size_t>(x)) *
                                           4];
                for (int c = 0; c < 3; ++c)
                    o[c] = static_cast<unsigned char>(
                        std::lround(std::clamp(a > 0.f ? acc[c] / acc[3] : 1.f, 0.f, 1.f) * 255.f));
                o[3] = static_cast<unsigned char>(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
            }
        }
        std::filesystem::create_directories(out.parent_path());
        if (!stbi_write_png(out.string().c_str(), w, h, 4, pixels.data(), w * 4))
            throw Error{"cannot write " + out.string()};
        json meta{
            {"width", w}, {"height", h}, {"border", desc.value("border", std::vector<float>{0, 0, 0, 0})}};
        std::filesystem::path metaPath = out;
        metaPath.replace_extension(".json");
        std::ofstream(metaPath) << meta.dump(2) << "\n";
    } catch (const Error& e) {
        std::cerr << "spritegen: " << in.string() << ": " << e.message << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "spritegen: " << in.string() << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
