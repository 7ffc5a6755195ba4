#pragma once
// Heap allocations for the benchmarks that report them (and the test that guards a steady frame). Include
// this in exactly one source file of a program: it takes the C library's malloc family over (glibc's
// __libc_* entry points underneath), so every allocation counts once, whether it came from operator new,
// Bullet's aligned allocator, the driver or a C library; the global operator new and delete go through it.
// A program without Google Benchmark defines KORVANTH_ALLOC_COUNTER_NO_BENCHMARK first.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#ifndef KORVANTH_ALLOC_COUNTER_NO_BENCHMARK
#include <benchmark/benchmark.h>
#endif

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string_view>

namespace bench_support {
namespace detail {
// Only the thread that opened a CountedAllocations counts: audio, loader and driver threads allocate on their
// own. KORVANTH_ALLOC_TRACE=1 writes to stderr the stack of every allocation of the first scope that counts
// any; KORVANTH_ALLOC_TRACE=all keeps writing for every scope, to see which allocations repeat.
inline thread_local int t_depth = 0;
inline thread_local long long t_count = 0;
inline thread_local bool t_tracing = false;
inline const char* const g_traceMode = std::getenv("KORVANTH_ALLOC_TRACE");
inline bool g_trace = g_traceMode != nullptr;
inline const bool g_traceAll = g_traceMode != nullptr && std::string_view(g_traceMode) == "all";

inline void Note() {
    if (t_depth == 0) return;
    ++t_count;
    if (g_trace && !t_tracing) {
        // backtrace_symbols_fd writes without allocating; symbolise the offsets with addr2line.
        t_tracing = true;
        void* frames[24];
        const int depth = backtrace(frames, 24);
        constexpr char kMark[] = "allocation:\n";
        (void)!write(2, kMark, sizeof kMark - 1);
        backtrace_symbols_fd(frames, depth, 2);
        t_tracing = false;
    }
}
}  // namespace detail

// Counts the calling thread's allocations while it lives.
class CountedAllocations {
public:
    CountedAllocations() : _start(detail::t_count) { ++detail::t_depth; }
    ~CountedAllocations() {
        --detail::t_depth;
        if (Count() > 0 && !detail::g_traceAll) detail::g_trace = false;  // one scope's stacks are enough
    }
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

    long long Count() const { return detail::t_count - _start; }
#ifndef KORVANTH_ALLOC_COUNTER_NO_BENCHMARK
    double PerIteration(const benchmark::State& state) const {
        return static_cast<double>(Count()) /
               static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    }
#endif

private:
    long long _start;
};

}  // namespace bench_support

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t n) {
    bench_support::detail::Note();
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
    bench_support::detail::Note();
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
    bench_support::detail::Note();
    return __libc_realloc(p, n);
}
void* memalign(std::size_t align, std::size_t n) {
    bench_support::detail::Note();
    return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) { return memalign(align, n); }
int posix_memalign(void** out, std::size_t align, std::size_t n) {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    void* p = memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

void* operator new(std::size_t n) {
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
// The nothrow forms too (std::stable_sort's buffer comes from one): left to the library, they would hand out
// memory that the replaced deletes below free with another allocator.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
