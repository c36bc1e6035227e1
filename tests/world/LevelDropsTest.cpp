#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/core/Scene.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "player/PlayerMovement.h"
#include "progress/BuildLevels.h"
#include "progress/MoveToNextLevel.h"
#include "support/Harness.h"
#include "world/GroundGrid.h"
#include "world/MovingPlatforms.h"
#include "world/jumpBoostPowerup.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

namespace {

BuildSettings ShippedBuild() {
    BuildSettings build;
    EXPECT_EQ(LoadBuildSettings(FindAssetsRoot(), build), "");
    return build;
}

// A shipped level, run until its player is armed.
struct Level {
    Harness h;
    SceneObject* hero = nullptr;
    const GroundGrid* grid = nullptr;

    explicit Level(const std::string& name) : h(ShippedBuild()) {
        EXPECT_EQ(h.scene->LoadSceneNow(name), "");
        h.RunFrames(5, 0.02f);
        hero = h.scene->FindWithTag("Player");
        grid = h.scene->FindComponent<GroundGrid>();
    }
    bool GameOver() const {
        return h.scene->TimeScale() == 0 || h.Find("HUD/GameOver")->ActiveSelf();
    }
    bool Solid(int column, int rowFromTop) const {
        if (rowFromTop < 0 || rowFromTop >= int(grid->rows.size())) return false;
        const std::string& row = grid->rows[rowFromTop];
        if (column < 0 || column >= int(row.size()) || row[column] == '.') return false;
        return grid->decorative.find(row[column]) == std::string::npos;
    }
    Vec2 Origin() const {
        return grid->Object().GetTransform().Position();
    }  // bottom-left of the bottom row
    // World height of the top of a cell counted from the top row.
    float Top(int rowFromTop) const {
        return Origin().y + float(grid->rows.size() - rowFromTop) * grid->tileSize;
    }

    // The top of every ledge the hero can stand on: grid cells with nothing solid
    // above, and the platforms at the highest point of their bob.
    std::set<float> LedgeTops() const {
        std::set<float> tops;
        for (int r = 0; r < int(grid->rows.size()); ++r)
            for (int c = 0; c < int(grid->rows[r].size()); ++c)
                if (Solid(c, r) && !Solid(c, r - 1)) tops.insert(Top(r));
        h.scene->ForEachObject([&](SceneObject& o) {
            if (!o.CompareTag("Ground") || &o == &grid->Object()) return;
            auto* box = o.GetComponent<BoxCollider2D>();
            if (!box) return;
            float top = o.GetTransform().Position().y + box->offset.y + box->size.y / 2;
            if (auto* bob = o.GetComponent<MovingPlatforms>()) top += std::abs(bob->amplitude);
            tops.insert(top);
        });
        return tops;
    }
    // How high the hero climbs above a ledge with every jump he may have: the
    // ground jump, his air jumps, and the most a jump power-up of the level adds.
    float JumpHeight() const {
        auto* movement = hero->GetComponent<PlayerMovement>();
        auto* body = hero->GetComponent<Rigidbody2D>();
        int jumps = 1 + movement->extraJumpsValue + MaxJumpBoost();
        float g = std::abs(h.scene->Build().gravity.y) * body->gravityScale;
        return float(jumps) * movement->jumpForce * movement->jumpForce / (2 * g);
    }
    int MaxJumpBoost() const {
        int most = 0;
        h.scene->ForEachObject([&](SceneObject& o) {
            if (auto* boost = o.GetComponent<jumpBoostPowerup>())
                most = std::max(
                    most, boost->Type().FindField("jumpBoostAmount")->dump(*boost).get<int>());
        });
        return most;
    }
    // Puts the hero at rest at a point and lets him fall for up to seconds.
    void DropFrom(Vec2 at, float seconds) {
        hero->GetTransform().SetPosition(at);
        hero->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
        for (int i = 0; i < int(seconds / 0.02f) && !GameOver(); ++i) h.RunFrames(1, 0.02f);
    }
};

}  // namespace

TEST(ShippedLevels, EveryLegalDropLandsAliveAndEveryGapEndsTheGame) {
    BuildSettings build = ShippedBuild();
    for (int index = kFirstLevelIndex; index <= LastLevelIndex(build); ++index) {
        const std::string& name = build.scenes[index];
        SCOPED_TRACE(name);
        std::set<float> tops;
        float jumpHeight = 0;
        float ground = 0;
        {
            Level level(name);
            ASSERT_NE(level.hero, nullptr);
            ASSERT_NE(level.grid, nullptr);
            tops = level.LedgeTops();
            jumpHeight = level.JumpHeight();
            ground = level.hero->GetTransform().Position().y;
            // The flag's trigger reaches higher than any jump from its foot, so no
            // jump carries the hero over the end of the level.
            int exits = 0;
            level.h.scene->ForEachObject([&](SceneObject& o) {
                if (!o.GetComponent<MoveToNextLevel>()) return;
                ++exits;
                const auto* box = o.GetComponent<BoxCollider2D>();
                ASSERT_NE(box, nullptr);
                const float foot = o.GetTransform().Position().y;
                EXPECT_LE(foot + box->offset.y - box->size.y / 2, foot + 0.1f);
                EXPECT_GE(foot + box->offset.y + box->size.y / 2, foot + jumpHeight)
                    << "a jump clears the flag";
            });
            EXPECT_LE(exits, 1) << "one way out";
        }
        for (float top : tops) {
            SCOPED_TRACE(testing::Message()
                         << "from the ledge at " << top << " with jumps of " << jumpHeight);
            Level level(name);
            Vec2 start = level.hero->GetTransform().Position();
            level.DropFrom({start.x, std::max(top, ground) + jumpHeight}, 4);
            EXPECT_FALSE(level.GameOver());
            EXPECT_NEAR(level.hero->GetTransform().Position().y, ground, 0.1f)
                << "landed on the ground";
        }

        // Every column open from top to bottom between solid ones is a gap.
        Level probe(name);
        int width = 0;
        for (const auto& row : probe.grid->rows) width = std::max(width, int(row.size()));
        auto open = [&](int c) {
            for (int r = 0; r < int(probe.grid->rows.size()); ++r)
                if (probe.Solid(c, r)) return false;
            return true;
        };
        int gaps = 0;
        for (int c = 1; c < width; ++c) {
            if (!open(c) || open(c - 1)) continue;
            int end = c;
            while (end < width && open(end)) ++end;
            if (end == width) break;
            ++gaps;
            float x = probe.Origin().x + (float(c) + float(end - c) / 2) * probe.grid->tileSize;
            SCOPED_TRACE(testing::Message() << "the gap at x " << x);
            Level level(name);
            level.DropFrom({x, ground + 0.5f}, 5);
            EXPECT_TRUE(level.GameOver());
            EXPECT_EQ(level.h.scene->TimeScale(), 0);
        }
        EXPECT_GT(gaps, 0) << "a level with gaps to fall into";
    }
}
