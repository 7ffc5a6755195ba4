#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
struct Sprite;
class Text;
}  // namespace engine

namespace game {

class SoundEvent;
struct LevelResult;

// The results screen: types the title behind a blinking block cursor, slides it up, pops the star slots in
// and fills the earned ones, writes the kills line. All of it runs in real time, whatever the time scale.
// Its buttons leave for the main menu or restart, each through a transition placement, and load once.
class ResultsUI : public engine::Component {
public:
    static constexpr const char* TitleCursorChar = "\xE2\x96\x88";  // U+2588 full block

    engine::Ref<engine::GameObject> panelRoot;
    engine::Ref<engine::GameObject> winImage;
    engine::Ref<engine::GameObject> loseImage;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::RectTransform> titleRectTransform;  // empty: the title text's own rect
    engine::Ref<engine::Text> statsText;
    std::string winResultTitle = "OBJECTIVE COMPLETE";
    std::string loseTitleFallback = "DEFEAT";
    engine::Vec4 winTitleColor{0.22f, 0.88f, 0.42f, 1.f};
    engine::Vec4 loseTitleColor{0.92f, 0.2f, 0.22f, 1.f};
    std::string statsFormat = "Ворогів знищено: {0} / {1}";
    bool animateTitle = true;
    float titleCharRevealDelay = 0.06f;
    float titleColorBlendDuration = 0.35f;
    float titleCursorBlinkPeriodSeconds = 0.56f;
    int titleCursorSizePercent = 65;
    float titleCursorVerticalOffsetEm = 0.22f;
    bool titleScrambleWhileReveal = true;
    float titleScrambleDuration = 0.14f;
    std::string titleScrambleCharset = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    engine::Ref<engine::GameObject> starsRowRoot;
    std::vector<engine::Ref<engine::Image>> resultStarImages;
    bool useAutoTitleSlideOffset = true;
    float titleMarginFromTop = 32.f;
    float titleSlideUpMaxPixels = 4000.f;
    float titleSlideUpPixels = 110.f;
    float titleSlideDurationSeconds = 0.45f;
    int titleCursorBlinkCyclesBeforeStars = 3;
    std::shared_ptr<engine::Sprite> starDefaultSprite;
    std::shared_ptr<engine::Sprite> starEarnedSprite;
    float starRevealStaggerSeconds = 0.12f;
    float starPopDurationSeconds = 0.22f;
    float starEarnedStaggerSeconds = 0.15f;
    float starEarnedPopDurationSeconds = 0.28f;
    float starEarnedScalePeak = 1.22f;
    engine::Vec4 starInitialRevealColor{1.f, 1.f, 1.f, 1.f};
    engine::Vec4 starFilledColor{1.f, 0.92f, 0.35f, 1.f};
    engine::Vec4 starUnearnedColor{0.32f, 0.34f, 0.38f, 0.55f};
    engine::Ref<engine::Button> goToMenuButton;
    engine::Ref<engine::Button> restartButton;
    bool _showGoToMenuButtonAfterLose = true;
    bool stopAmbienceOnResult = true;
    std::shared_ptr<const SoundEvent> winSound;
    std::shared_ptr<const SoundEvent> loseSound;
    float ambienceFadeOutSeconds = 1.5f;
    float musicFadeInSeconds = 0.6f;
    std::shared_ptr<const SoundEvent> titleTypingLoop;
    std::shared_ptr<const SoundEvent> starRevealSound;
    std::shared_ptr<const SoundEvent> starSound;
    std::shared_ptr<const SoundEvent> thirdStarSound;

    void PlayOutcomeMusic(bool isWin);
    void Show(const LevelResult& result);
    virtual void LoadMainMenu();
    virtual void ReloadScene();

    // The cursor as it is written after the title, with its size and offset tags.
    std::string CursorMarkup() const;
    bool IsTitleRunning() const { return static_cast<bool>(_titleRoutine); }
    // Whether a button already started a scene load; later taps do nothing.
    bool LoadRequested() const { return _loadRequested; }
    int TypingLoopHandle() const { return _typingLoopHandle; }
    int OutcomeMusicHandle() const { return _outcomeMusicHandle; }

protected:
    // Which buttons an outcome shows.
    virtual void ShowButtons(const LevelResult& result);
    void StopOutcomeMusic();
    // Claims the one scene load the buttons may start; false when one was already started.
    bool ClaimLoad();
    void ReleaseLoad() { _loadRequested = false; }

private:
    // One character of the title with the rich-text tags written right before it.
    struct TitleGlyph {
        std::size_t tagsBegin = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
        bool scrambles = false;  // a letter or digit
        bool blank = false;      // white space: drawn as nothing
    };

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::Routine TypeTitle(std::string title, engine::Vec4 target, int stars);
    engine::Routine StaticTitle(std::string title, engine::Vec4 target, int stars);
    engine::Routine BlinkCursor(int cursorIndex);
    engine::Routine SlideAndStars(int stars);
    engine::Routine BounceStar(engine::Image* star, float bounce, float peak);
    engine::Routine LoadMainMenuAfterFrame();

    static std::vector<TitleGlyph> SplitTitle(const std::string& title);
    void SetTitleLine(std::string_view line);
    // Paints every laid-out visible title character `color` and the cursor at `cursorIndex` white.
    void PaintTitle(int glyphCount, engine::Vec4 color, int cursorIndex);
    float SlideDistance();
    engine::RectTransform* TitleRect() const;
    void RestoreLayout();
    void ResetSlots();
    void StopTypingLoop();
    void StopTitleRoutine();

    int _typingLoopHandle = 0;
    int _outcomeMusicHandle = 0;
    bool _outcomePlayed = false;
    bool _loadRequested = false;
    engine::RoutineHandle _titleRoutine;
    std::string _titleLineBuilder;
    engine::Vec2 _titleDefaultAnchoredPosition{0.f};
    bool _hasTitleDefaultAnchoredPosition = false;
    engine::Ref<engine::Button> _boundMenuButton;
    engine::Ref<engine::Button> _boundRestartButton;
};

}  // namespace game
