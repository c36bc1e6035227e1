/*
 * Checks that objects made from templates are wired to their own parts. A small Pointer component
 * holds references to an object, a component and a list of objects, and the spark template fills
 * them with paths to itself, its child and a labelled renderer. The tests clone the template,
 * place it through variants or write such references straight into a scene, then follow them to
 * see which object they reach. Wrong references and wrong variant lists must come back as load
 * errors.
 */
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

    // The strings are the keys that scenes write and that error paths repeat, as in
    // components/Pointer/look. A key not declared here, such as the aim used further down, is
    // refused as an unknown field.
    static void Declare(Declaration<Pointer>& d) {
        d.Field("target", &Pointer::target)
            .Field("look", &Pointer::look)
            .Field("others", &Pointer::others);
    }
};
VARNOK_COMPONENT(Pointer);

// Paths without a leading slash start from the object itself: "." is the spark and "Glow" its
// child, and what follows # picks a component, its label after the colon. Only the halo renderer
// sets a sortingOrder, so reading 3 proves that the label was followed.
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
    // An empty scene gives the clones somewhere to live.
    h.Load(R"({"objects": []})");
    // The files are still there for this first clone; the ones after it have to do without them.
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
        // ASSERT, because the next lines index the list.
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
    // The template sets no sortingOrder on this renderer, so a new clone shows the default 0; a 9
    // would mean that the change had reached the prototype.
    EXPECT_EQ(h.Clone("Spark")->GetComponent<SpriteRenderer>()->sortingOrder, 0);
}

TEST(Templates, ALabelledComponentReferenceLoadsDumpsAndReportsAMissingLabel) {
    testing_support::Harness h;
    // Body's renderer a has order 1 and b has order 2, so the order read back tells which of them
    // a reference reached.
    h.Load(R"({"objects": [
        {"name": "Body", "components": {"SpriteRenderer:a": {"sortingOrder": 1}, "SpriteRenderer:b": {"sortingOrder": 2}}},
        {"name": "Eye", "components": {"Pointer": {"look": "/Body#SpriteRenderer:b"}}},
        {"name": "Plain", "components": {"Pointer": {"look": "/Body"}}}]})");
    EXPECT_EQ(h.Get<Pointer>("Eye")->look->sortingOrder, 2);
    EXPECT_EQ(h.Get<Pointer>("Plain")->look->sortingOrder, 1) << "no label: the first of the type";
    // The dump drops the leading slash: the object is found as "Eye", and "/Body#SpriteRenderer:b"
    // is written as "Body#SpriteRenderer:b", its label kept.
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

// A template with variants makes one object a variant where it is placed: the
// template's keys, the variant's over them, the placing entry's over both. Its
// paths from "/" name objects of the placing scene, and the placing scene names
// the made objects by their paths, as if each had been written out in place.
TEST(Templates, VariantsAreMadeInThePlacingSceneOneObjectEach) {
    rendertest::AssetsFolder assets;
    assets.Solid("dot", {255, 255, 255, 255});
    testing_support::Harness h;
    h.AddTemplate("Spark", kSpark);
    // Pair builds on Spark: its others list replaces Spark's outright, while target and look,
    // which it leaves out, stay as Spark wired them. Children are matched by name, so this Glow
    // moves the existing child up by 1, and Extra, a name Spark does not have, adds a new one.
    h.AddTemplate("Pair", R"({"template": "Spark", "name": "Twin", "active": false,
        "components": {"Pointer": {"others": ["/Lamp", "."]}},
        "children": [{"name": "Glow", "position": [0, 1]}],
        "variants": [{"components": {"SpriteRenderer": {"sortingOrder": 1}}},
                     {"components": {"SpriteRenderer": {"sortingOrder": 2}}, "tag": "Second",
                      "children": [{"name": "Extra"}]}]})");
    // The single Pair entry makes two roots, so the scene holds Lamp, Twin, Twin[1] and Picker, in
    // that order.
    std::string error = h.TryLoad(R"({"objects": [
        {"name": "Lamp"},
        {"template": "Pair", "position": [4, 2]},
        {"name": "Picker", "components": {"Pointer": {"target": "/Twin[1]", "others": ["/Twin/Glow"]}}}]})");
    ASSERT_EQ(error, "");
    SceneObject* first = h.Find("/Twin");
    SceneObject* second = h.Find("/Twin[1]");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(h.Find("/Twin[2]"), nullptr) << "one object a variant";
    EXPECT_EQ(h.scene->Roots().size(), 4u);
    EXPECT_EQ(h.scene->Roots()[1], first) << "made where the template is placed";
    EXPECT_EQ(h.scene->Roots()[2], second);
    for (SceneObject* twin : {first, second}) {
        EXPECT_FALSE(twin->ActiveSelf()) << "the template's own keys";
        EXPECT_NEAR(twin->GetTransform().Position().x, 4, 1e-5f) << "the placing entry's position";
        Pointer* p = twin->GetComponent<Pointer>();
        ASSERT_EQ(p->others.size(), 2u);
        EXPECT_EQ(p->others[0].Get(), h.Find("/Lamp")) << "a path from / names the scene's object";
        EXPECT_EQ(p->others[1].Get(), twin) << "\".\" is the object itself";
        EXPECT_EQ(p->target.Get(), twin->FindChild("Glow")) << "the inner template's own wiring";
        // The local height, since the world position would include the twin's own height of 2.
        EXPECT_NEAR(twin->FindChild("Glow")->GetTransform().LocalPosition().y, 1, 1e-5f);
    }
    EXPECT_EQ(first->GetComponent<SpriteRenderer>()->sortingOrder, 1);
    EXPECT_EQ(second->GetComponent<SpriteRenderer>()->sortingOrder, 2);
    EXPECT_EQ(second->tag, "Second");
    EXPECT_EQ(first->FindChild("Extra"), nullptr) << "a variant's children are its own";
    EXPECT_NE(second->FindChild("Extra"), nullptr);
    EXPECT_EQ(second->FindChild("Glow"), second->GetComponent<Pointer>()->target.Get())
        << "a child the variant adds leaves the template's children as they are";
    EXPECT_EQ(h.Get<Pointer>("/Picker")->target.Get(), second);
    EXPECT_EQ(h.Get<Pointer>("/Picker")->others[0].Get(), first->FindChild("Glow"));
    EXPECT_EQ(h.Clone("Pair"), nullptr) << "made only where it is placed, never cloned";
}

// A template with variants that is wrong is refused with the reason, where it is
// placed; one that places itself stops instead of going round for ever.
TEST(Templates, VariantsThatCannotBeMadeAreLoadErrors) {
    struct Case {
        const char* what;
        const char* tmpl;
        const char* expected;
    };
    // Each body is registered under the name Loop, so the last one, whose variant asks for Loop,
    // asks for itself. In [{}, 3] the good first variant does not save the list: one wrong entry
    // refuses it.
    const Case cases[] = {
        {"variants that are no list", R"({"name": "V", "variants": {"a": 1}})",
         "/variants: expected a non-empty array of objects, one a variant"},
        {"no variant at all", R"({"name": "V", "variants": []})",
         "expected a non-empty array of objects"},
        {"a variant that is no object", R"({"name": "V", "variants": [{}, 3]})",
         "expected a non-empty array of objects"},
        {"a path that names nothing in the scene",
         R"({"name": "V", "components": {"Pointer": {"target": "/Nowhere"}}, "variants": [{}]})",
         "unknown reference \"/Nowhere\""},
        {"an unknown field in a variant",
         R"({"name": "V", "variants": [{"components": {"Pointer": {"aim": 1}}}]})",
         "unknown field \"aim\" of Pointer"},
        {"a variant that places the template again",
         R"({"name": "V", "variants": [{"template": "Loop"}]})",
         "template \"Loop\" places itself in one of its variants"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::Harness h;
        h.AddTemplate("Loop", c.tmpl);
        std::string error = h.TryLoad(R"({"objects": [{"template": "Loop"}]})");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}
