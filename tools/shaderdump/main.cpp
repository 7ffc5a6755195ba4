// shaderdump OUT_DIR: writes every stage source the renderer assembles (each registered shader, each pass,
// each keyword variant) as the GL device compiles it, once per dialect: OUT_DIR/glsl330/ and
// OUT_DIR/essl300/, a NAME.vert and NAME.frag per variant, and OUT_DIR/variants.txt with one NAME a line. A
// development aid: the shader check (tests/shaders) validates the files with glslangValidator.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/GLDevice.h"
#include "engine/render/Shader.h"

namespace {

namespace fs = std::filesystem;
using engine::render::GLDevice;
using engine::render::Shader;

// "Korvanth/Lit" pass "Forward" with _FOG_OFF -> "Korvanth_Lit.Forward._FOG_OFF"; no keyword: "-".
std::string VariantName(const Shader& shader, int pass, std::uint64_t mask) {
    std::string name = shader.name() + "." + shader.pass(pass).name + ".";
    std::string keywords;
    for (std::size_t i = 0; i < shader.keywords().size(); ++i) {
        if (mask & (std::uint64_t{1} << i)) keywords += (keywords.empty() ? "" : "+") + shader.keywords()[i];
    }
    name += keywords.empty() ? "-" : keywords;
    for (char& c : name) {
        if (c == '/' || c == ' ') c = '_';
    }
    return name;
}

bool Write(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "shaderdump: could not write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: shaderdump OUT_DIR\n", stderr);
        return 2;
    }
    const fs::path out = argv[1];
    const struct {
        const char* folder;
        bool es;
    } dialects[] = {{"glsl330", false}, {"essl300", true}};
    std::error_code ec;
    for (const auto& d : dialects) {
        if (!fs::create_directories(out / d.folder, ec) && ec) {
            std::fprintf(stderr, "shaderdump: could not make %s: %s\n", (out / d.folder).string().c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    std::string list;
    int variants = 0;
    for (const std::string& shaderName : Shader::RegisteredNames()) {
        const auto shader = Shader::Find(shaderName);
        // Shaders keep at most 64 keywords; a mask per combination is only practical for a handful.
        if (shader->keywords().size() > 16) {
            std::fprintf(stderr, "shaderdump: %s has %zu keywords, too many to write every variant\n",
                         shaderName.c_str(), shader->keywords().size());
            return 1;
        }
        const std::uint64_t masks = std::uint64_t{1} << shader->keywords().size();
        // The quality keywords are global and exactly one is on: a mask with two of them never draws.
        std::uint64_t qualityBits = 0;
        for (std::size_t i = 0; i < shader->keywords().size(); ++i) {
            const std::string& k = shader->keywords()[i];
            if (k.size() > 8 && k.compare(k.size() - 8, 8, "_QUALITY") == 0)
                qualityBits |= std::uint64_t{1} << i;
        }
        for (int pass = 0; pass < shader->passCount(); ++pass) {
            // A keyword the pass's sources never name cannot change them: its variants repeat the ones
            // without it.
            const Shader::StageSources plain = shader->AssembleStages(pass, 0);
            std::uint64_t named = 0;
            for (std::size_t i = 0; i < shader->keywords().size(); ++i) {
                const std::string& k = shader->keywords()[i];
                if (plain.vertex.find(k) != std::string::npos || plain.fragment.find(k) != std::string::npos)
                    named |= std::uint64_t{1} << i;
            }
            for (std::uint64_t mask = 0; mask < masks; ++mask) {
                const std::uint64_t quality = mask & qualityBits;
                if (quality & (quality - 1)) continue;
                if (mask & ~named) continue;
                const std::string name = VariantName(*shader, pass, mask);
                const Shader::StageSources stages = shader->AssembleStages(pass, mask);
                for (const auto& d : dialects) {
                    const std::string header = GLDevice::StageHeader(d.es);
                    if (!Write(out / d.folder / (name + ".vert"), header + stages.vertex) ||
                        !Write(out / d.folder / (name + ".frag"), header + stages.fragment))
                        return 1;
                }
                list += name + "\n";
                ++variants;
            }
        }
    }
    if (!Write(out / "variants.txt", list)) return 1;
    std::printf("shaderdump: %d variants in %s\n", variants, out.string().c_str());
    return 0;
}
