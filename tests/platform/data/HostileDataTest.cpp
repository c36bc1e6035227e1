/*
 * Puts damaged files, extreme numbers and looping templates in front of the data readers and the
 * physics world. One table of broken texts is run through each reader in a second table, so they
 * all have to report such mistakes in the same form. Numbers in files are refused at load with
 * file and path, whereas numbers passed by code are clamped or left out and logged, after which
 * the world still has to step and answer queries. The last tests cover templates that contain each
 * other and a scene file edited between two loads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/animation/AnimationGraph.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/data/Json.h"
#include "platform/input/InputScript.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/SpriteSheet.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Has one template reference and nothing else, for checking that naming a template in a field is
// different from holding an instance of it.
class SpawnProbe : public Component {
public:
    TemplateRef spawn;
    static void Declare(Declaration<SpawnProbe>& d) { d.Field("spawn", &SpawnProbe::spawn); }
};
VARNOK_COMPONENT(SpawnProbe);

// Runs one data reader on a file holding text; returns its error ("" when it reads).
struct Reader {
    const char* name;
    const char* file;  // below the assets folder
    // The function gets the whole folder rather than the text, because some readers need other
    // files next to the one under test. The file must be written before the call.
    std::function<std::string(const testing_support::TempDir& assets)> read;
};

// Loads the scene through a harness whose assets root is the temporary folder, so it is read from
// disk. The name goes into the build's scene list as well as into the load call. The harness ends
// with the function and only the error text survives.
std::string LoadSceneFile(const testing_support::TempDir& assets, const std::string& scene) {
    BuildSettings build;
    build.assetsRoot = assets.path.string();
    build.scenes = {scene};
    testing_support::Harness h(build);
    return h.scene->LoadSceneNow(scene);
}

const Reader kReaders[] = {
    {"scene", "scenes/Hostile.json", [](const auto& a) { return LoadSceneFile(a, "Hostile"); }},
    {"template", "templates/Hostile.json",
     [](const auto& a) {
         // A template is read when something instances it, so a sound scene is written around it.
         // The error must still name the template's file and not Holder.json.
         a.WriteFile("scenes/Holder.json", R"({"objects": [{"template": "Hostile"}]})");
         return LoadSceneFile(a, "Holder");
     }},
    {"build settings", "build.json",
     [](const auto& a) {
         BuildSettings out;
         return LoadBuildSettings(a.path.string(), out);
     }},
    {"sprite sheet", "sprites/hero.json",
     [](const auto& a) {
         SpriteSheet sheet;
         std::string error;
         SpriteSheet::Cut(a.ReadFile("sprites/hero.json"), a.File("sprites/hero.json"), 32, 16,
                          sheet, error);
         return error;
     }},
    {"animation graph", "animations/hero.json",
     [](const auto& a) {
         std::string error;
         // Only the error matters here, so the returned graph is dropped.
         AnimationGraph::Load(a.File("animations/hero.json"), error);
         return error;
     }},
    {"input script", "input.json",
     [](const auto& a) {
         auto script = InputScript::Load(a.File("input.json"));
         // Load gives back either a script or an error text. get_if yields null when the variant
         // holds the script, which is turned into the empty string that means success for a
         // Reader.
         auto* error = std::get_if<std::string>(&script);
         return error ? *error : std::string();
     }},
};

}  // namespace

TEST(HostileData, EveryReaderRefusesABrokenFileInOneLineNamingTheFile) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;  // follows "FILE: "
    };
    // These mistakes belong to JSON itself, so the readers must agree on them whatever keys they
    // expect. Columns count from 1: in {"a": -1e400} the number fills columns 7 to 12 and is
    // reported at its last character. In the nested case six characters precede the brackets and
    // the object is level 1, so the 64th bracket, at column 70, opens level 65. A text cut short
    // after ten characters is placed at column 11, one past its end.
    const Case cases[] = {
        {"number too large for a double", R"({"events": [{"frame": 1, "wheel": 1e400}]})",
         "line 1, column 39: malformed JSON: number overflow parsing '1e400'"},
        {"negative number too large", R"({"a": -1e400})",
         "line 1, column 12: malformed JSON: number overflow parsing '-1e400'"},
        {"repeated key", R"({"events": [{"frame": 1, "frame": 2}]})",
         "/events/0/frame: duplicate key \"frame\""},
        {"repeated key at the top", R"({"a": 1, "b": {}, "a": 2})", "/a: duplicate key \"a\""},
        {"nested too deep", "{\"a\": " + std::string(70, '[') + std::string(70, ']') + "}",
         "line 1, column 70: nested deeper than 64 levels"},
        {"syntax", "{\"a\": }", "line 1, column 7: malformed JSON: syntax error"},
        {"broken text", "{\"a\": \"\xff\"}", "line 1, column 8: malformed JSON: "},
        {"cut short", "{\"a\": [1, ",
         "line 1, column 11: malformed JSON: syntax error while parsing value - unexpected end of "
         "input"},
    };
    for (const Reader& reader : kReaders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + ", " + c.name);
            // A new folder for each pair of reader and case, so no file left by an earlier pair
            // can be picked up.
            testing_support::TempDir assets;
            assets.WriteFile(reader.file, c.text);
            std::string error = reader.read(assets);
            // The full path is expected directly before the place of the mistake, so an error that
            // names the right file but words the rest differently fails too.
            EXPECT_NE(error.find(assets.File(reader.file) + ": " + c.expected), std::string::npos)
                << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

// Values that would end the program inside the physics library are refused where the
// data is read, with the file and the path of the value.
TEST(HostileData, PhysicsValuesPastTheWorldsRangeAreRefusedAtLoad) {
    struct Case {
        const char* name;
        std::string object;
        std::string expected;
    };
    // Wraps Rigidbody2D fields into an object that also has a box collider with default values, so
    // the body's field is the only thing wrong with it.
    auto body = [](const std::string& fields) {
        return R"({"name": "Box", "components": {"Rigidbody2D": )" + fields +
               R"(, "BoxCollider2D": {}}})";
    };
    // Two limits are at work. 3e38 still fits in a float, whose largest value is about 3.4e38, so
    // the gravity scale is refused by its own range. 1e39 does not fit, and for the rotation and
    // the particle speed that is reported as a number out of range.
    const Case cases[] = {
        {"far position", R"({"name": "Far", "position": [1e308, 0]})",
         "/objects/0/position: 1e+308 is outside -1000000..1000000"},
        {"huge scale", R"({"name": "Big", "scale": [1e15, 1]})",
         "/objects/0/scale: 1e+15 is outside -10000..10000"},
        {"rotation past a float", R"({"name": "Spun", "rotation": 1e39})",
         "/objects/0/rotation: number out of range"},
        {"huge gravity scale", body(R"({"gravityScale": 3e38})"),
         "/objects/0/components/Rigidbody2D/gravityScale: 3e+38 is outside -1000..1000"},
        {"negative mass", body(R"({"mass": -1})"),
         "/objects/0/components/Rigidbody2D/mass: -1 is outside 0..1000000000"},
        {"negative drag", body(R"({"linearDrag": -0.5})"),
         "/objects/0/components/Rigidbody2D/linearDrag: -0.5 is outside"},
        {"huge collider", R"({"components": {"BoxCollider2D": {"size": [1, 1e30]}}})",
         "/objects/0/components/BoxCollider2D/size: 1e+30 is outside -100000..100000"},
        {"negative radius", R"({"components": {"CircleCollider2D": {"radius": -1}}})",
         "/objects/0/components/CircleCollider2D/radius: -1 is outside 0..100000"},
        {"far outline point",
         R"({"components": {"PolygonCollider2D": {"points": [[0, 0], [1, 0], [0, 2e6]]}}})",
         "/objects/0/components/PolygonCollider2D/points: 2000000.0 is outside -1000000..1000000"},
        {"negative friction", R"({"components": {"CapsuleCollider2D": {"friction": -1}}})",
         "/objects/0/components/CapsuleCollider2D/friction: -1 is outside 0..1000"},
        {"particle count that cannot be held",
         R"({"components": {"ParticleSystem": {"count": 2147483647}}})",
         "/objects/0/components/ParticleSystem/count: 2147483647 is outside 0..10000"},
        {"a float past a float", R"({"components": {"ParticleSystem": {"speed": 1e39}}})",
         "/objects/0/components/ParticleSystem/speed: number out of range: 1e+39"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        std::string error = h.TryLoad(R"({"objects": [)" + c.object + "]}");
        EXPECT_NE(error.find("scenes/Test1.json: " + c.expected), std::string::npos) << error;
    }
    // The edges of the range load.
    testing_support::Harness h;
    // The limits themselves belong to the allowed range, and a negative scale is allowed as far as
    // -10000, since it is how an object is mirrored.
    EXPECT_EQ(
        h.TryLoad(R"({"objects": [{"name": "Edge", "position": [-1e6, 1e6], "scale": [1e4, -1e4],
        "components": {"ParticleSystem": {"count": 10000}}}]})"),
        "");
}

TEST(HostileData, BuildGravityAndStepPastTheirRangeAreRefused) {
    struct Case {
        const char* physics;
        const char* expected;
    };
    // A step of 0 is refused as well as one that is too long, since time would stand still with
    // it; the allowed range leaves out 0 and includes 1.
    const Case cases[] = {
        {R"({"gravity": [0, 1e39]})", "/physics/gravity: 1e+39 is outside -10000..10000"},
        {R"({"gravity": [-2e4, 0]})", "/physics/gravity: -20000.0 is outside -10000..10000"},
        {R"({"step": 1e30})", "/physics/step: expected a positive number of seconds, at most 1"},
        {R"({"step": 0})", "/physics/step: expected a positive number of seconds, at most 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.physics);
        testing_support::TempDir dir;
        dir.WriteFile("build.json",
                      std::string(R"({"scenes": ["A"], "physics": )") + c.physics + "}");
        BuildSettings out;
        // The whole error is compared here, not a fragment, so nothing may be added before the
        // file name or after the reason.
        EXPECT_EQ(LoadBuildSettings(dir.path.string(), out),
                  dir.File("build.json") + ": " + c.expected);
    }
}

// Code can hand the world any number; what is past its range is clamped there, with one
// log line per kind of value, and the world goes on stepping.
TEST(HostileData, ValuesCodeHandsToTheWorldAreClampedAndLogged) {
    const float inf = std::numeric_limits<float>::infinity(),
                nan = std::numeric_limits<float>::quiet_NaN();
    // The log and the layers are declared before the world that is given them, so they are
    // destroyed after it.
    Log log;
    PhysicsLayers layers;
    layers.Load(log, "test", {"Default"}, {});
    // The infinite gravity is the first of its kind and gives the one gravity line expected below,
    // with 10000 used in its place.
    PhysicsWorld world(log, {0, inf}, layers);
    BodyDef def;
    def.position = {1e30f, nan};
    def.gravityScale = 3e38f;
    def.linearDamping = -1;
    def.mass = -inf;
    BodyId body = world.CreateBody(def);
    ColliderDef box;
    box.size = {1e30f, 1};
    world.AddCollider(body, box);  // left out whole, with a line
    // Its size is left at the default and only friction and density are bad. Those can be replaced
    // by usable values, so this collider is kept, unlike the box, whose size is itself out of
    // range.
    ColliderDef small;
    small.friction = -1;
    small.density = nan;
    ColliderId kept = world.AddCollider(body, small);
    world.SetVelocity(body, {inf, -1e30f});
    world.SetAngularVelocity(body, nan);
    world.AddForce(body, {3e38f, 3e38f});
    world.AddImpulse(body, {-inf, 0});
    world.SetGravityScale(body, -inf);
    // The second bad gravity. It is clamped like the first but must add no line, because its kind
    // has already been logged.
    world.SetGravity({nan, -inf});
    // Fifty steps of 0.02 make one simulated second, enough for a bad value that slipped through
    // to spread into the body's position.
    for (int i = 0; i < 50; ++i) world.Step(0.02f);
    // Tried after the body has been moving, since placing a body anew takes another route than
    // creating it. The step that follows must still leave a finite position.
    world.SetPose(body, {inf, inf}, inf);
    world.Step(0.02f);
    Vec2 p = world.Position(body);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_TRUE(world.Contains(kept));
    // Queries from nowhere answer (with whatever they find) rather than end the program.
    world.OverlapCircle({nan, 0}, inf, ~0u);
    world.RayCast({inf, nan}, {nan, 1}, 5, ~0u);
    world.RayCast({-1e30f, 0}, {1, 0}, 1e30f, ~0u);
    // Each text shows the first bad value of its kind: the position line has the 1e+30 from the
    // body definition and not the later infinity from SetPose, and the gravity scale line has
    // 3e+38 and not the later -inf.
    for (const char* what :
         {"gravity inf is outside the world's range; 10000 is used instead", "position 1e+30",
          "gravity scale 3e+38", "damping -1", "mass -inf",
          "box collider of owner 0 has a size or place outside the world's range", "friction -1",
          "density nan", "velocity inf", "turning speed nan", "force 3e+38", "impulse -inf",
          "angle inf", "query position nan", "query radius inf"})
        EXPECT_TRUE(log.Contains("physics: " + std::string(what))) << what;
    // Lines about the gravity scale begin with the same words and are a different kind, so they
    // are left out of the count.
    int gravityLines = 0;
    for (const auto& line : log.Lines())
        gravityLines +=
            line.rfind("physics: gravity ", 0) == 0 && line.find("scale") == std::string::npos;
    EXPECT_EQ(gravityLines, 1);  // once per kind of value
}

TEST(HostileData, TemplatesThatHoldThemselvesAreRefusedWithTheLoopNamed) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> templates;
        const char* expected;
    };
    // The loop is named from the template the scene asks for, A, along the way to the repeated
    // one. It can run through a template's root, a child or a grandchild: in the ring of two, B
    // holds A below its child In.
    const Case cases[] = {
        {"an instance of itself",
         {{"A", R"({"template": "A"})"}},
         "templates hold each other in a loop: A -> A"},
        {"a child of itself",
         {{"A", R"({"name": "A", "children": [{"template": "A"}]})"}},
         "templates hold each other in a loop: A -> A"},
        {"two in a ring",
         {{"A", R"({"name": "A", "children": [{"template": "B"}]})"},
          {"B", R"({"name": "B", "children": [{"name": "In", "children": [{"template": "A"}]}]})"}},
         "templates hold each other in a loop: A -> B -> A"},
        {"three in a ring",
         {{"A", R"({"template": "B"})"},
          {"B", R"({"template": "C"})"},
          {"C", R"({"template": "A"})"}},
         "templates hold each other in a loop: A -> B -> C -> A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        // The templates go in before the scene is loaded, because the loop is found while the
        // instance of A is being resolved.
        for (const auto& [name, json] : c.templates) h.AddTemplate(name, json);
        std::string error = h.TryLoad(R"({"objects": [{"template": "A"}]})");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // A template may name itself in a field (a bullet that spawns bullets): no loop.
    testing_support::Harness h;
    // The field only stores a reference to Shot. Loading makes no second instance from it, so
    // there is nothing to repeat without end.
    h.AddTemplate("Shot", R"({"name": "Shot", "components": {"SpawnProbe": {"spawn": "Shot"}}})");
    EXPECT_EQ(h.TryLoad(R"({"objects": [{"template": "Shot"}]})"), "");
}

TEST(HostileData, ASceneReadFromAFileIsReadAgainWhenLoadedAgain) {
    testing_support::TempDir assets;
    assets.WriteFile("scenes/Room.json", R"({"objects": [{"name": "First"}]})");
    BuildSettings build;
    build.assetsRoot = assets.path.string();
    build.scenes = {"Room"};
    testing_support::Harness h(build);
    // The load is asserted because the lookups after it say nothing about rereading if the first
    // version never got in.
    ASSERT_EQ(h.scene->LoadSceneNow("Room"), "");
    EXPECT_NE(h.Find("/First"), nullptr);
    // Its parsed tree is dropped once the objects are made, so an edit shows on the next load.
    assets.WriteFile("scenes/Room.json", R"({"objects": [{"name": "Second"}]})");
    ASSERT_EQ(h.scene->LoadSceneNow("Room"), "");
    // Loading the same scene again replaces its objects, so First must be gone and not merely
    // joined by Second.
    EXPECT_EQ(h.Find("/First"), nullptr);
    EXPECT_NE(h.Find("/Second"), nullptr);
}
