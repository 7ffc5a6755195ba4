#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/ui/PopupPriority.h"

namespace game {

// Shows queued popups one at a time: each show action runs when the previous popup reports that it was
// hidden, by priority and then in order of arrival. One service per process; it survives scene loads.
class PopupQueueService final : public engine::Component {
public:
    using HiddenCallback = std::function<void()>;
    // Shows the popup (or decides not to) and calls the callback once the popup is gone; it may call it at
    // once.
    using ShowAction = std::function<void(HiddenCallback)>;

    // Real seconds a shown popup may go without reporting that it was hidden before the queue moves on;
    // 0 or less waits for as long as it takes (the popup, or the object it was enqueued with, decides).
    float maxShowSeconds = 0.f;

    // The service, or null while none has woken.
    static PopupQueueService* Instance();

    void Enqueue(PopupPriority priority, ShowAction showAction);
    // The same, watching the popup's object: should it be destroyed or deactivated while its popup is the one
    // showing, without a hidden report (a scene change took it), the queue counts the popup as hidden.
    void Enqueue(PopupPriority priority, ShowAction showAction, engine::GameObject* popupObject);

    // Gives up on the popup that is showing (it will never report) and shows the next one. Its late hidden
    // report, should it come, is ignored.
    void AbandonCurrentPopup();

    bool IsShowingPopup() const { return _isShowingPopup; }
    int QueueLength() const { return static_cast<int>(_queue.size()); }

private:
    struct PopupRequest {
        PopupPriority priority = PopupPriority::Normal;
        ShowAction showAction;
        engine::Ref<engine::GameObject> popupObject;
        bool watched = false;
    };

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void TryShowNext();
    void OnPopupHidden(std::uint64_t ticket);
    void Release(const char* why);

    std::vector<PopupRequest> _queue;
    bool _isShowingPopup = false;

    // The popup that is showing: its ticket (hidden reports carry it), what to watch, when it began.
    std::uint64_t _currentTicket = 0;
    std::uint64_t _nextTicket = 1;
    engine::Ref<engine::GameObject> _currentObject;
    bool _currentWatched = false;
    std::uint64_t _shownFrame = 0;
    double _shownAt = 0.0;
    bool _duplicate = false;

    static inline engine::Ref<PopupQueueService> _instance;

public:
    static void ResetStatics() { _instance.Reset(); }
};

}  // namespace game
