/*
 * Submits 2D draw lists to the shared pending list, clears it, and checks by counts that nothing
 * of one frame reaches the next.
 */
#include "engine/render/Overlay.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Texture.h"

namespace engine::render {
namespace {

// Builds quads of 4 vertices and 6 indices, each offset by the vertices already there (the second
// quad is 4, 5, 6, 4, 6, 7), drawn by one command that holds the texture.
DrawList2D ListOf(int sortOrder, int quads, std::shared_ptr<Texture> texture) {
    DrawList2D l;
    l.sortOrder = sortOrder;
    for (int q = 0; q < quads; ++q) {
        const auto base = static_cast<std::uint32_t>(l.vertices.size());
        for (int v = 0; v < 4; ++v)
            l.vertices.push_back(
                {{static_cast<float>(q), static_cast<float>(v)}, {0.f, 0.f}, {1.f, 1.f, 1.f, 1.f}});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) l.indices.push_back(base + i);
    }
    l.commands.push_back({texture, 0, static_cast<std::uint32_t>(l.indices.size())});
    return l;
}

// The lists' storage outlives a frame; what a frame shows and what it holds on to must not.
TEST(Overlay, AFrameShowsOnlyItsOwnListsAndClearingReleasesTheirTextures) {
    ClearOverlays();
    auto texture = std::make_shared<Texture>();
    SubmitOverlay(ListOf(3, 5, texture));
    SubmitOverlay(ListOf(1, 2, texture));
    ASSERT_EQ(PendingOverlays().size(), 2u);
    // One reference is the local pointer, the other two belong to the submitted lists' commands.
    EXPECT_EQ(texture.use_count(), 3);

    ClearOverlays();
    EXPECT_TRUE(PendingOverlays().empty());
    EXPECT_EQ(texture.use_count(), 1);

    // Smaller than both earlier lists (20 and 8 vertices), so left-over vertices or indices would
    // show in the counts.
    SubmitOverlay(ListOf(7, 1, nullptr));
    ASSERT_EQ(PendingOverlays().size(), 1u);
    const DrawList2D& l = PendingOverlays()[0];
    EXPECT_EQ(l.sortOrder, 7);
    EXPECT_EQ(l.vertices.size(), 4u);
    EXPECT_EQ(l.indices.size(), 6u);
    ASSERT_EQ(l.commands.size(), 1u);
    EXPECT_EQ(l.commands[0].texture, nullptr);
    ClearOverlays();
}

}  // namespace
}  // namespace engine::render
