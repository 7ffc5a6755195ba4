/*
 * Holds one process-wide table of quality levels and works out which pipeline settings apply to
 * the current one. The table is built on first access and replaced whole by Configure, which Reset
 * uses as well. ActivePipeline is where rendering reads the outcome, falling through two further
 * choices when the level has no settings of its own.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::render {

namespace {
struct State {
    std::vector<QualityLevel> levels;
    // A copy of the level names, kept in step with levels so that names() can return a reference.
    std::vector<std::string> names;
    int current = 0;
    bool held = false;
};
State& TheState() {
    static State s = [] {
        State st;
        for (const char* n : {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}) {
            st.levels.push_back(QualityLevel{n, nullptr});
            st.names.emplace_back(n);
        }
        st.current = 2;
        return st;
    }();
    return s;
}
}  // namespace

const std::vector<std::string>& QualitySettings::names() { return TheState().names; }
int QualitySettings::levelCount() { return static_cast<int>(TheState().levels.size()); }
int QualitySettings::GetQualityLevel() { return TheState().current; }

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    (void)applyExpensiveChanges;  // every change applies at the next frame
    if (index < 0 || index >= levelCount()) {
        LogTo(LogLevel::Warning, "render", "QualitySettings: no quality level " + std::to_string(index));
        return;
    }
    TheState().current = index;
}

void QualitySettings::HoldForThisRun(int index) {
    SetQualityLevel(index);
    // An index out of range leaves the level alone and clears the flag: with six levels, 9 holds
    // nothing.
    TheState().held = index >= 0 && index < levelCount();
}

bool QualitySettings::IsHeldForThisRun() { return TheState().held; }

std::shared_ptr<PipelineSettings> QualitySettings::renderPipeline() {
    State& s = TheState();
    if (s.current < 0 || s.current >= levelCount()) return nullptr;
    return s.levels[static_cast<std::size_t>(s.current)].renderPipeline;
}

void QualitySettings::SetRenderPipeline(std::shared_ptr<PipelineSettings> settings) {
    State& s = TheState();
    if (s.current >= 0 && s.current < levelCount())
        s.levels[static_cast<std::size_t>(s.current)].renderPipeline = std::move(settings);
}

void QualitySettings::Configure(std::vector<QualityLevel> levels, int current) {
    State& s = TheState();
    s.levels = std::move(levels);
    s.names.clear();
    for (const auto& l : s.levels) s.names.push_back(l.name);
    // Clamped into the new table: 7 with three levels gives 2. An empty table has no valid index,
    // so -1 makes renderPipeline return null.
    s.current = s.levels.empty() ? -1 : std::clamp(current, 0, levelCount() - 1);
    s.held = false;  // a new table of levels: no held index
}

void QualitySettings::Reset() {
    std::vector<QualityLevel> levels;
    for (const char* n : {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"})
        levels.push_back({n, nullptr});
    Configure(std::move(levels), 2);
    GraphicsSettings::defaultRenderPipeline.reset();
}

std::shared_ptr<PipelineSettings> GraphicsSettings::ActivePipeline() {
    // One object for the whole run, so callers that compare pointers see no change between frames.
    static const auto builtin = [] {
        auto p = std::make_shared<PipelineSettings>();
        p->name = "Built-in";
        return p;
    }();
    if (auto p = QualitySettings::renderPipeline()) return p;
    if (defaultRenderPipeline) return defaultRenderPipeline;
    return builtin;
}

}  // namespace engine::render
