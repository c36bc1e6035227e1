/*
 * Tests a trigger zone that switches on another object and a component that removes its own object
 * after a minute. Both tests run variants of a JSON scene in a new Harness, the first by moving a
 * body in and out of the zone, the second by mixing played, paused and switched-off time.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Scene.h"
#include "support/Harness.h"

using namespace platform;
using testing_support::Harness;

namespace {

constexpr float kStep = 0.02f;

// Places the object directly, without travel, then runs three frames so that physics can register
// the new overlap before the caller checks its effect.
void MoveTo(Harness& h, const char* path, Vec2 at) {
    h.Find(path)->GetTransform().SetPosition(at);
    h.RunFrames(3, kStep);
}

}  // namespace

// The walker starts 6 units off, clear of the 2 by 2 zone. Enemy and Untagged go through the same
// visits and must leave the bridge off.
TEST(Activators, OnlyThePlayerOpensTheWayAndItStaysOpen) {
    for (const char* tag : {"Player", "Enemy", "Untagged"}) {
        SCOPED_TRACE(tag);
        Harness h;
        nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
            {"name": "Bridge", "active": false},
            {"name": "Zone", "components": {"BoxCollider2D": {"isTrigger": true, "size": [2, 2]},
                "Activators": {"blockWay1": "/Bridge"}}},
            {"name": "Walker", "position": [6, 0], "components": {
                "Rigidbody2D": {"gravityScale": 0}, "BoxCollider2D": {"size": [0.5, 0.5]}}}]})");
        scene["objects"][2]["tag"] = tag;
        h.Load(scene.dump());
        h.RunFrames(2, kStep);
        MoveTo(h, "Walker", {0, 0});
        bool player = std::string(tag) == "Player";
        // Find has to return the bridge even while it is inactive, as its result is dereferenced
        // for the other tags too.
        EXPECT_EQ(h.Find("Bridge")->ActiveSelf(), player);
        MoveTo(h, "Walker", {6, 0});
        EXPECT_EQ(h.Find("Bridge")->ActiveSelf(), player) << "leaving the zone closes nothing";
        MoveTo(h, "Walker", {0, 0});
        EXPECT_EQ(h.Find("Bridge")->ActiveSelf(), player) << "a second visit changes nothing";
    }
}

// The clean-up counts game time from the first frame the object is on: paused
// seconds and seconds spent switched off do not count.
TEST(DestroyThis, RemovesItsObjectAfterSixtySecondsOfGameTime) {
    struct Case {
        const char* what;
        float offFor;     // seconds before it is switched on
        float pausedFor;  // seconds at time scale 0, after 30 s on
    };
    const Case cases[] = {
        {"on from the start", 0, 0},
        {"paused for 10 s", 0, 10},
        {"switched on after 20 s", 20, 0},
    };
    const float frame = 0.05f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
            {"name": "Spent", "components": {"DestroyThis": {}}, "children": [{"name": "Part"}]}]})");
        // Only the row with a delay starts inactive; the block below then lets 20 s pass before
        // switching the object on.
        scene["objects"][0]["active"] = c.offFor == 0;
        h.Load(scene.dump());
        if (c.offFor > 0) {
            h.RunSeconds(c.offFor, frame);
            h.Find("Spent")->SetActive(true);
        }
        h.RunSeconds(30, frame);
        // The pause falls in the middle of the count. For rows with pausedFor 0 it lasts no time,
        // so the same steps serve every row.
        h.scene->SetTimeScale(0);
        h.RunSeconds(c.pausedFor, frame);
        h.scene->SetTimeScale(1);
        // Played time is now 30 + 29.8 = 59.8 s. Had the 10 paused or 20 switched-off seconds
        // counted, the object would already be gone. The next 0.4 s take it to 60.2 s, past the
        // limit.
        h.RunSeconds(29.8f, frame);
        ASSERT_NE(h.Find("Spent"), nullptr) << "still there just before a minute of play";
        h.RunSeconds(0.4f, frame);
        EXPECT_EQ(h.Find("Spent"), nullptr) << "gone after a minute";
        EXPECT_EQ(h.Find("Spent/Part"), nullptr) << "with its children";
    }
}
