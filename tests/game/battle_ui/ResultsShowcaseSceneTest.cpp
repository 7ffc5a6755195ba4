#include "scenes/devtools/ResultsShowcaseScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "engine/input/Screen.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/battle_ui/ResultsUI.h"
#include "tests/support/OffscreenSceneTest.h"

namespace {

// The results showcase at 1280 x 720, as the app runs it headless.
class ResultsShowcaseSceneOnScreenTest : public testing_support::OffscreenSceneTest {
protected:
    void SetUp() override {
        OffscreenSceneTest::SetUp();
        SetUpScene("DevResultsShowcase", 102, scenes::BuildResultsShowcase);
    }
};

}  // namespace

TEST_F(ResultsShowcaseSceneOnScreenTest, TheOneStarWinIsOnScreenWithItsTitleStarsAndButtons) {
    (void)engine::SceneManager::LoadSceneAsync("DevResultsShowcase");
    const std::filesystem::path shot = std::filesystem::temp_directory_path() / "results_showcase.png";
    std::filesystem::remove(shot);
    // Only the last frames are drawn: the picture is the last one's.
    StepUndrawn(327);
    for (int frame = 328; frame <= 330; ++frame) {
        if (frame == 330) renderer->RequestScreenshot(shot);
        Step(1, 1.0 / 60.0);
    }

    auto* results = engine::FindFirst<game::ResultsUI>();
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(results->IsTitleRunning());  // the first sequence has played to its end
    EXPECT_EQ(results->titleText.Get()->text, "OBJECTIVE COMPLETE");
    ASSERT_EQ(results->resultStarImages.size(), 3u);
    EXPECT_EQ(results->resultStarImages[0].Get()->color, results->starFilledColor);
    EXPECT_EQ(results->resultStarImages[1].Get()->color, results->starUnearnedColor);

    auto image = engine::render::Texture::LoadPng(shot);
    ASSERT_TRUE(image) << "no screenshot at " << shot;
    ASSERT_EQ(image->width(), 1280);
    ASSERT_EQ(image->height(), 720);
    // A real picture: many colours, the green title's letters, one gold star, the amber button.
    const auto& px = image->pixels();
    std::set<unsigned> colours;
    int green = 0, gold = 0, amber = 0;
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        const int r = px[i], g = px[i + 1], b = px[i + 2];
        colours.insert(static_cast<unsigned>(r << 16 | g << 8 | b));
        if (g > 180 && r < 120 && b < 140) ++green;
        if (r > 220 && g > 190 && b < 140) ++gold;
        if (r > 200 && g > 120 && g < 180 && b < 80) ++amber;
    }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(green, 3000);  // "OBJECTIVE COMPLETE" in bold
    EXPECT_GT(gold, 2500);   // one filled star of about 100 px
    EXPECT_LT(gold, 9000);   // and not three
    EXPECT_GT(amber, 8000);  // the restart button
}
