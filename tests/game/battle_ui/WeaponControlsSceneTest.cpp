/*
 * Renders the weapon controls scene offscreen and checks both its objects and its pixels. The
 * fixture installs the game services and an in-memory save before it sets up the scene; the test
 * then loads the scene by name, runs one second of frames and takes a screenshot on the last.
 * Component checks come first, followed by a colour count over the image.
 */
#include "scenes/devtools/WeaponControlsScene.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/battle_ui/AmmoDisplay.h"
#include "game/battle_ui/WeaponButtonsBlockUI.h"
#include "game/battle_ui/WeaponFireButton.h"
#include "game/progress/PlayerProgress.h"
#include "game/startup/GameServices.h"
#include "tests/game/progress/ProgressTestSupport.h"
#include "tests/support/OffscreenSceneTest.h"

namespace {

class WeaponControlsSceneOnScreenTest : public testing_support::OffscreenSceneTest {
protected:
    void SetUp() override {
        OffscreenSceneTest::SetUp();
        game::InstallGameServices();  // the weapon and ammunition definitions the scene loads
        // The save is replaced before the scene loads, so the loadout comes from memory and not
        // from progress stored on the machine.
        game::PlayerProgress::SetInstance(std::make_shared<testing_support::MemoryProgressSave>());
        SetUpScene("DevWeaponControls", 104, scenes::BuildWeaponControls);
    }
};

}  // namespace

TEST_F(WeaponControlsSceneOnScreenTest, TheThreeButtonsAndTheirCountsAreOnScreenInTheThumbCorner) {
    (void)engine::SceneManager::LoadSceneAsync("DevWeaponControls");
    const std::filesystem::path shot = std::filesystem::temp_directory_path() / "weapon_controls.png";
    // A picture left by an earlier run would otherwise let the test pass without a new screenshot.
    std::filesystem::remove(shot);
    for (int frame = 1; frame <= 60; ++frame) {
        // The request comes before the step, so that frame 60 is the one drawn into the file.
        if (frame == 60) renderer->RequestScreenshot(shot);
        Step(1, 1.0 / 60.0);
    }

    auto* block = engine::FindFirst<game::WeaponButtonsBlockUI>();
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->InTransition());
    int resolved = 0;
    // Each true adds one, so the sum is the number of buttons whose weapon the loadout allows.
    for (auto* button : engine::SceneManager::FindAll<game::WeaponFireButton>())
        resolved += button->IsAllowedByMenuLoadout();
    EXPECT_EQ(resolved, 3);
    for (auto* counter : engine::SceneManager::FindAll<game::AmmoDisplay>())
        EXPECT_FALSE(counter->GetComponentInChildren<engine::Text>()->text.empty());

    auto image = engine::render::Texture::LoadPng(shot);
    ASSERT_TRUE(image) << "no screenshot at " << shot;
    // The pixel loop below indexes with fixed sizes, so a different image size must stop the test
    // here.
    ASSERT_EQ(image->width(), 1280);
    ASSERT_EQ(image->height(), 720);
    // Amber digits on the right (the thumb's side), and nothing of the block within 48 px of the edges.
    const auto& px = image->pixels();
    int amberInCorner = 0, amberNearEdge = 0;
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            // Four bytes per pixel, row after row: pixel (800, 100) starts at (100 * 1280 + 800) *
            // 4 = 515200.
            const std::size_t i = (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4;
            // Strong red, medium green and little blue; white text fails on its green and blue
            // values.
            const bool amber = px[i] > 200 && px[i + 1] > 120 && px[i + 1] < 190 && px[i + 2] < 80;
            if (!amber) continue;
            if (x > 800) ++amberInCorner;
            // The margin covers x above 1232, y above 672 and y below 48. The left edge is not
            // part of it.
            if (x > 1280 - 48 || y > 720 - 48 || y < 48) ++amberNearEdge;
        }
    }
    EXPECT_GT(amberInCorner, 200);
    EXPECT_EQ(amberNearEdge, 0);
}
