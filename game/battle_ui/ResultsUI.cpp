/*
 * Presents a mission's result: Show opens the panel, starts the outcome music, fills in the images
 * and statistics, and starts one title routine. That routine is TypeTitle or StaticTitle; both
 * write the line, await BlinkCursor, then await SlideAndStars, which lifts the title and hands
 * each earned star to BounceStar. The handle _titleRoutine marks the running sequence, so Show and
 * OnDisable stop it before RestoreLayout puts the title and stars back to their starting state.
 * The menu and restart buttons share one load claim, reset the time scale and load a scene from
 * the advertisement's callback.
 */
#include "game/battle_ui/ResultsUI.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/ADService.h"
#include "game/audio/GameAudio.h"
#include "game/progress/GameScenes.h"
#include "game/time/TimeScaleOwner.h"
#include "game/types/LevelResult.h"

namespace game {

namespace {

constexpr engine::Vec4 kWhite{1.f, 1.f, 1.f, 1.f};

using engine::Clamp01;
// Eases 0 to 1 with zero slope at both ends: 0.25 gives 0.15625 and 0.5 gives 0.5. The input must
// already lie in 0 to 1, hence the Clamp01 at the callers.
float Smooth(float u) { return u * u * (3.f - 2.f * u); }
// Unscaled time, here and in RealDelta, keeps the animations at normal speed while a slow motion
// or a pause holds game time back.
double Now() { return engine::Time::UnscaledTime(); }
float RealDelta() { return engine::Time::UnscaledDeltaTime(); }

// An empty string counts as blank, since all_of is true for an empty range; Show then uses the
// fallback defeat title.
bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); });
}

// Reads the sequence length from the lead byte: 0xE2 shifted right by four is 0xE, so three bytes.
// A stray continuation byte counts as one, so a caller stepping by the result still moves forward
// on malformed text.
std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// Decides which glyphs may scramble: ASCII letters and digits, Latin letters without the
// multiplication and division signs, and the Greek and Cyrillic ranges. Other characters show
// their real form from the start.
bool IsLetterOrDigit(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F);
}

bool IsWhiteSpace(char32_t c) { return c == ' ' || (c >= 9 && c <= 13) || c == 0xA0 || c == 0x2009; }

// The scramble characters, each as its UTF-8 bytes; printable ASCII when the set is empty.
std::vector<std::string> ScramblePool(const std::string& charset) {
    std::vector<std::string> pool;
    for (std::size_t i = 0; i < charset.size();) {
        // The cap at the remaining bytes keeps a sequence cut off at the end of the set from
        // counting past the string.
        const std::size_t n =
            std::min(Utf8Length(static_cast<unsigned char>(charset[i])), charset.size() - i);
        pool.emplace_back(charset, i, n);
        i += n;
    }
    // The pool is never returned empty, so TypeTitle can draw an index from it without checking.
    if (pool.empty()) {
        for (char c = 33; c <= 126; ++c) pool.emplace_back(1, c);
    }
    return pool;
}

// Writes the four corners of one character's quad in the mesh arrays only; the caller must call
// UpdateVertexData afterwards to make the change show.
void SetCharacterColor(engine::Text& text, const engine::TextCharacterInfo& ch, engine::Color32 color) {
    auto& colors = text.vertexColors();
    for (int k = 0; k < 4; ++k) {
        const std::size_t v = static_cast<std::size_t>(ch.vertexIndex + k);
        // The sign test looks at vertexIndex itself, because an index of -1 plus a corner offset
        // of 1 would give 0 and paint another character's vertex.
        if (ch.vertexIndex >= 0 && v < colors.size()) colors[v] = color;
    }
}

void SetCharacterAlpha(engine::Text& text, const engine::TextCharacterInfo& ch, unsigned char alpha) {
    auto& colors = text.vertexColors();
    for (int k = 0; k < 4; ++k) {
        const std::size_t v = static_cast<std::size_t>(ch.vertexIndex + k);
        if (ch.vertexIndex >= 0 && v < colors.size()) colors[v].a = alpha;
    }
}

// Interpolates one colour channel and drops the fraction: from 255 to 200 at 0.5 gives 227. The
// weight h must be within 0 to 1, or the result could leave the byte's range.
unsigned char Blend(unsigned char from, unsigned char to, float h) {
    return static_cast<unsigned char>(static_cast<float>(from) + (static_cast<float>(to) - from) * h);
}

// Fills in each occurrence of both placeholders, so a format may repeat one or omit it: "{0}/{1}"
// with 7 and 12 becomes "7/12". The search resumes behind the inserted value, so inserted text is
// not scanned again.
std::string FormatStats(std::string format, int killed, int total) {
    const auto replace = [&format](std::string_view key, const std::string& value) {
        for (std::size_t at = format.find(key); at != std::string::npos;
             at = format.find(key, at + value.size()))
            format.replace(at, key.size(), value);
    };
    replace("{0}", std::to_string(killed));
    replace("{1}", std::to_string(total));
    return format;
}

}  // namespace

void ResultsUI::Awake() {
    if (auto* o = panelRoot.Get()) o->SetActive(false);
    if (auto* o = winImage.Get()) o->SetActive(false);
    if (auto* o = loseImage.Get()) o->SetActive(false);
    if (auto* t = titleText.Get()) {
        // The cursor's size and offset are written as tags in the line, so the title must
        // interpret rich text.
        t->richText = true;
        t->raycastTarget = false;
    }
    if (auto* t = statsText.Get()) t->raycastTarget = false;
    for (auto& star : resultStarImages) {
        if (auto* image = star.Get()) image->raycastTarget = false;
    }
    // Removing the handler before adding it keeps a button from holding it twice, which would run
    // the action twice per click.
    const engine::Event<>::Handler toMenu(this, &ResultsUI::LoadMainMenu);
    const engine::Event<>::Handler restart(this, &ResultsUI::ReloadScene);
    if (auto* b = goToMenuButton.Get()) {
        b->onClick.Remove(toMenu);
        b->onClick.Add(toMenu);
        // Remembers the button that was really bound, so OnDestroy unhooks that one even if the
        // public reference has since been pointed elsewhere.
        _boundMenuButton = b;
    }
    if (auto* b = restartButton.Get()) {
        b->onClick.Remove(restart);
        b->onClick.Add(restart);
        _boundRestartButton = b;
    }
    if (engine::RectTransform* rect = TitleRect()) {
        // Must be read before any slide, as RestoreLayout returns the title to this position.
        _titleDefaultAnchoredPosition = rect->anchoredPosition();
        _hasTitleDefaultAnchoredPosition = true;
    }
    _titleLineBuilder.reserve(128);
    if (auto* o = starsRowRoot.Get()) o->SetActive(false);
    ResetSlots();
}

// The routine is stopped first; otherwise it could go on moving the title and stars after the
// layout has been restored.
void ResultsUI::OnDisable() {
    StopTitleRoutine();
    RestoreLayout();
}

void ResultsUI::OnDestroy() {
    if (auto* b = _boundMenuButton.Get())
        b->onClick.Remove(engine::Event<>::Handler(this, &ResultsUI::LoadMainMenu));
    if (auto* b = _boundRestartButton.Get())
        b->onClick.Remove(engine::Event<>::Handler(this, &ResultsUI::ReloadScene));
}

// Builds the cursor with its optional tags, the size tag inside the vertical offset tag. A size of
// 100 percent or more adds no size tag, and an offset within 0.0001 em of zero adds no offset tag.
std::string ResultsUI::CursorMarkup() const {
    std::string cursor = TitleCursorChar;
    if (titleCursorSizePercent < 100)
        cursor = "<size=" + std::to_string(titleCursorSizePercent) + "%>" + cursor + "</size>";
    if (std::fabs(titleCursorVerticalOffsetEm) > 0.0001f) {
        char number[32];
        // to_chars always writes a point as the decimal separator, whatever the locale. It adds no
        // terminating zero, so the end pointer gives the length.
        const auto done = std::to_chars(number, number + sizeof number, titleCursorVerticalOffsetEm);
        cursor = "<voffset=" + std::string(number, done.ptr) + "em>" + cursor + "</voffset>";
    }
    return cursor;
}

void ResultsUI::PlayOutcomeMusic(bool isWin) {
    // The flag is not cleared here, so a second Show leaves the music and ambience as they are.
    if (_outcomePlayed) return;
    _outcomePlayed = true;
    if (stopAmbienceOnResult) GameAudio::StopAllAmbience(ambienceFadeOutSeconds);
    const SoundEvent* music = isWin ? winSound.get() : loseSound.get();
    _outcomeMusicHandle = GameAudio::PlayMusic(music, this, musicFadeInSeconds);
}

void ResultsUI::Show(const LevelResult& result) {
    if (auto* o = panelRoot.Get()) o->SetActive(true);
    PlayOutcomeMusic(result.IsWin);
    if (auto* o = winImage.Get()) o->SetActive(result.IsWin);
    if (auto* o = loseImage.Get()) o->SetActive(!result.IsWin);
    ShowButtons(result);
    if (titleText.Get()) {
        // A win uses the win title; a defeat shows its reason, or the fallback if that reason is
        // empty or only whitespace.
        std::string title = result.IsWin                   ? winResultTitle
                            : IsBlank(result.DefeatReason) ? loseTitleFallback
                                                           : result.DefeatReason;
        const engine::Vec4 color = result.IsWin ? winTitleColor : loseTitleColor;
        // A repeated Show must start from the resting position: SlideAndStars adds its distance to
        // the current one, so without the reset the title would climb further each time.
        StopTitleRoutine();
        RestoreLayout();
        _titleRoutine = StartRoutine(animateTitle ? TypeTitle(std::move(title), color, result.StarsEarned)
                                                  : StaticTitle(std::move(title), color, result.StarsEarned));
    }
    if (auto* t = statsText.Get())
        t->text = FormatStats(statsFormat, result.EnemiesKilled, result.EnemiesTotal);
}

// Only a defeat changes the menu button, showing or hiding it by the flag; a win leaves it in its
// present state.
void ResultsUI::ShowButtons(const LevelResult& result) {
    if (result.IsWin) return;
    if (auto* b = goToMenuButton.Get()) b->gameObject().SetActive(_showGoToMenuButtonAfterLose);
}

std::vector<ResultsUI::TitleGlyph> ResultsUI::SplitTitle(const std::string& title) {
    // The text component's own reading of the markup, so each glyph is the layout's character of that index.
    std::vector<TitleGlyph> glyphs;
    // The range from tagsBegin to begin holds the markup in front of the glyph, and begin to end
    // holds its own bytes, so TypeTitle can copy the tags while swapping the letter.
    for (const engine::RichTextCharacter& ch : engine::Text::SplitRichText(title))
        glyphs.push_back({ch.tagsBegin, ch.begin, ch.end, IsLetterOrDigit(ch.c), IsWhiteSpace(ch.c)});
    return glyphs;
}

void ResultsUI::SetTitleLine(std::string_view line) {
    if (engine::Text* t = titleText.Get()) {
        t->text.assign(line);
        // The callers read textInfo and write vertex colours right after this, so the mesh has to
        // match the new line at once.
        t->ForceMeshUpdate();
    }
}

// Colours the first glyphCount characters and paints the cursor white. The cursor follows the
// title, so its index equals the glyph count; a negative index paints none.
void ResultsUI::PaintTitle(int glyphCount, engine::Vec4 color, int cursorIndex) {
    engine::Text* t = titleText.Get();
    if (!t) return;
    const engine::TextInfo& info = t->textInfo();
    const engine::Color32 c = engine::Color32::FromColor(color);
    for (int i = 0; i < std::min(glyphCount, info.characterCount); ++i) {
        const auto& ch = info.characterInfo[static_cast<std::size_t>(i)];
        if (ch.isVisible) SetCharacterColor(*t, ch, c);
    }
    if (cursorIndex >= 0 && cursorIndex < info.characterCount) {
        const auto& ch = info.characterInfo[static_cast<std::size_t>(cursorIndex)];
        if (ch.isVisible) SetCharacterColor(*t, ch, engine::Color32::FromColor(kWhite));
    }
    t->UpdateVertexData();
}

engine::Routine ResultsUI::TypeTitle(std::string title, engine::Vec4 target, int stars) {
    stars = std::clamp(stars, 0, 3);
    if (engine::Text* t = titleText.Get()) {
        // The reveal works by rewriting the line, so a visible character limit left on the
        // component must not cut it short.
        t->maxVisibleCharacters = INT_MAX;
        t->color = kWhite;
    }
    const std::string cursor = CursorMarkup();
    const std::vector<TitleGlyph> glyphs = SplitTitle(title);
    const int n = static_cast<int>(glyphs.size());
    // A title without glyphs still gets the blinking cursor, the slide and the stars; returning
    // here also lets the code below rely on glyphs.back().
    if (n == 0) {
        SetTitleLine(cursor);
        PaintTitle(0, kWhite, 0);
        co_await BlinkCursor(0);
        SetTitleLine("");
        co_await SlideAndStars(stars);
        _titleRoutine = {};
        co_return;
    }

    // Holds the moment each glyph appeared; -1 means not yet revealed.
    std::vector<double> appearAt(glyphs.size(), -1.0);
    // The lower limits keep the catch-up loop finite, as nextReveal must advance, and keep the
    // blend division away from zero.
    const double delay = std::max(0.001f, titleCharRevealDelay);
    const double blend = std::max(0.01f, titleColorBlendDuration);
    const double scramble = std::max(0.f, titleScrambleDuration);
    const bool scrambling = titleScrambleWhileReveal && scramble > 0.0;
    const std::vector<std::string> pool = ScramblePool(titleScrambleCharset);
    const engine::Color32 white = engine::Color32::FromColor(kWhite);
    const engine::Color32 goal = engine::Color32::FromColor(target);
    int revealed = 0;
    SetTitleLine(cursor);
    double nextReveal = Now() + delay;
    StopTypingLoop();
    if (titleTypingLoop) _typingLoopHandle = GameAudio::PlayLoop(titleTypingLoop.get(), this);

    // Still typing while a glyph waits for its turn, blends or scrambles. A glyph the layout does not have
    // (the text holds fewer characters than the title has glyphs) has nothing to wait for.
    const auto pending = [&](double now, int laidOut) {
        if (revealed < n) return true;
        for (int i = 0; i < n; ++i) {
            const TitleGlyph& g = glyphs[static_cast<std::size_t>(i)];
            if (i >= laidOut || g.blank) continue;
            const double age = now - appearAt[static_cast<std::size_t>(i)];
            if (age / blend < 1.0) return true;
            if (scrambling && g.scrambles && age < scramble) return true;
        }
        return false;
    };

    for (;;) {
        // Fetched again each pass, because the text may have been destroyed while the routine
        // waited for the next frame.
        engine::Text* t = titleText.Get();
        if (!t) break;
        const double now = Now();
        if (!pending(now, t->textInfo().characterCount)) break;

        bool revealedSome = false;
        // Catches up after a slow frame: with a delay of 0.05 s and a first frame after 0.12 s,
        // two glyphs appear together and the next is due at 0.15 s. Adding the delay to
        // nextReveal, not to now, keeps the average pace.
        while (revealed < n && now >= nextReveal) {
            appearAt[static_cast<std::size_t>(revealed)] = now;
            ++revealed;
            nextReveal += delay;
            revealedSome = true;
        }

        // Scrambling needs new random letters each frame. Without it the line is rebuilt only when
        // a glyph was added or before the first one; other frames just recolour the existing mesh.
        if (scrambling || revealedSome || revealed == 0) {
            _titleLineBuilder.clear();
            for (int i = 0; i < revealed; ++i) {
                const TitleGlyph& g = glyphs[static_cast<std::size_t>(i)];
                // The tags are copied even when the letter is scrambled, so the glyph keeps its
                // styling.
                _titleLineBuilder.append(title, g.tagsBegin, g.begin - g.tagsBegin);
                const double at = appearAt[static_cast<std::size_t>(i)];
                if (scrambling && g.scrambles && at >= 0.0 && now - at < scramble) {
                    _titleLineBuilder += pool[static_cast<std::size_t>(
                        engine::Random::Range(0, static_cast<int>(pool.size()) - 1))];
                } else {
                    _titleLineBuilder.append(title, g.begin, g.end - g.begin);
                }
            }
            // Markup behind the last glyph, such as closing tags, belongs to no glyph and joins
            // once the title is complete.
            if (revealed == n) _titleLineBuilder.append(title, glyphs.back().end, std::string::npos);
            _titleLineBuilder += cursor;
            SetTitleLine(_titleLineBuilder);
        }

        const engine::TextInfo& info = t->textInfo();
        bool wrote = false;
        for (int i = 0; i < info.characterCount; ++i) {
            const auto& ch = info.characterInfo[static_cast<std::size_t>(i)];
            if (!ch.isVisible) continue;
            // Characters before the revealed count blend from white to the title colour by their
            // age; the one at that index is the cursor and stays white.
            if (i < revealed && i < n && appearAt[static_cast<std::size_t>(i)] >= 0.0) {
                const float h =
                    Clamp01(static_cast<float>((now - appearAt[static_cast<std::size_t>(i)]) / blend));
                SetCharacterColor(*t, ch,
                                  {Blend(white.r, goal.r, h), Blend(white.g, goal.g, h),
                                   Blend(white.b, goal.b, h), Blend(white.a, goal.a, h)});
                wrote = true;
            } else if (i == revealed) {
                SetCharacterColor(*t, ch, white);
                wrote = true;
            }
        }
        if (wrote) t->UpdateVertexData();
        co_await engine::NextFrame();
    }

    StopTypingLoop();
    if (engine::Text* t = titleText.Get()) t->color = kWhite;
    // Writes the real title whole, replacing whatever the last frame held, then paints it in the
    // final colour with the cursor at index n.
    SetTitleLine(title + cursor);
    PaintTitle(n, target, n);
    co_await BlinkCursor(n);
    // The next SetTitleLine rebuilds the mesh, so the colour moves to the component itself instead
    // of the painted vertices.
    if (engine::Text* t = titleText.Get()) t->color = target;
    SetTitleLine(title);
    co_await SlideAndStars(stars);
    // Clears the handle at the end so that StopTitleRoutine does not try to stop a finished
    // routine.
    _titleRoutine = {};
}

// The untyped variant: the whole title appears at once in its colour, then takes the same cursor,
// slide and star steps as TypeTitle.
engine::Routine ResultsUI::StaticTitle(std::string title, engine::Vec4 target, int stars) {
    stars = std::clamp(stars, 0, 3);
    const int n = static_cast<int>(SplitTitle(title).size());
    if (engine::Text* t = titleText.Get()) {
        t->maxVisibleCharacters = INT_MAX;
        t->color = kWhite;
    }
    SetTitleLine(n == 0 ? CursorMarkup() : title + CursorMarkup());
    PaintTitle(n, target, n);
    co_await BlinkCursor(n);
    if (n == 0) {
        SetTitleLine("");
    } else {
        if (engine::Text* t = titleText.Get()) t->color = target;
        SetTitleLine(title);
    }
    co_await SlideAndStars(stars);
    _titleRoutine = {};
}

engine::Routine ResultsUI::BlinkCursor(int cursorIndex) {
    if (!titleText.Get() || titleCursorBlinkCyclesBeforeStars <= 0) co_return;
    // Each cycle is two half periods, shown then hidden: a period of 0.8 s and 2 cycles give four
    // waits of 0.4 s. The last half is hidden, and the caller then removes the cursor from the
    // line.
    const double half = std::max(0.05f, titleCursorBlinkPeriodSeconds * 0.5f);
    for (int h = 0; h < 2 * titleCursorBlinkCyclesBeforeStars && IsActiveAndEnabled(); ++h) {
        if (engine::Text* t = titleText.Get()) {
            const engine::TextInfo& info = t->textInfo();
            if (cursorIndex >= 0 && cursorIndex < info.characterCount) {
                const auto& ch = info.characterInfo[static_cast<std::size_t>(cursorIndex)];
                if (ch.isVisible) {
                    SetCharacterAlpha(*t, ch, h % 2 == 0 ? 255 : 0);
                    t->UpdateVertexData();
                }
            }
        }
        co_await engine::RealSeconds(half);
    }
}

engine::RectTransform* ResultsUI::TitleRect() const {
    if (engine::RectTransform* rect = titleRectTransform.Get()) return rect;
    if (engine::Text* t = titleText.Get()) return t->GetComponent<engine::RectTransform>();
    return nullptr;
}

// Measures how far the title can rise until its visible top sits titleMarginFromTop below the
// parent's upper edge. Without automatic mode, a text, a rect or a parent rect, the fixed
// titleSlideUpPixels is used.
float ResultsUI::SlideDistance() {
    engine::Text* text = titleText.Get();
    engine::RectTransform* rect = TitleRect();
    if (!useAutoTitleSlideOffset || !text || !rect) return titleSlideUpPixels;
    engine::Transform* parentTransform = rect->transform().parent();
    engine::RectTransform* parent =
        parentTransform ? parentTransform->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!parent) return titleSlideUpPixels;

    text->ForceMeshUpdate();
    const engine::TextInfo& info = text->textInfo();
    bool any = false;
    engine::Vec2 lo(0.f), hi(0.f);
    for (int i = 0; i < info.characterCount; ++i) {
        const auto& ch = info.characterInfo[static_cast<std::size_t>(i)];
        if (!ch.isVisible) continue;
        // The first visible character replaces the zero start values; otherwise the box would
        // stretch to the text's origin. With no visible characters the origin itself is measured.
        lo = any ? glm::min(lo, ch.bottomLeft) : ch.bottomLeft;
        hi = any ? glm::max(hi, ch.topRight) : ch.topRight;
        any = true;
    }
    const engine::Vec3 top((lo.x + hi.x) * 0.5f, hi.y, 0.f);
    const engine::Vec3 inParent =
        parentTransform->InverseTransformPoint(text->transform().TransformPoint(top));
    const engine::Rect parentRect = parent->rect();
    // Both heights are in the parent's space: a parent top of 540, a margin of 60 and a text top
    // of 100 give 380.
    const float delta = parentRect.y + parentRect.height - titleMarginFromTop - inParent.y;
    if (!std::isfinite(delta)) return titleSlideUpPixels;
    // A title already above the margin gets 0, so it is not pulled down. The maximum must not be
    // negative, as clamp needs ordered bounds.
    return std::clamp(delta, 0.f, titleSlideUpMaxPixels);
}

engine::Routine ResultsUI::SlideAndStars(int stars) {
    engine::Ref<engine::RectTransform> rect = TitleRect();
    const float slide = std::max(0.01f, titleSlideDurationSeconds);
    const engine::Vec2 from = rect.Get() ? rect.Get()->anchoredPosition() : engine::Vec2(0.f);
    // The star row is switched on and the transforms are refreshed before measuring, so
    // SlideDistance sees the layout with the row in it.
    if (auto* row = starsRowRoot.Get()) row->SetActive(true);
    if (auto* r = rect.Get()) r->ForceUpdateRectTransforms();
    const engine::Vec2 to = from + engine::Vec2(0.f, SlideDistance());
    if (rect.Get()) {
        float t = 0.f;
        while (t < slide && IsActiveAndEnabled()) {
            t += RealDelta();
            if (auto* r = rect.Get()) r->SetAnchoredPosition(from + (to - from) * Smooth(Clamp01(t / slide)));
            co_await engine::NextFrame();
        }
        // Lands exactly on the target, also when the loop ended early because the component became
        // inactive.
        if (auto* r = rect.Get()) r->SetAnchoredPosition(to);
    }

    if (resultStarImages.empty()) co_return;
    // A copy, since the loops below wait many frames and the public list could change in between.
    const std::vector<engine::Ref<engine::Image>> slots = resultStarImages;

    const float stagger = std::max(0.f, starRevealStaggerSeconds);
    const float pop = std::max(0.02f, starPopDurationSeconds);
    const float targetAlpha = starInitialRevealColor.w;
    // First pass: each filled slot pops in as a placeholder, one after another, whatever the
    // number of stars earned.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        engine::Ref<engine::Image> slot = slots[i];
        if (engine::Image* image = slot.Get()) {
            if (starDefaultSprite) image->sprite = starDefaultSprite;
            // Made transparent and scaled to zero before the stagger wait, so the slot does not
            // show ahead of its turn.
            image->color = engine::Vec4(engine::Vec3(starInitialRevealColor), 0.f);
            image->transform().SetLocalScale(engine::Vec3(0.f));
        } else {
            continue;
        }
        if (i >= 1 && stagger > 0.f) co_await engine::RealSeconds(stagger);
        if (starRevealSound) GameAudio::Play(starRevealSound.get());
        float t = 0.f;
        while (t < pop && IsActiveAndEnabled()) {
            t += RealDelta();
            const float s = Smooth(Clamp01(t / pop));
            // The scale runs ahead of the opacity: halfway through, s is 0.5 while k is about
            // 0.71.
            const float k = std::sin(s * std::numbers::pi_v<float> * 0.5f);
            if (engine::Image* image = slot.Get()) {
                image->transform().SetLocalScale(engine::Vec3(k, k, 1.f));
                image->color.w = s * targetAlpha;
            }
            co_await engine::NextFrame();
        }
        if (engine::Image* image = slot.Get()) {
            image->transform().SetLocalScale(engine::Vec3(1.f));
            image->color = starInitialRevealColor;
        }
    }

    const float earnedStagger = std::max(0.f, starEarnedStaggerSeconds);
    const float bounce = std::max(0.02f, starEarnedPopDurationSeconds);
    const float peak = std::max(1.01f, starEarnedScalePeak);
    // Second pass: the earned slots are filled from the left of the list, never more than there
    // are slots.
    const int earned = std::min(stars, static_cast<int>(slots.size()));
    for (int i = 0; i < earned; ++i) {
        engine::Ref<engine::Image> slot = slots[static_cast<std::size_t>(i)];
        if (!slot.Get()) continue;
        if (i >= 1 && earnedStagger > 0.f) co_await engine::RealSeconds(earnedStagger);
        // Looked up again because the image may have been destroyed during the stagger wait.
        engine::Image* image = slot.Get();
        if (!image) continue;
        if (starEarnedSprite) image->sprite = starEarnedSprite;
        image->color = starFilledColor;
        // The third slot has its own sound if one is set; otherwise it shares the common star
        // sound.
        const SoundEvent* sound = (i == 2 && thirdStarSound) ? thirdStarSound.get() : starSound.get();
        if (sound) GameAudio::Play(sound);
        co_await BounceStar(image, bounce, peak);
    }
    // With 2 stars and 3 slots, only index 2 takes the unearned colour, after the earned stars
    // have finished bouncing.
    for (std::size_t i = static_cast<std::size_t>(std::max(stars, 0)); i < slots.size(); ++i) {
        if (engine::Image* image = slots[i].Get()) image->color = starUnearnedColor;
    }
}

engine::Routine ResultsUI::BounceStar(engine::Image* star, float bounce, float peak) {
    // The raw pointer could dangle over the waits below, so a Ref is kept and checked at each use.
    engine::Ref<engine::Image> ref(star);
    if (engine::Image* image = ref.Get()) image->transform().SetLocalScale(engine::Vec3(1.f));
    float t = 0.f;
    while (t < bounce && IsActiveAndEnabled()) {
        t += RealDelta();
        const float u = Clamp01(t / bounce);
        // Rises to the peak in the first half and returns in the second: with a peak of 1.3, u of
        // 0.25 gives 1.15, 0.5 gives 1.3 and 0.75 gives 1.15.
        const float scale = u < 0.5f ? 1.f + Smooth(Clamp01(2.f * u)) * (peak - 1.f)
                                     : peak + Smooth(Clamp01(2.f * (u - 0.5f))) * (1.f - peak);
        if (engine::Image* image = ref.Get())
            image->transform().SetLocalScale(engine::Vec3(scale, scale, 1.f));
        co_await engine::NextFrame();
    }
    if (engine::Image* image = ref.Get()) image->transform().SetLocalScale(engine::Vec3(1.f));
}

void ResultsUI::RestoreLayout() {
    // A routine stopped in the middle of typing never reaches its own call to this, so the looping
    // sound has to be ended here.
    StopTypingLoop();
    if (_hasTitleDefaultAnchoredPosition) {
        if (engine::RectTransform* rect = TitleRect())
            rect->SetAnchoredPosition(_titleDefaultAnchoredPosition);
    }
    if (auto* row = starsRowRoot.Get()) row->SetActive(false);
    ResetSlots();
}

// Hides the slots through zero scale and zero alpha but leaves them active; SlideAndStars later
// brings both values back up.
void ResultsUI::ResetSlots() {
    for (auto& slot : resultStarImages) {
        engine::Image* image = slot.Get();
        if (!image) continue;
        if (starDefaultSprite) image->sprite = starDefaultSprite;
        image->transform().SetLocalScale(engine::Vec3(0.f));
        image->color.w = 0.f;
    }
}

void ResultsUI::StopTypingLoop() {
    // Zero means that no loop is held, so calling this repeatedly does nothing further.
    if (_typingLoopHandle != 0) GameAudio::StopLoop(_typingLoopHandle);
    _typingLoopHandle = 0;
}

void ResultsUI::StopTitleRoutine() {
    if (_titleRoutine) StopRoutine(_titleRoutine);
    _titleRoutine = {};
}

void ResultsUI::StopOutcomeMusic() {
    if (_outcomeMusicHandle != 0) GameAudio::StopLoop(_outcomeMusicHandle);
    _outcomeMusicHandle = 0;
}

// Shared by both exits: the first caller gets true and later ones false, until a failed restart
// clears the flag.
bool ResultsUI::ClaimLoad() {
    // However fast the buttons are tapped, one of them loads one scene.
    if (_loadRequested) return false;
    _loadRequested = true;
    return true;
}

void ResultsUI::LoadMainMenu() {
    if (!ClaimLoad()) return;
    StartRoutine(LoadMainMenuAfterFrame());
}

engine::Routine ResultsUI::LoadMainMenuAfterFrame() {
    co_await engine::EndOfFrame();
    StopOutcomeMusic();
    // The callback captures nothing, so it does not depend on this screen still existing when it
    // runs.
    ADService::ShowInterAds(ADInterPlacement::ResultsToMainMenu, [] {
        TimeScaleOwner::ResetToNormal();
        (void)engine::SceneManager::LoadSceneAsync(std::string(GameScenes::MainMenuSceneName));
    });
}

void ResultsUI::ReloadScene() {
    if (!ClaimLoad()) return;
    StopOutcomeMusic();
    // The index is read before the advertisement, so the restart goes to the scene that was active
    // at the tap; -1 stands for no active scene.
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    const int buildIndex = active ? active->buildIndex() : -1;
    // The callback may run after this screen is gone, so it reaches the flag through a Ref and not
    // through this.
    engine::Ref<ResultsUI> self(this);
    ADService::ShowInterAds(ADInterPlacement::ResultsRestart, [self, buildIndex] {
        TimeScaleOwner::ResetToNormal();
        const std::string* name = engine::SceneManager::NameOfBuildIndex(buildIndex);
        if (!name) {
            engine::LogError("ResultsUI: no scene with build index " + std::to_string(buildIndex) +
                             " to restart");
            if (ResultsUI* screen = self.Get())
                screen->_loadRequested = false;  // the menu button still works
            return;
        }
        (void)engine::SceneManager::LoadSceneAsync(*name);
    });
}

}  // namespace game
