#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace testing_support {

// The smallest size a name or a number is drawn at (a caption set smaller than it keeps its own size).
inline constexpr float kLegibleFontSize = 14.f;

// Gives every text of the loaded scenes, inactive ones too, each of `values` in turn and expects it inside
// its box (wrapped lines within its height) at a legible size; each text gets its own back. Returns how many
// texts and values were checked, stopping at the first text that fails.
inline int ExpectEveryTextFits(const std::vector<std::string>& values) {
    int checked = 0;
    for (engine::Text* text : engine::SceneManager::FindAll<engine::Text>(true)) {
        const engine::Rect box = text->rectTransform()->rect();
        if (box.width <= 0.f) continue;
        const std::string kept = text->text;
        for (const std::string& value : values) {
            SCOPED_TRACE(text->gameObject().name + " \"" + kept + "\" as \"" + value + "\"");
            text->text = value;
            const engine::TextInfo& info = text->textInfo();
            for (const engine::TextCharacterInfo& c : info.characterInfo) {
                if (!c.isVisible) continue;
                EXPECT_GE(c.bottomLeft.x, box.xMin() - 1.f);
                EXPECT_LE(c.topRight.x, box.xMax() + 1.f);
                EXPECT_GE(c.pointSize, std::min(kLegibleFontSize, text->fontSize) - 1e-3f);
                if (::testing::Test::HasFailure()) break;
            }
            if (info.lineCount > 1) {
                EXPECT_LE(info.textBounds.y, box.height + 1.f);
            }
            ++checked;
            if (::testing::Test::HasFailure()) break;
        }
        text->text = kept;
        if (::testing::Test::HasFailure()) break;  // one label's failures say enough
    }
    return checked;
}

}  // namespace testing_support
