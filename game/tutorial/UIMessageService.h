#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Rect.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class SoundEvent;

// The tutorial's hint box: a message fades in, types out with a short scramble on each new letter and a
// block cursor, the cursor blinks and the box may hide itself. One for the process, one message at a time.
class UIMessageService final : public engine::Component {
public:
    static constexpr const char* CursorChar = "\xE2\x96\x88";  // U+2588

    static UIMessageService* Instance() { return _instance.Get(); }

    engine::Ref<engine::RectTransform> _messageContainer;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::Text> _messageText;
    float _fadeInDuration = 0.4f;
    bool _typewriterEnabled = true;
    float _charRevealDelay = 0.045f;
    float _cursorBlinkPeriod = 0.56f;
    int _cursorBlinkCycles = 2;
    int _cursorSizePercent = 65;
    float _cursorVerticalOffsetEm = 0.22f;
    bool _scrambleEnabled = true;
    float _scrambleDuration = 0.12f;
    std::string _scrambleCharset = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::shared_ptr<const SoundEvent> titleTypingLoop;

    void Show(const std::string& text, bool autohide, float duration, float hideFadeTime);
    void Hide(float hideFadeTime);
    void StopAll();
    // Where the box stands: "top" (centre, under the top bar) or "bottomLeft" (clear of the right thumb's
    // buttons); anything else keeps the place.
    void PlaceAt(const std::string& where);
    // Moves the box off `screenRect` (what a stage highlights, with its finger): the place set by PlaceAt
    // when it is clear, else the first clear one of the screen's corners and top centre, else the one that
    // covers least of it.
    void KeepClearOf(const engine::Rect& screenRect);
    // The box's rect on the screen, in pixels.
    engine::Rect ScreenRect() const;

    bool Visible() const;
    float Alpha() const;
    const std::string& Message() const { return _message; }
    bool Typing() const { return _typingLoopHandle != 0 || _typingNow; }
    std::string CursorText() const;
    static void ResetStatics() { _instance = nullptr; }

private:
    void Awake() override;
    void OnDestroy() override;
    engine::Routine ShowRoutine(bool autohide, float duration, float hideFadeTime);
    engine::Routine Typewriter();
    engine::Routine CursorBlink(std::size_t keep);
    engine::Routine AutoHide(float duration, float hideFadeTime);
    engine::Routine FadeOut(float hideFadeTime);
    void StopTypingLoop();
    void StopRoutines();

    static inline engine::Ref<UIMessageService> _instance;
    std::string _message;
    std::vector<std::string> _glyphs;  // the message split into characters (UTF-8)
    engine::RoutineHandle _animRoutine{}, _hideRoutine{};
    bool _animRunning = false, _hideRunning = false;
    int _typingLoopHandle = 0;
    bool _typingNow = false;
    std::string _lineBuilder;
    std::string _placement = "top";
};

}  // namespace game
