/*
 * Runs the whole showcase scene offscreen for one simulated second and checks where its parts
 * stand at that moment. The scene is registered under a name, loaded through the scene manager and
 * stepped at a fixed 1/60 s, so animation timing does not depend on the speed of the machine. The
 * checks then look at the live components and at the pixels of a screenshot of the last frame. A
 * change to delays or durations in the scene can move these results.
 */
#include "scenes/devtools/UiShowcaseScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/input/Screen.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"
#include "game/devtools/ShowcasePopup.h"
#include "game/ui/MenuPanelSlideTransition.h"
#include "game/ui/PopupQueueService.h"
#include "game/ui/UiFadeTarget.h"
#include "tests/support/OffscreenSceneTest.h"

namespace {

// The showcase scene at 1280 x 720, as the app runs it headless.
class UiShowcaseSceneOnScreenTest : public testing_support::OffscreenSceneTest {
protected:
    void SetUp() override {
        OffscreenSceneTest::SetUp();
        SetUpScene("DevUiShowcase", 101, scenes::BuildUiShowcase);
    }
};

}  // namespace

TEST_F(UiShowcaseSceneOnScreenTest, AtFrameSixtyThePanelIsInTheSecondPopupUpAndTheWidgetFading) {
    (void)engine::SceneManager::LoadSceneAsync("DevUiShowcase");
    const std::filesystem::path shot = std::filesystem::temp_directory_path() / "ui_showcase.png";
    // A picture left by an earlier run would otherwise satisfy the load below even if nothing was
    // written this time.
    std::filesystem::remove(shot);
    for (int frame = 1; frame <= 60; ++frame) {
        // The request goes in before the step, so that the sixtieth frame itself is captured.
        if (frame == 60) renderer->RequestScreenshot(shot);
        Step(1, 1.0 / 60.0);
    }

    auto* panel = engine::FindFirst<game::MenuPanelSlideTransition>();
    ASSERT_NE(panel, nullptr);
    // Idle together with active means that the slide has finished and left the panel in view.
    EXPECT_EQ(panel->state(), game::MenuPanelSlideTransition::State::Idle);
    EXPECT_TRUE(panel->gameObject().activeInHierarchy());

    // Passing true includes inactive objects; the first popup has already deactivated itself and
    // would be missed without it. The checks below rely on the order of the result.
    const auto popups = engine::FindAll<game::ShowcasePopup>(true);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_FALSE(popups[0]->gameObject().activeSelf());  // the first has hidden
    EXPECT_TRUE(popups[1]->gameObject().activeSelf());   // and let the second in
    EXPECT_GT(popups[1]->GetComponent<engine::CanvasGroup>()->alpha, 0.99f);
    ASSERT_NE(game::PopupQueueService::Instance(), nullptr);
    EXPECT_TRUE(game::PopupQueueService::Instance()->IsShowingPopup());

    auto* widget = engine::FindFirst<game::UiFadeTarget>();
    ASSERT_NE(widget, nullptr);
    const float alpha = widget->GetComponent<engine::CanvasGroup>()->alpha;
    // The range is wide on purpose: it shows that the fade has started and not ended, without
    // fixing its exact progress.
    EXPECT_GT(alpha, 0.3f);
    EXPECT_LT(alpha, 1.f);  // still fading in

    auto image = engine::render::Texture::LoadPng(shot);
    ASSERT_TRUE(image) << "no screenshot at " << shot;
    EXPECT_EQ(image->width(), 1280);
    EXPECT_EQ(image->height(), 720);
    // Something besides the clear colour was drawn: the amber header of the panel, near its top left.
    const auto& px = image->pixels();
    int amber = 0;
    for (int y = 560; y < 620; ++y) {
        for (int x = 60; x < 400; ++x) {
            // Four bytes per pixel in rows of 1280: pixel (60, 560) starts at (560 x 1280 + 60) x
            // 4 = 2867440.
            const std::size_t i = (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4;
            // Strong red, middling green and little blue; white fails on green and blue, and dark
            // colours fail on red.
            if (px[i] > 200 && px[i + 1] > 130 && px[i + 1] < 210 && px[i + 2] < 120) ++amber;
        }
    }
    // The searched window holds 340 x 60 = 20400 pixels, so about a tenth must match. That
    // tolerates text and edges over the header.
    EXPECT_GT(amber, 2000);
}
