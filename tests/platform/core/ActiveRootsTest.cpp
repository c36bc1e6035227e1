/*
 * Switches, makes, destroys and moves root objects in one scene and, after each change, compares
 * the tagged lookup with the names expected in scene order. The steps share that scene, so each
 * expected list builds on the changes before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "support/Harness.h"

using namespace platform;
using testing_support::Harness;

namespace {

std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
    std::vector<std::string> names;
    for (SceneObject* o : objects) names.push_back(o->name);
    return names;
}

}  // namespace

// Lookups walk only the roots that are switched on; those keep scene order however
// roots are switched, made, destroyed or moved under another object.
TEST(ActiveRoots, LookupsFollowSwitchesMadeAndRemovedRootsInSceneOrder) {
    Harness h;
    h.Load(
        R"({"objects": [{"name": "A", "tag": "T"}, {"name": "B", "tag": "T"}, {"name": "Off", "tag": "T", "active": false},
                           {"name": "C", "tag": "T"}]})");
    auto tagged = [&] { return Names(h.scene->FindAllWithTag("T")); };
    using List = std::vector<std::string>;
    EXPECT_EQ(tagged(), (List{"A", "B", "C"}));

    h.Find("A")->SetActive(false);
    EXPECT_EQ(h.scene->FindWithTag("T")->name, "B");
    h.Find("Off")->SetActive(true);
    h.Find("A")->SetActive(true);
    EXPECT_EQ(tagged(), (List{"A", "B", "Off", "C"})) << "switched on again, each in its place";

    SceneObject& made = h.scene->CreateObject("D");
    made.tag = "T";
    EXPECT_EQ(tagged(), (List{"A", "B", "Off", "C", "D"}));

    h.scene->Destroy(*h.Find("B"));
    // B is still in the scene until the frame ends, so a frame has to run before the lookup can
    // miss it.
    h.RunFrames(1);
    EXPECT_EQ(tagged(), (List{"A", "Off", "C", "D"}));

    h.scene->Reparent(*h.Find("A"), h.Find("D"));
    EXPECT_EQ(tagged(), (List{"Off", "C", "D", "A"})) << "below D now";
    // A is found by its path below D now. With a null parent it becomes a root again, at the end
    // and not in its old first place: C, D, A.
    h.scene->Reparent(*h.Find("D/A"), nullptr);
    h.Find("Off")->SetActive(false);
    EXPECT_EQ(tagged(), (List{"C", "D", "A"}));
    EXPECT_EQ(Names(h.scene->ActiveRoots()), (List{"C", "D", "A"}));
}
