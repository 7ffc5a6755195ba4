/*
 * Runs each completion callback once: those registered early when Complete is first called, in
 * order of registration, and later ones immediately.
 */
#include "engine/routine/AsyncOperation.h"

namespace engine {

void AsyncOperation::Complete() {
    if (_done) return;
    _done = true;
    auto callbacks = std::move(_callbacks);
    _callbacks.clear();
    for (auto& cb : callbacks) cb();
}

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (_done) {
        callback();
    } else {
        _callbacks.push_back(std::move(callback));
    }
}

}  // namespace engine
