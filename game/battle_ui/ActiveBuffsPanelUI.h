#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/events/IDisposable.h"
#include "game/types/BuffId.h"
#include "game/ui/IUiFadeTarget.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class BuffCatalog;
struct BuffActivatedEvent;
struct BuffDeActivatedEvent;

// Icons of the active buffs. In the menus every buff with a stored expiry in the future, with a countdown;
// during a mission the buffs captured when it started, without countdowns, for the whole mission.
class ActiveBuffsPanelUI final : public engine::Component, public IUiFadeTarget {
public:
    struct Cell {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> timerText;
    };

    std::shared_ptr<const BuffCatalog> catalog;
    std::vector<Cell> cells;
    engine::Ref<engine::GameObject> panelRoot;
    bool hideWhenEmpty = false;
    engine::Ref<engine::CanvasGroup> _canvasGroup;

    void EnableUI(float durationSeconds) override;
    void DisableUI(float durationSeconds) override;

    // "{0:00}:{1:00}": whole minutes, not wrapped into hours, and seconds; negative counts as 0.
    static std::string FormatCountdown(std::int64_t seconds);

    const std::vector<BuffId>& ShownIds() const { return _shownIds; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void Rebuild(std::int64_t now);
    void OnBuffActivated(const BuffActivatedEvent&);
    void OnBuffDeActivated(const BuffDeActivatedEvent&);
    engine::Routine Fade(bool show, float durationSeconds);
    void StartFade(bool show, float durationSeconds);

    std::vector<BuffId> _allBuffIds;
    std::vector<BuffId> _shownIds;
    std::vector<std::int64_t> _shownExpiry;
    std::vector<std::int64_t> _shownLastRemaining;
    std::shared_ptr<IDisposable> _activatedSubscription;
    std::shared_ptr<IDisposable> _deActivatedSubscription;
    bool _dirty = false;
    engine::RoutineHandle _currentRoutine;
};

}  // namespace game
