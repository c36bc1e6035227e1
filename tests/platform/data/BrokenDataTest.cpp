/*
 * Feeds broken and well-formed scenes to the loader and checks what it reports or builds. A probe
 * component with one field of each tested kind stands in for game code, and a helper wraps its
 * field text into a one-object scene. The broken cases look for the file, the JSON path and the
 * reason in the error, and check that no objects remain. The remaining scene tests cover how an
 * instance is laid over its template, how references resolve inside it, and how equally named
 * siblings are told apart.
 */
#include <gtest/gtest.h>

#include "platform/core/FieldCodecs.h"
#include "platform/data/Json.h"
#include "support/Harness.h"

using namespace platform;

namespace {

class DataProbe : public Component {
public:
    int count = 0;
    float speed = 0;
    ObjectRef target;
    TemplateRef spawn;
    LayerMask ground;
    int seen = 0;

    static void Declare(Declaration<DataProbe>& d) {
        // Names given to Field can be set from scene data. The one given to State is known to the
        // loader but refused there, which the run-time state case relies on: its message speaks of
        // field "seen" rather than an unknown field.
        d.Field("count", &DataProbe::count)
            .Field("speed", &DataProbe::speed)
            .Field("target", &DataProbe::target)
            .Field("spawn", &DataProbe::spawn)
            .Field("ground", &DataProbe::ground)
            .State("seen", &DataProbe::seen);
    }
};
VARNOK_COMPONENT(DataProbe);

// The argument must be a whole JSON object, braces included, because it is spliced in as the value
// of DataProbe. The object is the first in the list, so errors in its fields begin with
// /objects/0/components/DataProbe.
std::string Probe(const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": {"DataProbe": )" + fields + "}}]}";
}

}  // namespace

TEST(BrokenData, EachKindOfMistakeIsReportedWithFileAndPath) {
    struct Case {
        const char* name;
        std::string scene;
        std::string expected;  // a fragment of the error
    };
    // The scene object, the objects array and the object inside it already make three levels, so
    // the 62nd of these 70 brackets opens level 65 and crosses the limit.
    const std::string deep = R"({"objects": [{"name": "A", "children": )" + std::string(70, '[') +
                             std::string(70, ']') + "}]}";
    const Case cases[] = {
        {"unknown component", R"({"objects": [{"components": {"Nope": {}}}]})",
         "Test1.json: /objects/0/components/Nope: unknown component \"Nope\""},
        {"unknown field", Probe(R"({"cuont": 1})"),
         "/objects/0/components/DataProbe/cuont: unknown field \"cuont\" of DataProbe"},
        {"run-time state", Probe(R"({"seen": 1})"),
         "/objects/0/components/DataProbe/seen: field \"seen\""},
        {"wrong type", Probe(R"({"count": "three"})"),
         "/objects/0/components/DataProbe/count: expected a whole number, found \"three\""},
        {"fraction for an int", Probe(R"({"count": 1.5})"), "expected a whole number, found 1.5"},
        {"unknown reference", Probe(R"({"target": "Missing/Child"})"),
         "/objects/0/components/DataProbe/target: unknown reference \"Missing/Child\""},
        {"unknown template", Probe(R"({"spawn": "NoSuchTemplate"})"),
         "/objects/0/components/DataProbe/spawn: unknown template \"NoSuchTemplate\""},
        {"unknown template instance", R"({"objects": [{"template": "Nope"}]})",
         "/objects/0/template: unknown template \"Nope\""},
        {"unknown layer", Probe(R"({"ground": ["Ground", "Lava"]})"),
         "/objects/0/components/DataProbe/ground/1: unknown layer \"Lava\""},
        {"unknown object key", R"({"objects": [{"nmae": "A"}]})",
         "/objects/0/nmae: unknown key \"nmae\""},
        {"objects not a list", R"({"objects": {}})", "/objects: expected an array of objects"},
        {"malformed JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
         "line 2, column 16: malformed JSON"},
        {"nested too deep", deep, "nested deeper than 64 levels"},
        {"unsafe template name", R"({"objects": [{"template": "../../etc/passwd"}]})",
         "unknown template \"../../etc/passwd\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        std::string error = h.TryLoad(c.scene);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Loading is all or nothing: even when the mistake sits deep in one component, the object
        // around it must not stay in the scene.
        EXPECT_TRUE(h.scene->Roots().empty()) << "a broken scene leaves nothing behind";
    }
}

TEST(BrokenData, ErrorInATemplateNamesTheTemplateFile) {
    testing_support::Harness h;
    // The path in the error starts at the template's own root, so it has no /objects/0 in front
    // although the instance sits there in the scene. A boolean is not taken as the number 1.
    h.AddTemplate("Coin", R"({"name": "Coin", "components": {"DataProbe": {"speed": true}}})");
    std::string error = h.TryLoad(R"({"objects": [{"template": "Coin"}]})");
    EXPECT_NE(
        error.find(
            "templates/Coin.json: /components/DataProbe/speed: expected a number, found a boolean"),
        std::string::npos)
        << error;
}

TEST(BrokenData, DeepFileIsRefusedWithoutBeingBuilt) {
    // A hundred thousand levels parse with nlohmann-json but crash when written
    // back out; the parser refuses them long before that.
    std::string text = std::string(100000, '[') + std::string(100000, ']');
    nlohmann::json j;
    // The 65th opening bracket is the first past the limit, hence column 65; the remaining 99935
    // are not needed to decide.
    std::string error = ParseJson(text, "deep.json", j);
    EXPECT_EQ(error, "deep.json: line 1, column 65: nested deeper than 64 levels");
}

TEST(SceneData, TemplateInstancesOverrideFieldsAndChildrenAndResolveTheirOwnReferences) {
    testing_support::Harness h;
    h.AddTemplate(
        "Turret",
        R"({"name": "Turret", "tag": "Enemy", "components": {"DataProbe": {"count": 1, "target": "Muzzle"}},
                               "children": [{"name": "Muzzle", "position": [1, 0]}]})");
    h.Load(R"({"objects": [
        {"name": "Player"},
        {"template": "Turret", "name": "T1", "position": [5, 0]},
        {"template": "Turret", "name": "T2", "position": [9, 0],
         "components": {"DataProbe": {"count": 7, "spawn": "Turret"}},
         "children": [{"name": "Muzzle", "position": [-1, 0]}, {"name": "Extra"}]},
        {"template": "Turret", "position": [0, 3], "components": {"DataProbe": {"target": "/Player"}}}]})");
    // An instance's fields are laid over the template's one by one: T2 sets count and spawn and
    // still keeps the template's target. Children are matched by name, so its Muzzle moves the
    // existing one while Extra is added. The third instance gives no name and is found as Turret.
    auto* t1 = h.Get<DataProbe>("T1");
    auto* t2 = h.Get<DataProbe>("T2");
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(t1->count, 1);
    EXPECT_EQ(t2->count, 7);
    EXPECT_EQ(t1->target.Get(), h.Find("T1/Muzzle")) << "a template's own paths are below its root";
    EXPECT_EQ(t2->target.Get(), h.Find("T2/Muzzle"));
    // T2 stands at x = 9 and its overriding Muzzle at -1 from it, so 8; the template's own offset
    // of 1 would have given 10.
    EXPECT_EQ(h.Find("T2/Muzzle")->GetTransform().Position(), (Vec2{8, 0}));
    EXPECT_NE(h.Find("T2/Extra"), nullptr);
    // The leading slash makes the path start at the scene's root instead of the instance's, which
    // lets an instance refer to something outside itself.
    EXPECT_EQ(h.Get<DataProbe>("Turret")->target.Get(), h.Find("Player"));
    EXPECT_EQ(h.Find("T1")->tag, "Enemy");

    // Makes a new Turret at run time from the template reference T2 was given in the scene. Its
    // target must be its own Muzzle, not the one below T1 or T2, though all come from the same
    // template text.
    SceneObject* clone = h.scene->Clone(t2->spawn, {20, 2});
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetTransform().Position(), (Vec2{20, 2}));
    EXPECT_EQ(clone->GetComponent<DataProbe>()->target.Get(), clone->FindChild("Muzzle"))
        << "each clone's references point into the clone";
}

TEST(SceneData, SameNamedSiblingsGetDistinctPaths) {
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "Coin"}, {"name": "Coin"}, {"name": "Coin"}]})");
    std::vector<std::string> paths;
    for (SceneObject* o : h.scene->Roots()) paths.push_back(o->Path());
    // The first sibling keeps the bare name and the suffix counts from the second one on. Find
    // accepts the same spelling, so a path written out leads back to its object.
    EXPECT_EQ(paths, (std::vector<std::string>{"Coin", "Coin[1]", "Coin[2]"}));
    EXPECT_EQ(h.Find("Coin[2]"), h.scene->Roots()[2]);
}
