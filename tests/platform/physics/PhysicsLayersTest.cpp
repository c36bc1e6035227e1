/*
 * Checks how a layer table is built from a name list plus pairs that must not collide, and how
 * names, collisions and query masks are then read back. An index is a name's place in the list,
 * and masks carry one bit per index.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsLayers.h"

using namespace platform;

TEST(PhysicsLayers, BuildsTheMatrixFromPairsThatDoNotCollide) {
    Log log;
    PhysicsLayers layers;
    // The blank name keeps slot 2, so Player stays at index 3. The blank slot cannot be looked up,
    // yet it still counts and collides.
    ASSERT_TRUE(layers.Load(log, "build.json", {"Default", "Ground", "", "Player", "IgnoreRaycast"},
                            {{"Player", "Ground"}, {"Player", "Player"}}));
    EXPECT_EQ(layers.Count(), 5);
    EXPECT_EQ(layers.IndexOf("Player"), 3);
    EXPECT_EQ(layers.IndexOf(""), -1);
    EXPECT_EQ(layers.IndexOf("Water"), -1);
    EXPECT_FALSE(layers.Collide(1, 3));
    EXPECT_FALSE(layers.Collide(3, 1));
    EXPECT_FALSE(layers.Collide(3, 3));
    EXPECT_TRUE(layers.Collide(0, 3));
    EXPECT_EQ(layers.CollisionMask(3),
              PhysicsLayers::Bit(0) | PhysicsLayers::Bit(2) | PhysicsLayers::Bit(4));
    // IgnoreRaycast is index 4, so only bit 4 is clear.
    EXPECT_EQ(layers.DefaultQueryMask(), 0b01111u);
}

TEST(PhysicsLayers, DefaultMaskIsEveryLayerWithoutAnIgnoreRaycastLayer) {
    PhysicsLayers layers;
    EXPECT_EQ(layers.Count(), 1);
    EXPECT_EQ(layers.Name(0), "Default");
    EXPECT_EQ(layers.DefaultQueryMask(), 1u);
}

TEST(PhysicsLayers, FaultsAreLoggedWithTheSourceAndLeftOut) {
    Log log;
    PhysicsLayers layers;
    std::vector<std::string> names;
    for (int i = 0; i < 17; ++i) names.push_back("L" + std::to_string(i));
    names[5] = "L1";
    // One bad pair does not cancel the valid L0 and L2 pair after it, though Load returns false.
    EXPECT_FALSE(layers.Load(log, "assets/build.json", names, {{"L0", "Water"}, {"L0", "L2"}}));
    EXPECT_EQ(layers.Count(), PhysicsLayers::kMaxLayers);
    EXPECT_EQ(layers.IndexOf("L1"), 1);
    EXPECT_EQ(layers.Name(5), "");
    EXPECT_EQ(layers.IndexOf("L16"), -1);
    EXPECT_FALSE(layers.Collide(0, 2));
    EXPECT_EQ(log.Count("assets/build.json: physics layers:"), 3u);
    EXPECT_TRUE(log.Contains("\"Water\""));
}
