#pragma once
#include <functional>

namespace engine {

// Work handed back to the main thread by platform threads; the frame loop runs it once per frame, after
// input.
class MainThread {
public:
    static void Post(std::function<void()> work);  // any thread
    static void Drain();                           // main thread
    static void Clear();
};

}  // namespace engine
