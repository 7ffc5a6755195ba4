/*
 * Queues popups by priority and gives them the screen one at a time. Enqueue places a request in
 * order and calls TryShowNext, which runs the front request's show action with a callback carrying
 * that popup's ticket. A turn ends through a hidden report with the matching ticket, through an
 * action that throws, or through Release, which Update and AbandonCurrentPopup call; after each of
 * these the next request gets its chance. _isShowingPopup and _currentTicket together say whose
 * turn it is.
 */
#include "game/ui/PopupQueueService.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace game {

namespace {
constexpr const char* kTag = "[PopupQueueService] ";
}

PopupQueueService* PopupQueueService::Instance() { return _instance.Get(); }

void PopupQueueService::Awake() {
    if (PopupQueueService* other = _instance.Get(); other && other != this) {
        // Set before the destroy request, so that an Enqueue on this copy is forwarded to the
        // registered service instead of waiting here.
        _duplicate = true;
        engine::Destroy(&gameObject());
        return;
    }
    _instance = this;
    engine::DontDestroyOnLoad(&gameObject());
}

void PopupQueueService::OnDestroy() {
    // A duplicate also passes through here, and it must leave the reference to the registered
    // service alone.
    if (_instance.Get() == this) _instance.Reset();
}

void PopupQueueService::Enqueue(PopupPriority priority, ShowAction showAction) {
    Enqueue(priority, std::move(showAction), nullptr);
}

void PopupQueueService::Enqueue(PopupPriority priority, ShowAction showAction,
                                engine::GameObject* popupObject) {
    if (!showAction) {
        engine::LogWarning(std::string(kTag) + "Ignoring a popup without a show action");
        return;
    }
    if (_duplicate) {
        // This copy is on its way out; the one service keeps the queue.
        if (PopupQueueService* service = Instance(); service && service != this)
            service->Enqueue(priority, std::move(showAction), popupObject);
        return;
    }
    PopupRequest request;
    request.priority = priority;
    request.showAction = std::move(showAction);
    request.popupObject = popupObject;
    // Kept apart from the reference, because a null reference later has to mean that the object
    // went away, not that none was given.
    request.watched = popupObject != nullptr;
    // Stops at the first request with a strictly greater value, so equal priorities keep their
    // order of arrival. With High and Normal waiting, a new High goes between them and a new
    // Normal goes last.
    const auto before = std::find_if(_queue.begin(), _queue.end(), [priority](const PopupRequest& r) {
        return static_cast<std::int32_t>(r.priority) > static_cast<std::int32_t>(priority);
    });
    _queue.insert(before, std::move(request));
    TryShowNext();
}

void PopupQueueService::TryShowNext() {
    for (;;) {
        engine::Log(std::string(kTag) +
                    "Trying to show next popup. Queue length: " + std::to_string(_queue.size()));
        if (_isShowingPopup || _queue.empty()) return;

        // The request leaves the queue and the state is set before the action runs, because the
        // action may report at once and so re-enter TryShowNext through OnPopupHidden.
        PopupRequest request = std::move(_queue.front());
        _queue.erase(_queue.begin());
        const std::uint64_t ticket = _nextTicket++;
        _isShowingPopup = true;
        _currentTicket = ticket;
        _currentObject = request.popupObject;
        _currentWatched = request.watched;
        _shownFrame = engine::Time::FrameCount();
        _shownAt = engine::Time::UnscaledTime();

        // Each report names its popup, so a second or late report cannot end a later popup's turn.
        engine::Ref<PopupQueueService> self(this);
        // Holds a reference instead of a plain pointer, so a report that outlives the service
        // finds null and does nothing.
        HiddenCallback hidden = [self, ticket] {
            if (PopupQueueService* service = self.Get()) service->OnPopupHidden(ticket);
        };
        std::string error;
        try {
            request.showAction(std::move(hidden));
            return;
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown error";
        }
        engine::LogError(std::string(kTag) +
                         "Popup show action threw an exception, skipping to next popup in queue: " + error);
        // The action may have reported before it threw, and a later popup may be showing by now.
        if (!_isShowingPopup || _currentTicket != ticket) return;
        _isShowingPopup = false;
        _currentTicket = 0;
        _currentObject.Reset();
    }
}

void PopupQueueService::OnPopupHidden(std::uint64_t ticket) {
    if (!_isShowingPopup || ticket != _currentTicket) {
        engine::LogWarning(std::string(kTag) +
                           "Ignoring a hidden report from a popup that is no longer showing");
        return;
    }
    _isShowingPopup = false;
    _currentTicket = 0;
    _currentObject.Reset();
    TryShowNext();
}

void PopupQueueService::AbandonCurrentPopup() {
    if (_isShowingPopup) Release("Abandoned the popup that was showing");
}

void PopupQueueService::Release(const char* why) {
    engine::LogWarning(std::string(kTag) + why + "; moving on to the next popup");
    _isShowingPopup = false;
    _currentTicket = 0;
    _currentObject.Reset();
    TryShowNext();
}

void PopupQueueService::Update() {
    if (!_isShowingPopup) return;
    // The check starts one frame after the show, so an object that is not yet active in its first
    // frame does not count as gone.
    if (_currentWatched && engine::Time::FrameCount() > _shownFrame) {
        const engine::GameObject* popup = _currentObject.Get();
        if (!popup || !popup->activeInHierarchy()) {
            Release("The popup's object went away without reporting that it was hidden");
            // Release has ended this turn and may have begun another, so the time check below must
            // not run for it.
            return;
        }
    }
    if (maxShowSeconds > 0.f && engine::Time::UnscaledTime() - _shownAt >= maxShowSeconds)
        Release("The popup did not report that it was hidden in time");
}

}  // namespace game
