#pragma once
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class GameObject;
class Scene;
class Text;
enum class LoadSceneMode;
}  // namespace engine

namespace game {

// The on-screen log of a development build: the plain log lines since the last clear, the scene loads and
// changes of the active scene among them. Lives on a root object that survives scene loads. `panel` (the text
// and both buttons) is shown and hidden with `toggleKey`; the log button shows or hides the text alone.
class DebugLoger final : public engine::Component {
public:
    engine::Ref<engine::Text> debugText;
    engine::Ref<engine::Button> _logButton;
    engine::Ref<engine::Button> _clearButton;
    bool diagnosticsSubscribed = false;

    engine::Ref<engine::GameObject> panel;
    engine::KeyCode toggleKey = engine::KeyCode::Backquote;
    // A long session would otherwise keep every line it ever logged, and lay all of it out on every change.
    std::size_t maxKeptLines = 500;

    // The kept lines, oldest first, including those logged on other threads up to now.
    std::vector<std::string> Lines();
    void ToggleText();
    void Clear();

    // "Single" or "Additive", as the load line names the mode.
    static const char* ModeName(engine::LoadSceneMode mode);

    // The scene manager's notifications, each logged as a plain line.
    void OnActiveSceneChanged(engine::Scene* previous, engine::Scene* next);
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void OnLogMessage(const engine::LogRecord& record);
    void Unsubscribe();
    void TakePending();
    void ShowTail();

    engine::LogListenerId _listener = 0;
    std::mutex _pendingMutex;  // the log may arrive from audio and loader threads
    std::vector<std::string> _pending;
    std::deque<std::string> _lines;
    bool _dirty = true;
};

}  // namespace game
