#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/FieldCodecs.h"
#include "platform/data/StateDump.h"
#include "platform/render/SceneAssets.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Harness.h"

using namespace platform;

namespace {

// Points at an object and at one sprite renderer, as game components do.
class Pointer : public Component {
public:
    ObjectRef target;
    ComponentRef<SpriteRenderer> look;
    std::vector<ObjectRef> others;

    static void Declare(Declaration<Pointer>& d) {
        d.Field("target", &Pointer::target)
            .Field("look", &Pointer::look)
            .Field("others", &Pointer::others);
    }
};
VARNOK_COMPONENT(Pointer);

const char* kSpark = R"({"name": "Spark", "components": {
    "SpriteRenderer": {"sprite": "dot"},
    "Pointer": {"target": "Glow", "look": "Glow#SpriteRenderer:halo", "others": [".", "Glow"]}},
  "children": [{"name": "Glow", "components": {
    "SpriteRenderer": {"sprite": "dot"}, "SpriteRenderer:halo": {"sprite": "dot", "sortingOrder": 3}}}]})";

}  // namespace

TEST(Templates, AClonePointsAtItsOwnPartsAndTouchesNoFileAfterTheFirstUse) {
    rendertest::AssetsFolder assets;
    assets.Solid("dot", {255, 255, 255, 255});
    std::filesystem::create_directories(assets.path / "templates");
    assets.WriteText("templates/Spark.json", kSpark);
    testing_support::Harness h;
    h.Load(R"({"objects": []})");
    SceneObject* first = h.Clone("Spark", {1, 0});
    ASSERT_NE(first, nullptr);

    // The template and its picture are gone from the disk: clones come from the prototype.
    std::filesystem::remove_all(assets.path / "templates");
    std::filesystem::remove_all(assets.path / "sprites");
    SceneObject* second = h.Clone("Spark", {5, 0});
    ASSERT_NE(second, nullptr);
    for (SceneObject* spark : {first, second}) {
        auto* p = spark->GetComponent<Pointer>();
        SceneObject* glow = spark->FindChild("Glow");
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(p->target.Get(), glow) << "its own child, not the prototype's or another clone's";
        ASSERT_EQ(p->others.size(), 2u);
        EXPECT_EQ(p->others[0].Get(), spark);
        EXPECT_EQ(p->others[1].Get(), glow);
        ASSERT_NE(p->look.Get(), nullptr);
        EXPECT_EQ(p->look->sortingOrder, 3) << "the labelled renderer, not the first";
        EXPECT_TRUE(spark->GetComponent<SpriteRenderer>()->sprite.Valid())
            << "the picture is resolved once";
    }
    EXPECT_NEAR(second->GetTransform().Position().x, 5, 1e-5f);
    // A change to one clone stays in it.
    first->GetComponent<SpriteRenderer>()->sortingOrder = 9;
    EXPECT_EQ(h.Clone("Spark")->GetComponent<SpriteRenderer>()->sortingOrder, 0);
}

TEST(Templates, ALabelledComponentReferenceLoadsDumpsAndReportsAMissingLabel) {
    testing_support::Harness h;
    h.Load(R"({"objects": [
        {"name": "Body", "components": {"SpriteRenderer:a": {"sortingOrder": 1}, "SpriteRenderer:b": {"sortingOrder": 2}}},
        {"name": "Eye", "components": {"Pointer": {"look": "/Body#SpriteRenderer:b"}}},
        {"name": "Plain", "components": {"Pointer": {"look": "/Body"}}}]})");
    EXPECT_EQ(h.Get<Pointer>("Eye")->look->sortingOrder, 2);
    EXPECT_EQ(h.Get<Pointer>("Plain")->look->sortingOrder, 1) << "no label: the first of the type";
    nlohmann::ordered_json dump = StateDump(*h.scene);
    for (const auto& o : dump["objects"]) {
        if (o["path"] == "Eye") {
            EXPECT_EQ(o["components"]["Pointer"]["look"], "Body#SpriteRenderer:b");
        }
    }

    testing_support::Harness broken;
    std::string error = broken.TryLoad(R"({"objects": [
        {"name": "Body", "components": {"SpriteRenderer:a": {}}},
        {"name": "Eye", "components": {"Pointer": {"look": "/Body#SpriteRenderer:z"}}}]})");
    EXPECT_NE(error.find("/objects/1/components/Pointer/look"), std::string::npos) << error;
    EXPECT_NE(error.find("labelled \"z\""), std::string::npos) << error;
}
