/*
 * Holds two directories in function-local statics, each resolved on first use from its environment
 * variable or else from a compile-time default. The setters write through the same references the
 * getters copy from.
 */
#include "engine/core/Paths.h"

#include <cstdlib>

namespace engine {
namespace {

std::filesystem::path& Content() {
    static std::filesystem::path p = [] {
        // A variable set to an empty string counts as unset. This runs once, so later changes to
        // the environment have no effect.
        if (const char* env = std::getenv("KORVANTH_CONTENT"); env && *env) return std::filesystem::path(env);
        return std::filesystem::path(KORVANTH_CONTENT_DIR);
    }();
    return p;
}

std::filesystem::path& Generated() {
    static std::filesystem::path p = [] {
        if (const char* env = std::getenv("KORVANTH_GENERATED"); env && *env)
            return std::filesystem::path(env);
        return std::filesystem::path(KORVANTH_GENERATED_DIR);
    }();
    return p;
}

}  // namespace

std::filesystem::path Paths::ContentDir() { return Content(); }
std::filesystem::path Paths::GeneratedDir() { return Generated(); }
void Paths::SetContentDir(std::filesystem::path dir) { Content() = std::move(dir); }
void Paths::SetGeneratedDir(std::filesystem::path dir) { Generated() = std::move(dir); }

}  // namespace engine
