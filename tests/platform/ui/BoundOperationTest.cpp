/*
 * Checks how the operation string of a button handler selects a component when two components on
 * the target declare the same operation name. Each case writes its string into a small scene,
 * loads it in a fresh harness, then expects either a load error or one recorded call after a
 * press. Both components append to one shared list, which shows who was called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Declaration.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "support/Harness.h"

namespace {

// Two component types that both declare "Boost", as the player's movement and
// gun both declare SetMoveSpeed.
std::vector<std::string> boosts;

struct BoostedLegs : platform::Component {
    // The cast drops the decimals that std::to_string prints for a float, so 3 is recorded as
    // "legs 3", not "legs 3.000000".
    void Boost(float by) { boosts.push_back("legs " + std::to_string(static_cast<int>(by))); }
    static void Declare(platform::Declaration<BoostedLegs>& d) {
        d.Operation("Boost", &BoostedLegs::Boost);
    }
};
struct BoostedGun : platform::Component {
    void Boost(float by) { boosts.push_back("gun " + std::to_string(static_cast<int>(by))); }
    static void Declare(platform::Declaration<BoostedGun>& d) {
        d.Operation("Boost", &BoostedGun::Boost);
    }
};
VARNOK_COMPONENT(BoostedLegs);
VARNOK_COMPONENT(BoostedGun);

}  // namespace

TEST(BoundOperation, ComponentDotOperationPicksWhichComponentIsCalled) {
    struct Case {
        const char* operation;
        const char* called;  // "" : a load error naming the handler
    };
    const Case cases[] = {
        {"Boost", "gun 3"},  // the first component that declares it (keys load in name order)
        {"BoostedLegs.Boost", "legs 3"},
        {"BoostedGun.Boost", "gun 3"},
        {"BoostedGun:second.Boost", "gun 3"},
        {"Button.Boost", ""},
        {"BoostedGun.Nothing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // The list outlives each harness, so calls from the previous case must go first.
        boosts.clear();
        testing_support::Harness h;
        nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
            {"name": "Hero", "components": {"BoostedLegs": {}, "BoostedGun:second": {}}},
            {"name": "Go", "components": {"UiRect": {}, "Button": {"onClick": [{"target": "Hero", "argument": 3}]}}}]})");
        // Index 1 is "Go", hence /objects/1 in the expected error path.
        scene["objects"][1]["components"]["Button"]["onClick"][0]["operation"] = c.operation;
        std::string error = h.TryLoad(scene.dump());
        // An unresolved operation is reported at the handler's target key, and there is no loaded
        // button to press.
        if (!*c.called) {
            EXPECT_NE(error.find("/objects/1/components/Button/onClick/0/target"),
                      std::string::npos)
                << error;
            continue;
        }
        ASSERT_EQ(error, "");
        EXPECT_TRUE(h.Get<platform::ui::Button>("Go")->Press());
        // Comparing the whole list also catches a second component being called.
        EXPECT_EQ(boosts, std::vector<std::string>{c.called});
    }
}
