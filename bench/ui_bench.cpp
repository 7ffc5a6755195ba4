// Cost of one UI frame: laying out and building the draw lists of a HUD-sized tree (500 elements, 2,000
// glyphs) and handing them to the renderer, with the number of draw commands it takes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Overlay.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

constexpr int kElements = 500;
constexpr int kTexts = 40;
constexpr int kGlyphsPerText = 50;

struct Hud {
    std::vector<Text*> texts;
};

// 460 images in panels of ten (every fifth one a 9-sliced sprite when the generated sprites exist) and 40
// labels of 50 visible characters, Latin and Cyrillic, over two canvases.
// `fitted`: the labels are narrower than their text and shrink to it by best fit.
Hud BuildHud(bool fitted = false) {
    FrameLoop::Shutdown();
    Screen::SetSize(1920, 1080);
    Hud hud;
    auto button = Sprite::LoadGenerated("button_rounded");
    for (int c = 0; c < 2; ++c) {
        GameObject& canvasObject = GameObject::Create("Canvas" + std::to_string(c));
        RectTransform::Ensure(canvasObject);
        auto& canvas = canvasObject.AddComponent<Canvas>();
        canvas.sortingOrder = c;
        canvasObject.AddComponent<CanvasScaler>();
    }
    std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
    int made = 0;
    for (int p = 0; made < kElements - kTexts; ++p) {
        Transform& root = canvases[static_cast<std::size_t>(p % 2)]->transform();
        GameObject& panel = GameObject::Create("Panel", &root);
        auto& prt = RectTransform::Ensure(panel);
        prt.SetSizeDelta({400.f, 300.f});
        prt.SetAnchoredPosition(
            {static_cast<float>((p % 8) * 200 - 700), static_cast<float>((p / 8) * 60 - 400)});
        panel.AddComponent<CanvasGroup>().alpha = 0.9f;
        for (int i = 0; i < 10 && made < kElements - kTexts; ++i, ++made) {
            GameObject& go = GameObject::Create("Image", &panel.transform());
            auto& rt = RectTransform::Ensure(go);
            rt.SetSizeDelta({60.f, 40.f});
            rt.SetAnchoredPosition({static_cast<float>(i * 30 - 150), static_cast<float>(i * 10 - 50)});
            auto& image = go.AddComponent<Image>();
            if (i % 5 == 0 && button) {
                image.sprite = button;
                image.type = Image::Type::Sliced;
            }
            if (i == 9) {
                image.type = Image::Type::Filled;
                image.fillAmount = 0.6f;
            }
        }
    }
    // 50 visible characters.
    const std::string line = "Ворогівзнищено:12/30—OBJECTIVECOMPLETE∞██ҐґЇї12345";
    for (int t = 0; t < kTexts; ++t) {
        Transform& root = canvases[static_cast<std::size_t>(t % 2)]->transform();
        GameObject& go = GameObject::Create("Label", &root);
        auto& rt = RectTransform::Ensure(go);
        rt.SetSizeDelta({fitted ? 700.f : 1400.f, 60.f});
        rt.SetAnchoredPosition({0.f, static_cast<float>(t * 24 - 480)});
        auto& text = go.AddComponent<Text>();
        text.fontSize = 28.f;
        text.wordWrapping = false;
        text.autoSize = fitted;
        text.text = line;
        hud.texts.push_back(&text);
    }
    return hud;
}

int VisibleGlyphs(Hud& hud) {
    int n = 0;
    for (Text* t : hud.texts)
        for (const auto& c : t->textInfo().characterInfo) n += c.isVisible ? 1 : 0;
    return n;
}

void Report(benchmark::State& state, Hud& hud) {
    const auto stats = UiSystem::LastFrameStats();
    state.counters["drawCommands"] = stats.drawCommands;
    state.counters["vertices"] = stats.vertices;
    const int glyphs = VisibleGlyphs(hud);
    if (glyphs != kTexts * kGlyphsPerText)
        state.SkipWithError("the labels lay out fewer glyphs than they hold");
    state.counters["glyphs"] = glyphs;
    state.counters["elements"] = kElements;
}

// The steady state: nothing changed, layouts are cached; geometry is rebuilt and submitted.
void BM_UiFrameStatic(benchmark::State& state) {
    Hud hud = BuildHud();
    UiSystem::BuildAndSubmit();
    render::ClearOverlays();
    for (auto _ : state) {
        UiSystem::BuildAndSubmit();
        benchmark::DoNotOptimize(render::PendingOverlays().data());
        render::ClearOverlays();
    }
    Report(state, hud);
    FrameLoop::Shutdown();
}
BENCHMARK(BM_UiFrameStatic)->Unit(benchmark::kMicrosecond);

// Every label's text changes each frame (counters, typed titles): all 2,000 glyphs are laid out again.
// Arg 1: each label is too wide for its box and best fit finds its size anew.
void BM_UiFrameAllTextChanging(benchmark::State& state) {
    Hud hud = BuildHud(state.range(0) != 0);
    UiSystem::BuildAndSubmit();
    render::ClearOverlays();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (Text* t : hud.texts) {
            std::string& s = t->text;
            s.back() = static_cast<char>('0' + frame % 10);
        }
        UiSystem::BuildAndSubmit();
        benchmark::DoNotOptimize(render::PendingOverlays().data());
        render::ClearOverlays();
    }
    Report(state, hud);
    FrameLoop::Shutdown();
}
BENCHMARK(BM_UiFrameAllTextChanging)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Pointer routing over the same tree (two touches and the mouse).
void BM_UiEventSystem(benchmark::State& state) {
    Hud hud = BuildHud();
    Input::Reset();
    Input::InjectTouch(0, TouchPhase::Began, {900.f, 500.f});
    Input::InjectTouch(1, TouchPhase::Began, {100.f, 100.f});
    for (auto _ : state) {
        EventSystem::Process();
        benchmark::DoNotOptimize(EventSystem::IsPointerOverUI(0));
    }
    Input::Reset();
    FrameLoop::Shutdown();
}
BENCHMARK(BM_UiEventSystem)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
