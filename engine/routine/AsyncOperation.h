#pragma once
#include <functional>
#include <vector>

namespace engine {

// An operation that completes on a later frame (scene loads and unloads, platform requests).
class AsyncOperation {
public:
    bool isDone() const { return _done; }
    float progress() const { return _done ? 1.f : _progress; }
    void SetProgress(float p) { _progress = p; }
    // Marks the operation done and runs its completion callbacks once.
    void Complete();
    void OnCompleted(std::function<void()> callback);

private:
    bool _done = false;
    float _progress = 0.f;
    std::vector<std::function<void()>> _callbacks;
};

}  // namespace engine
