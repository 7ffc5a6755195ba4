/*
 * Gathers Info log records from any thread and shows the newest of them in a text. OnLogMessage
 * only queues finished lines in _pending under the mutex; TakePending moves them to _lines, trims
 * the oldest and marks the view dirty, and ShowTail lays the text out again. _lines and _dirty
 * have no lock, so everything except OnLogMessage must stay on one thread. The listener and event
 * subscriptions are added and removed as one set, tracked by diagnosticsSubscribed.
 */
#include "game/devtools/DebugLoger.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// At most this many of the newest lines are tried when fitting the tail into the text's rect.
constexpr std::size_t kTailCandidates = 60;

}  // namespace

const char* DebugLoger::ModeName(engine::LoadSceneMode mode) {
    return mode == engine::LoadSceneMode::Additive ? "Additive" : "Single";
}

void DebugLoger::Awake() {
    // The topmost parent is the one kept across scene loads, so everything under it survives
    // together with this overlay.
    engine::Transform* root = &transform();
    while (root->parent()) root = root->parent();
    engine::DontDestroyOnLoad(&root->gameObject());
}

void DebugLoger::OnEnable() {
    // A second call must not register the listener again: each line would then be shown twice, and
    // the first listener's id would be lost.
    if (diagnosticsSubscribed) return;
    _listener = engine::AddLogListener([this](const engine::LogRecord& r) { OnLogMessage(r); });
    engine::SceneManager::activeSceneChanged += {this, &DebugLoger::OnActiveSceneChanged};
    engine::SceneManager::sceneLoaded += {this, &DebugLoger::OnSceneLoaded};
    if (engine::Button* b = _logButton.Get()) b->onClick += {this, &DebugLoger::ToggleText};
    if (engine::Button* b = _clearButton.Get()) b->onClick += {this, &DebugLoger::Clear};
    diagnosticsSubscribed = true;
}

void DebugLoger::OnDisable() { Unsubscribe(); }

// A destroyed overlay must not be left in the log's listeners, disabled or not.
void DebugLoger::OnDestroy() { Unsubscribe(); }

void DebugLoger::Unsubscribe() {
    // Both OnDisable and OnDestroy come here; the flag makes the second call do nothing.
    if (!diagnosticsSubscribed) return;
    engine::RemoveLogListener(_listener);
    _listener = 0;
    engine::SceneManager::activeSceneChanged -= {this, &DebugLoger::OnActiveSceneChanged};
    engine::SceneManager::sceneLoaded -= {this, &DebugLoger::OnSceneLoaded};
    // Only what this overlay added: other listeners of the buttons stay.
    if (engine::Button* b = _logButton.Get()) b->onClick -= {this, &DebugLoger::ToggleText};
    if (engine::Button* b = _clearButton.Get()) b->onClick -= {this, &DebugLoger::Clear};
    diagnosticsSubscribed = false;
}

void DebugLoger::OnLogMessage(const engine::LogRecord& r) {
    // Warnings and errors are left out, as is every other level.
    if (r.level != engine::LogLevel::Info) return;
    std::string line;
    // The 8 is the fixed text around channel and message: one character for the opening bracket
    // and seven for the part between them.
    line.reserve(r.channel.size() + r.message.size() + 8);
    line.append("[").append(r.channel).append("] Log: ").append(r.message);
    // Taken only once the line is built, so logging threads hold each other up just for the push.
    std::lock_guard lock(_pendingMutex);
    _pending.push_back(std::move(line));
}

void DebugLoger::OnActiveSceneChanged(engine::Scene* previous, engine::Scene* next) {
    // Goes through the ordinary log and so comes back by way of the listener instead of being
    // added to _lines here. A missing scene is written as an empty name.
    engine::Log("[Bootstrap] Active scene changed: '" + (previous ? previous->name() : std::string()) +
                "' -> '" + (next ? next->name() : std::string()) + "'");
}

void DebugLoger::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode) {
    engine::Log("[Bootstrap] Scene loaded event: '" + scene.name() + "' mode:" + ModeName(mode));
}

void DebugLoger::TakePending() {
    std::vector<std::string> taken;
    {
        std::lock_guard lock(_pendingMutex);
        // The swap empties the queue in one short step; the lines are then moved without holding
        // up threads that log meanwhile.
        taken.swap(_pending);
    }
    if (taken.empty()) return;
    for (std::string& line : taken) _lines.push_back(std::move(line));
    // A limit of 0 is treated as 1, so the newest line is still kept.
    const std::size_t keep = maxKeptLines > 0 ? maxKeptLines : 1;
    while (_lines.size() > keep) _lines.pop_front();
    _dirty = true;
}

std::vector<std::string> DebugLoger::Lines() {
    // Taking the lines here also sets _dirty, so a caller reading them does not stop them from
    // being shown at the next Update.
    TakePending();
    return {_lines.begin(), _lines.end()};
}

void DebugLoger::ToggleText() {
    if (engine::Text* text = debugText.Get()) {
        engine::GameObject& go = text->gameObject();
        go.SetActive(!go.activeSelf());
        _dirty = true;
    }
}

void DebugLoger::Clear() {
    // Lines still queued are taken first so that they are cleared too; otherwise they would turn
    // up again at the next Update.
    TakePending();
    _lines.clear();
    _dirty = true;
    ShowTail();
}

void DebugLoger::Update() {
    // KeyCode::Count stands for no toggle key.
    if (toggleKey != engine::KeyCode::Count && engine::Input::GetKeyDown(toggleKey))
        if (engine::GameObject* p = panel.Get()) {
            p->SetActive(!p->activeSelf());
            _dirty = true;
        }
    TakePending();
    if (_dirty) ShowTail();
}

// The newest lines that fit the text's rect, so the last thing logged is always in sight.
void DebugLoger::ShowTail() {
    engine::Text* text = debugText.Get();
    // Leaves _dirty set while the text is hidden, so lines logged meanwhile are laid out once it
    // is visible again.
    if (!text || !text->gameObject().activeInHierarchy()) return;
    _dirty = false;
    const engine::Rect rect = engine::RectTransform::Ensure(text->gameObject()).rect();
    std::string shown;
    std::size_t taken = 0;
    // Walks from the newest line back, putting each older one in front, and stops at the first
    // that makes the text too tall. In a rect 100 high with lines of 30, three fit at 90 and the
    // fourth would need 120. The newest line is taken without measuring, even if it is too tall
    // alone, and a rect without height limits nothing but the line count.
    for (auto it = _lines.rbegin(); it != _lines.rend() && taken < kTailCandidates; ++it, ++taken) {
        std::string candidate = shown.empty() ? *it : *it + "\n" + shown;
        if (!shown.empty() && rect.height > 0.f &&
            text->GetPreferredValues(candidate, rect.width).y > rect.height)
            break;
        shown = std::move(candidate);
    }
    text->SetText(std::move(shown));
}

}  // namespace game
