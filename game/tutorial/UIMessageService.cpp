/*
 * Shows one hint message at a time in a box that fades in, types its text, blinks a cursor and may
 * fade out by itself. Show starts ShowRoutine, which runs Typewriter and CursorBlink in turn and
 * can leave AutoHide waiting; AutoHide and Hide both end in FadeOut. The fades share the
 * _animRoutine slot and the wait has _hideRoutine, each with a running flag, so a new Show or Hide
 * first cancels what is under way through StopAll. Placement is separate: PlaceAt records the
 * wanted place, and KeepClearOf may move the box elsewhere without changing that record.
 */
#include "game/tutorial/UIMessageService.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/GameAudio.h"
#include "game/audio/SoundEvent.h"

namespace game {
namespace {

// Cuts by the length that each lead byte announces, so a Cyrillic letter (two bytes) stays in one
// piece and is never typed out by halves. A stray continuation byte counts as a piece of one byte,
// and a sequence cut short at the end is clamped to what is left. No piece is empty, and joined in
// order they give the text back.
std::vector<std::string> SplitUtf8(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80           ? 1
                              : (c >> 5) == 0x6  ? 2
                              : (c >> 4) == 0xE  ? 3
                              : (c >> 3) == 0x1E ? 4
                                                 : 1;
        out.push_back(text.substr(i, std::min(n, text.size() - i)));
        i += n;
    }
    return out;
}

// Letters and digits scramble; spaces and punctuation never do.
bool Scrambles(const std::string& glyph) {
    if (glyph.size() > 1) {
        // Cyrillic letters (U+0400..U+04FF) scramble; other non-ASCII marks (quotes, dashes) do not.
        const auto lead = static_cast<unsigned char>(glyph[0]);
        // These four lead bytes span the whole block: U+0400 is encoded as D0 80 and U+04FF as D3
        // BF.
        return lead == 0xD0 || lead == 0xD1 || lead == 0xD2 || lead == 0xD3;
    }
    const char c = glyph[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Its own little generator: the hint's letters must not shift the battle's random sequence.
std::uint32_t NextScramble() {
    // A xorshift step turns zero into zero for good, so the seed must not be zero. The state is
    // static and runs on from one message to the next.
    static std::uint32_t state = 2463534242u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

void UIMessageService::Awake() {
    // A second instance destroys itself before it touches anything shared; OnDestroy then sees
    // that _instance is another object and leaves it set.
    if (_instance.Get() && _instance.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    _instance = this;
    engine::DontDestroyOnLoad(&gameObject());
    if (engine::CanvasGroup* group = _canvasGroup.Get()) group->alpha = 0.f;
    if (engine::RectTransform* box = _messageContainer.Get()) box->gameObject().SetActive(false);
    if (engine::Text* text = _messageText.Get()) {
        text->richText = true;
        text->raycastTarget = false;
    }
    _lineBuilder.reserve(256);
}

void UIMessageService::OnDestroy() {
    StopTypingLoop();
    if (_instance.Get() == this) _instance = nullptr;
}

// Tells whether the box is active, not whether it can be seen: it is already true at the start of
// the fade in, when alpha is near 0, and stays true until FadeOut ends.
bool UIMessageService::Visible() const {
    const engine::RectTransform* box = _messageContainer.Get();
    return box && box->gameObject().activeSelf();
}

float UIMessageService::Alpha() const {
    const engine::CanvasGroup* group = _canvasGroup.Get();
    return group ? group->alpha : 0.f;
}

std::string UIMessageService::CursorText() const {
    std::string cursor = CursorChar;
    // The size tag goes on first and the offset tag around it. A size of 100 or more and an offset
    // of practically zero add no tag.
    if (_cursorSizePercent < 100)
        cursor = "<size=" + std::to_string(_cursorSizePercent) + "%>" + cursor + "</size>";
    if (std::fabs(_cursorVerticalOffsetEm) > 0.0001f) {
        char offset[32];
        std::snprintf(offset, sizeof offset, "%g", static_cast<double>(_cursorVerticalOffsetEm));
        cursor = std::string("<voffset=") + offset + "em>" + cursor + "</voffset>";
    }
    return cursor;
}

namespace {

// One corner serves as both anchors and pivot, so the position is the inset of the box's own
// corner from the same corner of its parent. For "topRight" the box's top right corner stands 36
// to the left of the parent's and 118 below it, whatever the box's size.
struct Placement {
    const char* name;
    engine::Vec2 corner;  // anchor and pivot
    engine::Vec2 position;
};
// "top" clears the allies' bar and the compass; the bottom ones clear the fire buttons' row height.
constexpr Placement kPlacements[] = {
    {"top", {0.5f, 1.f}, {0.f, -118.f}},        {"bottomLeft", {0.f, 0.f}, {36.f, 28.f}},
    {"bottomRight", {1.f, 0.f}, {-36.f, 28.f}}, {"topLeft", {0.f, 1.f}, {36.f, -118.f}},
    {"topRight", {1.f, 1.f}, {-36.f, -118.f}},
};

const Placement* FindPlacement(const std::string& name) {
    for (const Placement& p : kPlacements)
        if (name == p.name) return &p;
    return nullptr;
}

void Apply(engine::RectTransform& box, const Placement& p) {
    box.SetAnchors(p.corner, p.corner);
    box.SetPivot(p.corner);
    box.SetAnchoredPosition(p.position);
}

// Gives the shared area, and 0 for rects that only touch. Both sides must be tested before
// multiplying, since two negative sides would give a positive product.
float Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
    return w > 0.f && h > 0.f ? w * h : 0.f;
}

}  // namespace

void UIMessageService::PlaceAt(const std::string& where) {
    engine::RectTransform* box = _messageContainer.Get();
    const Placement* p = FindPlacement(where);
    // An unknown name, or a missing box, leaves both the box and the recorded place as they were.
    if (!box || !p) return;
    _placement = where;
    Apply(*box, *p);
}

engine::Rect UIMessageService::ScreenRect() const {
    const engine::RectTransform* box = _messageContainer.Get();
    if (!box) return {};
    const engine::Rect r = box->rect();
    const engine::Vec2 a = box->LocalToScreen(r.min());
    const engine::Vec2 b = box->LocalToScreen(r.max());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Tries the places on the real box, since its screen rect is known only once it stands there. The
// recorded place goes first, then the others in table order: with "bottomRight" recorded, the
// order is bottomRight, top, bottomLeft, topLeft, topRight. _placement is not written, so the next
// call starts from the wanted place again.
void UIMessageService::KeepClearOf(const engine::Rect& screenRect) {
    engine::RectTransform* box = _messageContainer.Get();
    if (!box) return;
    const Placement* preferred = FindPlacement(_placement);
    std::vector<const Placement*> order;
    if (preferred) order.push_back(preferred);
    for (const Placement& p : kPlacements)
        if (&p != preferred) order.push_back(&p);
    const Placement* best = nullptr;
    float least = 0.f;
    for (const Placement* p : order) {
        Apply(*box, *p);
        const float covered = Overlap(ScreenRect(), screenRect);
        // The strict comparison lets the earlier place win a tie, which favours the recorded one.
        if (!best || covered < least) {
            best = p;
            least = covered;
        }
        if (covered <= 0.f) break;
    }
    // The loop leaves the box at the last place tried, which need not be the best, so the best is
    // applied again.
    if (best) Apply(*box, *best);
}

void UIMessageService::StopTypingLoop() {
    // Handle 0 means that no loop is playing, which makes repeated calls harmless to the audio
    // side.
    if (_typingLoopHandle != 0) GameAudio::StopLoop(_typingLoopHandle);
    _typingLoopHandle = 0;
    _typingNow = false;
}

void UIMessageService::StopRoutines() {
    if (_animRunning) StopRoutine(_animRoutine);
    if (_hideRunning) StopRoutine(_hideRoutine);
    _animRunning = _hideRunning = false;
}

// Stops the routines and the sound but leaves text, alpha and the box's active state as they are;
// Show and Hide go on from there.
void UIMessageService::StopAll() {
    StopRoutines();
    StopTypingLoop();
}

void UIMessageService::Show(const std::string& text, bool autohide, float duration, float hideFadeTime) {
    // An empty text is ignored, and a message already on show carries on.
    if (text.empty()) return;
    StopAll();
    _message = text;
    _glyphs = SplitUtf8(text);
    if (engine::Text* label = _messageText.Get()) label->text.clear();
    if (engine::RectTransform* box = _messageContainer.Get()) box->gameObject().SetActive(true);
    // The flag goes up before the start, so that a routine which ended at once would not have its
    // own clearing of the flag overwritten.
    _animRunning = true;
    _animRoutine = StartRoutine(ShowRoutine(autohide, duration, hideFadeTime));
}

void UIMessageService::Hide(float hideFadeTime) {
    StopAll();
    _animRunning = true;
    _animRoutine = StartRoutine(FadeOut(hideFadeTime));
}

// Runs fade, typing and blinking one after another, so an autohide duration counts from the end of
// the blinking and not from Show. The fade sets alpha from near 0 even if an earlier message was
// still visible.
engine::Routine UIMessageService::ShowRoutine(bool autohide, float duration, float hideFadeTime) {
    if (_typewriterEnabled) {
        if (titleTypingLoop) {
            StopTypingLoop();
            _typingLoopHandle = GameAudio::PlayLoop(titleTypingLoop.get(), this);
        }
        // Must follow the StopTypingLoop above, which clears this flag. It keeps Typing() true
        // when there is no sound to play.
        _typingNow = true;
    } else if (engine::Text* label = _messageText.Get()) {
        label->text = _message;
    }
    const float d = std::max(0.001f, _fadeInDuration);
    for (float t = 0.f;;) {
        t += engine::Time::DeltaTime() / d;
        engine::CanvasGroup* group = _canvasGroup.Get();
        if (t >= 1.f) {
            if (group) group->alpha = 1.f;
            break;
        }
        if (group) group->alpha = std::clamp(t, 0.f, 1.f);
        co_await engine::NextFrame();
    }
    if (_typewriterEnabled) co_await Typewriter();
    if (autohide) {
        _hideRunning = true;
        _hideRoutine = StartRoutine(AutoHide(duration, hideFadeTime));
    }
    _animRunning = false;
}

// Reveals characters by an unscaled clock, so the pace depends on neither the frame rate nor the
// time scale. Each revealed letter shows random characters for _scrambleDuration; with a delay of
// 0.045 and a scramble of 0.12, about the last three characters are in that state at once.
engine::Routine UIMessageService::Typewriter() {
    const std::size_t n = _glyphs.size();
    std::vector<double> appeared(n, -1.0);
    const double delay = std::max(0.001f, _charRevealDelay);
    const double scramble = std::max(0.f, _scrambleDuration);
    std::size_t revealed = 0;
    const std::string cursor = CursorText();
    engine::Text* label = _messageText.Get();
    if (label) label->text = cursor;
    double due = engine::Time::UnscaledTime() + delay;
    for (;;) {
        const double now = engine::Time::UnscaledTime();
        bool stillScrambling = false;
        if (_scrambleEnabled && scramble > 0.0)
            for (std::size_t i = 0; i < revealed; ++i)
                if (Scrambles(_glyphs[i]) && now - appeared[i] < scramble) stillScrambling = true;
        // Typing ends only when the last letters have settled too; the full message is then
        // written once with the cursor, and the sound stops before the blinking.
        if (revealed == n && !stillScrambling) {
            if ((label = _messageText.Get())) label->text = _message + cursor;
            StopTypingLoop();
            co_await CursorBlink(n);
            if ((label = _messageText.Get())) label->text = _message;
            co_return;
        }
        bool revealedNow = false;
        // Adding the delay to `due`, not to `now`, lets a slow frame catch up: with a delay of
        // 0.045 and 0.1 seconds gone, two characters appear and the third falls due at 0.135.
        while (revealed < n && now >= due) {
            appeared[revealed++] = now;
            due += delay;
            revealedNow = true;
        }
        label = _messageText.Get();
        // With scrambling on, the line is rebuilt every frame because the random letters change;
        // otherwise only when a character was added.
        if (label && _scrambleEnabled && scramble > 0.0) {
            _lineBuilder.clear();
            for (std::size_t i = 0; i < revealed; ++i) {
                if (Scrambles(_glyphs[i]) && now - appeared[i] < scramble) {
                    const std::size_t k = _scrambleCharset.size();
                    // Picks a single byte, so the charset must hold ASCII characters only. An
                    // empty charset falls back to codes 33 to 126, the printable ones without the
                    // space.
                    _lineBuilder += k ? _scrambleCharset[NextScramble() % k]
                                      : static_cast<char>(33 + NextScramble() % 94);
                } else {
                    _lineBuilder += _glyphs[i];
                }
            }
            _lineBuilder += cursor;
            label->text = _lineBuilder;
        } else if (label && revealedNow) {
            _lineBuilder.clear();
            for (std::size_t i = 0; i < revealed; ++i) _lineBuilder += _glyphs[i];
            _lineBuilder += cursor;
            label->text = _lineBuilder;
        }
        co_await engine::NextFrame();
    }
}

engine::Routine UIMessageService::CursorBlink(std::size_t) {
    if (!_messageText.Get() || _cursorBlinkCycles <= 0 || _cursorBlinkPeriod <= 0.f) co_return;
    // Each cycle is one half with the cursor and one without: a period of 0.56 and 2 cycles give
    // four steps of 0.28 seconds. The floor of 0.05 keeps a tiny period from flickering.
    const double half = std::max(0.05, static_cast<double>(_cursorBlinkPeriod) * 0.5);
    const std::string on = _message + CursorText();
    for (int h = 0; h < 2 * _cursorBlinkCycles; ++h) {
        engine::Text* label = _messageText.Get();
        if (!label || !label->gameObject().activeInHierarchy()) break;
        label->text = (h % 2 == 0) ? on : _message;
        co_await engine::RealSeconds(half);
    }
    if (engine::Text* label = _messageText.Get()) label->text = on;
}

engine::Routine UIMessageService::AutoHide(float duration, float hideFadeTime) {
    co_await engine::Seconds(duration);
    // The wait is over, so its flag drops before the fade takes the _animRoutine slot, where Show,
    // Hide or StopAll can cancel it.
    _hideRunning = false;
    if (_animRunning) StopRoutine(_animRoutine);
    _animRunning = true;
    _animRoutine = StartRoutine(FadeOut(hideFadeTime));
}

engine::Routine UIMessageService::FadeOut(float hideFadeTime) {
    // Fading from the current alpha avoids a jump when the box is hidden halfway through its fade
    // in. From 0.5 with a fade time of 0.4, alpha is 0.375 after 0.1 seconds.
    const float start = Alpha();
    const float d = std::max(0.001f, hideFadeTime);
    for (float elapsed = 0.f;;) {
        elapsed += engine::Time::DeltaTime();
        engine::CanvasGroup* group = _canvasGroup.Get();
        if (elapsed >= d) {
            if (group) group->alpha = 0.f;
            if (engine::RectTransform* box = _messageContainer.Get()) box->gameObject().SetActive(false);
            break;
        }
        if (group) group->alpha = start * (1.f - std::clamp(elapsed / d, 0.f, 1.f));
        co_await engine::NextFrame();
    }
    _animRunning = false;
}

}  // namespace game
