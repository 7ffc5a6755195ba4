// Bullet allocates its broadphase tree nodes, contact manifolds and pair entries as objects come and go and
// as proxies move between the tree's stages, every frame of a busy battle. Its small blocks are handed out
// from free lists kept by size, so a steady frame reuses what earlier frames freed instead of calling
// malloc. Larger blocks go straight to malloc. The hooks are set before main, ahead of any Bullet
// allocation, so every block Bullet frees came from here.
#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANTH_BULLET_POOL_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVANTH_BULLET_POOL_OFF 1
#endif

namespace engine::detail {
namespace {

#ifndef KORVANTH_BULLET_POOL_OFF
constexpr std::size_t kHeader = 16;  // keeps the block's own alignment at malloc's 16 bytes
constexpr std::size_t kClassBytes = 32;
constexpr std::size_t kClasses = 16;  // pooled up to 512 bytes with the header
constexpr std::uint32_t kUnpooled = ~0u;

struct FreeBlock {
    FreeBlock* next;
};

// Per thread, so no lock: a block freed on another thread joins that thread's list.
thread_local FreeBlock* t_free[kClasses] = {};

void* Allocate(std::size_t size) {
    const std::size_t total = size + kHeader;
    const std::size_t cls = (total + kClassBytes - 1) / kClassBytes - 1;
    void* raw;
    std::uint32_t tag;
    if (cls < kClasses) {
        tag = static_cast<std::uint32_t>(cls);
        if (FreeBlock* b = t_free[cls]) {
            t_free[cls] = b->next;
            raw = b;
        } else {
            raw = std::malloc((cls + 1) * kClassBytes);
        }
    } else {
        tag = kUnpooled;
        raw = std::malloc(total);
    }
    if (!raw) return nullptr;
    *static_cast<std::uint32_t*>(raw) = tag;
    return static_cast<unsigned char*>(raw) + kHeader;
}

void Free(void* p) {
    if (!p) return;
    void* raw = static_cast<unsigned char*>(p) - kHeader;
    const std::uint32_t tag = *static_cast<std::uint32_t*>(raw);
    if (tag == kUnpooled) {
        std::free(raw);
        return;
    }
    auto* b = static_cast<FreeBlock*>(raw);
    b->next = t_free[tag];
    t_free[tag] = b;
}

#endif

bool Install() {
#ifndef KORVANTH_BULLET_POOL_OFF
    btAlignedAllocSetCustom(Allocate, Free);
    return true;
#else
    return false;  // address sanitizer builds keep Bullet on malloc, so a use after free is still seen
#endif
}

const bool g_installed = Install();

}  // namespace

bool BulletMemoryPooled() { return g_installed; }

}  // namespace engine::detail
