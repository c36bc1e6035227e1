/*
 * Loads small JSON scenes into an in-process harness, draws single frames to images and compares
 * chosen pixels with the colours the scene should give. Most checks rest on one fixed camera, so a
 * world point maps to a known pixel. The fixture writes three sprite sheets before the harness
 * starts, and a test may load several scenes in turn on that one harness. Other tests follow state
 * from frame to frame: particle age, run-time switches, and how many frames were drawn at all.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "SceneAssets.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/files/Pictures.h"
#include "platform/render/OrthographicCamera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

using namespace platform;
using namespace rendertest;

namespace {

constexpr Rgba kBlack{0, 0, 0, 255}, kYellow{255, 255, 0, 255};

// The harness draws 1280 x 720; a camera of size 3.6 at the origin gives 100 pixels a
// world unit, with world (x, y) at pixel (640 + 100 x, 360 - 100 y).
constexpr const char* kCamera =
    R"({"name": "OrthographicCamera", "tag": "MainCamera", "components": {"OrthographicCamera": {"orthographicSize": 3.6, "backgroundColor": [0, 0, 0, 1]}}})";

// Takes one or more JSON objects joined by commas, without the brackets. The camera always takes
// index 0, so the first object passed in is /objects/1 in load errors.
std::string SceneWith(const std::string& objects) {
    return std::string(R"({"objects": [)") + kCamera + "," + objects + "]}";
}

class RenderComponents : public ::testing::Test {
protected:
    RenderComponents() {
        // 2 x 1 units: the left half red, the right half blue.
        assets.Sheet(
            "halves", 20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; },
            R"({"pixelsPerUnit": 10})");
        assets.Solid("red", kRed);
        assets.Solid("green", kGreen);
        assets.Solid("blue", kBlue);
    }
    AssetsFolder assets;  // before the harness, which reads $VARNOK_ASSETS
    testing_support::Harness h;
};

// Where a world point lands with kCamera.
Rgba WorldPixel(const Image& image, Vec2 world) {
    // World y grows upwards and pixel y downwards, hence the minus: world (1.5, 1) is read at
    // pixel (790, 260). This holds only for a 1280 x 720 picture drawn through kCamera.
    return PixelAt(image, 640 + 100 * world.x, 360 - 100 * world.y);
}

TEST_F(RenderComponents, SpriteIsDrawnAtItsObjectAndMirroredByScaleRotationOrFlip) {
    struct Case {
        const char* name;
        const char* transform;  // keys of the object at (2, 1)
        bool flipX;
        Rgba left, right;
    };
    // Each mirror swaps the two colours, and the last case has two mirrors that cancel out, so red
    // is on the left again.
    const Case cases[] = {
        {"plain", R"("scale": [1, 1])", false, kRed, kBlue},
        {"negative x scale", R"("scale": [-1, 1])", false, kBlue, kRed},
        {"y rotation of 180 degrees", R"("rotation": [0, 180, 0])", false, kBlue, kRed},
        {"flipX", R"("scale": [1, 1])", true, kBlue, kRed},
        {"flipX on a mirrored object", R"("scale": [-1, 1])", true, kRed, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.Load(SceneWith(R"({"name": "Sign", "position": [2, 1], )" + std::string(c.transform) +
                         R"(, "components": {"SpriteRenderer": {"sprite": "halves", "flipX": )" +
                         (c.flipX ? "true" : "false") + "}}}"));
        Image image = CaptureNextFrame(h);
        // The world-to-pixel mapping assumes this width, so the pixel checks below would mean
        // nothing at another size.
        ASSERT_EQ(image.width, 1280);
        // The sign spans x 1..3 and y 0.5..1.5.
        EXPECT_EQ(WorldPixel(image, {1.5f, 1}), c.left);
        EXPECT_EQ(WorldPixel(image, {2.5f, 1}), c.right);
        // This point and the next lie 0.1 units outside the left and top edges, which catches a
        // sprite drawn too large or off its place; the origin would show one drawn without its
        // object's position.
        EXPECT_EQ(WorldPixel(image, {0.9f, 1}), kBlack);
        EXPECT_EQ(WorldPixel(image, {2, 1.6f}), kBlack);
        EXPECT_EQ(WorldPixel(image, {0, 0}), kBlack);

        // The expected box is the same in all cases: a negative scale or a half turn must still
        // give min below max, not swapped corners.
        WorldBounds bounds = h.Get<SpriteRenderer>("Sign")->Bounds();
        EXPECT_NEAR(bounds.min.x, 1, 1e-4);
        EXPECT_NEAR(bounds.max.x, 3, 1e-4);
        EXPECT_NEAR(bounds.min.y, 0.5, 1e-4);
        EXPECT_NEAR(bounds.max.y, 1.5, 1e-4);
    }
}

TEST_F(RenderComponents, MaterialColourAndSwitchesDecideWhatShows) {
    struct Case {
        const char* name;
        std::string object;
        Rgba left, right;
    };
    // Expected colours follow from the black background. A tint of (0, 1, 1) takes red (255, 0, 0)
    // to black and leaves blue as it is; alpha 0.5 gives 255 x 0.5 = 127.5, written here as 128.
    const Case cases[] = {
        {"normal", R"("components": {"SpriteRenderer": {"sprite": "halves"}})", kRed, kBlue},
        {"flash draws the shape in the colour",
         R"("components": {"SpriteRenderer": {"sprite": "halves", "material": "Flash", "color": [1, 1, 0, 1]}})",
         kYellow, kYellow},
        {"colour multiplies the picture",
         R"("components": {"SpriteRenderer": {"sprite": "halves", "color": [0, 1, 1, 1]}})", kBlack,
         kBlue},
        {"half transparent",
         R"("components": {"SpriteRenderer": {"sprite": "halves", "color": [1, 1, 1, 0.5]}})",
         Rgba{128, 0, 0, 255}, Rgba{0, 0, 128, 255}},
        {"renderer switched off",
         R"("components": {"SpriteRenderer": {"sprite": "halves", "enabled": false}})", kBlack,
         kBlack},
        {"object inactive",
         R"("active": false, "components": {"SpriteRenderer": {"sprite": "halves"}})", kBlack,
         kBlack},
        {"no sprite", R"("components": {"SpriteRenderer": {"sprite": null}})", kBlack, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.Load(SceneWith(R"({"name": "Sign", "position": [2, 1], )" + c.object + "}"));
        Image image = CaptureNextFrame(h);
        Rgba left = WorldPixel(image, {1.5f, 1}), right = WorldPixel(image, {2.5f, 1});
        for (auto [got, want] : {std::pair{left, c.left}, std::pair{right, c.right}}) {
            // The margin of 2 allows for rounding in the blend, where 127 and 128 are both fair
            // results for half of 255. Alpha is not compared.
            EXPECT_NEAR(got.r, want.r, 2) << got;
            EXPECT_NEAR(got.g, want.g, 2) << got;
            EXPECT_NEAR(got.b, want.b, 2) << got;
        }
    }
}

TEST_F(RenderComponents, SwitchingARendererOffAndOnAtRunTime) {
    h.Load(SceneWith(R"({"name": "Dot", "components": {"SpriteRenderer": {"sprite": "green"}}})"));
    auto* dot = h.Get<SpriteRenderer>("Dot");
    dot->SetEnabled(false);
    EXPECT_EQ(WorldPixel(CaptureNextFrame(h), {0, 0}), kBlack);
    dot->SetEnabled(true);
    EXPECT_EQ(WorldPixel(CaptureNextFrame(h), {0, 0}), kGreen);
    h.Find("Dot")->SetActive(false);
    EXPECT_EQ(WorldPixel(CaptureNextFrame(h), {0, 0}), kBlack);
    h.Find("Dot")->SetActive(true);
    // The new sprite is set before the next picture is taken, so that picture tests both the
    // reactivated object and the change from green to blue.
    ASSERT_TRUE(dot->SetSprite("blue"));
    EXPECT_EQ(WorldPixel(CaptureNextFrame(h), {0, 0}), kBlue);
    // A refused name must leave the sprite that was set before, which is why the dot is still
    // expected to be blue below.
    EXPECT_FALSE(dot->SetSprite("purple/2"));
    EXPECT_TRUE(h.log.Contains("unknown sprite sheet \"purple\""));
    EXPECT_EQ(WorldPixel(CaptureNextFrame(h), {0, 0}), kBlue);
    h.scene->Destroy(*h.Find("Dot"));
    // A whole frame passes between Destroy and the picture, so the test does not demand that the
    // sprite vanish at the very moment of the call.
    h.RunFrames(1);
    EXPECT_EQ(WorldPixel(CaptureNextFrame(h), {0, 0}), kBlack);
}

TEST_F(RenderComponents, SortLayerThenOrderThenCreationDecideWhatIsOnTop) {
    struct Case {
        const char* name;
        const char* first;   // SpriteRenderer fields of the red square, made first
        const char* second;  // ... of the green one, made second, at the same place
        Rgba top;
    };
    const Case cases[] = {
        {"same layer and order: the later one", R"({})", R"({})", kGreen},
        {"higher order", R"({"sortingOrder": 1})", R"({"sortingOrder": 0})", kRed},
        {"negative order goes under", R"({})", R"({"sortingOrder": -1})", kRed},
        {"layer beats order", R"({"sortingLayer": 1, "sortingOrder": -5})",
         R"({"sortingOrder": 10})", kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the sprite key in front of the given fields by dropping their opening brace:
        // {"sortingOrder": 1} with red becomes {"sprite": "red", "sortingOrder": 1}. For {} the
        // comma is left out, because a comma before the closing brace is not valid JSON.
        auto withSprite = [](const char* fields, const char* sprite) {
            std::string f = fields;
            return R"({"sprite": ")" + std::string(sprite) + "\"" + (f == "{}" ? "" : ", ") +
                   f.substr(1);
        };
        h.Load(SceneWith(R"({"name": "Red", "components": {"SpriteRenderer": )" +
                         withSprite(c.first, "red") +
                         R"(}}, {"name": "Green", "components": {"SpriteRenderer": )" +
                         withSprite(c.second, "green") + "}}"));
        EXPECT_EQ(WorldPixel(CaptureNextFrame(h), {0, 0}), c.top);
    }
}

TEST_F(RenderComponents, MainCameraIsTheTaggedOneAndDrawsFromItsWorldPosition) {
    // An untagged camera comes first; the tagged one, a child of a moved parent, wins.
    h.Load(R"({"objects": [
        {"name": "Other", "components": {"OrthographicCamera": {"orthographicSize": 1, "backgroundColor": [1, 0, 0, 1]}}},
        {"name": "Rig", "position": [1, 0], "children": [
            {"name": "Main", "tag": "MainCamera", "position": [2, 1],
             "components": {"OrthographicCamera": {"orthographicSize": 3.6, "backgroundColor": [0, 0, 1, 1]}}}]},
        {"name": "Dot", "position": [3, 1], "components": {"SpriteRenderer": {"sprite": "green"}}}]})");
    Image image = CaptureNextFrame(h);
    // The rig at (1, 0) and the camera's own (2, 1) add up to (3, 1), exactly where the dot is, so
    // green at the centre proves that the parent's position counts. The other camera would show
    // red here.
    EXPECT_EQ(PixelAt(image, 640, 360), kGreen);
    EXPECT_EQ(PixelAt(image, 640 + 60, 360), kBlue);  // the main camera's background
    EXPECT_EQ(h.engine->Rendering().MainCamera(), h.Get<OrthographicCamera>("Rig/Main"));
    // 100 pixels right and 50 up from the centre are 1 and 0.5 units, so from (3, 1) the result is
    // (4, 1.5).
    Vec2 world = h.Get<OrthographicCamera>("Rig/Main")->ScreenToWorld({640 + 100, 360 - 50});
    EXPECT_NEAR(world.x, 4, 1e-4);
    EXPECT_NEAR(world.y, 1.5, 1e-4);

    // Without the tagged camera, the first active one draws.
    h.Find("Rig")->SetActive(false);
    image = CaptureNextFrame(h);
    // Switching off the rig takes its child camera with it. The other camera, at the origin with
    // size 1, sees only about 1.78 units to each side, so the dot at x 3 is out of view and the
    // red background shows.
    EXPECT_EQ(PixelAt(image, 640, 360), kRed);
    EXPECT_EQ(h.engine->Rendering().MainCamera(), h.Get<OrthographicCamera>("Other"));
}

TEST_F(RenderComponents, UnknownSpritesAreLoadErrorsNamingThem) {
    struct Case {
        const char* sprite;
        const char* error;
    };
    // The sprite values are raw JSON with their own quotes, so that a value of the wrong type, the
    // number 3, can be tried as well.
    const Case cases[] = {
        {R"("nosuch")", "unknown sprite sheet \"nosuch\""},
        {R"("halves/7")", "unknown sprite \"halves/7\""},
        {R"("halves/walk")", "none is \"walk\""},
        {R"("../halves")", "expected a sprite name"},
        {R"(3)", "expected a sprite name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        std::string error =
            h.TryLoad(SceneWith(R"({"name": "Bad", "components": {"SpriteRenderer": {"sprite": )" +
                                std::string(c.sprite) + "}}}"));
        // The error has to give the path to the faulty field as well as the reason; index 1 is the
        // object after the camera.
        EXPECT_NE(error.find("/objects/1/components/SpriteRenderer/sprite"), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(RenderComponents, ParticleBurstShowsAtItsObjectAndRunsOnGameTime) {
    h.Load(SceneWith(R"({"name": "Sparks", "position": [-2, 0], "components": {"ParticleSystem": {
        "count": 30, "lifetime": 0.5, "speed": 0, "size": 0.4, "startColor": [0, 1, 0, 1], "endColor": [0, 1, 0, 1],
        "playOnStart": true}}})"));
    auto* sparks = h.Get<ParticleSystem>("Sparks");
    EXPECT_EQ(WorldPixel(CaptureNextFrame(h), {-2, 0}), kGreen);
    EXPECT_EQ(sparks->AliveCount(), 30);

    h.scene->SetTimeScale(0);
    // Two seconds is four times the 0.5 s lifetime, so particles that aged in real time would all
    // be gone by now.
    h.RunSeconds(2);
    EXPECT_EQ(sparks->AliveCount(), 30) << "particles age only in game time";
    EXPECT_EQ(WorldPixel(CaptureNextFrame(h), {-2, 0}), kGreen);
    h.scene->SetTimeScale(1);
    // 0.6 s is just past the lifetime, so every particle must have died once time runs again.
    h.RunSeconds(0.6f);
    EXPECT_EQ(sparks->AliveCount(), 0);
    EXPECT_EQ(WorldPixel(CaptureNextFrame(h), {-2, 0}), kBlack);

    // Played again from code, from where the object is now.
    h.Find("Sparks")->GetTransform().SetPosition({1, 1});
    sparks->Play();
    EXPECT_EQ(WorldPixel(CaptureNextFrame(h), {1, 1}), kGreen);
}

TEST(RenderComponentsReplay, TheSameSeedGivesTheSameParticles) {
    auto run = [] {
        // Each run builds a harness of its own, so no state of the scene or its particles carries
        // over from the first run to the second.
        testing_support::Harness h;
        h.Load(R"({"objects": [{"name": "Sparks", "components": {"ParticleSystem": {
            "count": 8, "speed": 4, "speedVariation": 0.5, "spread": 90, "gravity": [0, -9], "playOnStart": true}}}]})");
        h.RunFrames(10);
        std::vector<Vec2> positions;
        for (const auto& p : h.Get<ParticleSystem>("Sparks")->Emitter()->Pool())
            positions.push_back(p.position);
        return positions;
    };
    std::vector<Vec2> first = run(), second = run();
    ASSERT_EQ(first.size(), 8u);
    // Guards against an empty success: if all particles sat at one point, the comparison below
    // would pass without testing the random spread.
    EXPECT_NE(first[0].x, first[1].x) << "the particles spread";
    for (size_t i = 0; i < first.size(); ++i) {
        // The comparison is exact, with no margin, because a replay must repeat the very same
        // floating-point results.
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
    }
}

// Asks for a picture from an end-of-frame wait, after the frame's drawing was skipped.
class Photographer : public Component {
public:
    std::string file;
    bool saved = false;
    // The callback writes to this component, so the component must still exist when the picture is
    // finished; saved stays false until then.
    Sequence TakePhoto() {
        co_await WaitEndOfFrame();
        Scene().GetServices().rendering->CaptureToFile(file, [this](bool ok) { saved = ok; });
    }
    static void Declare(Declaration<Photographer>& d) {
        // The name given here is the one that Invoke uses below to start the coroutine.
        d.Operation("TakePhoto", &Photographer::TakePhoto);
    }
};
VARNOK_COMPONENT(Photographer);

TEST_F(RenderComponents, HeadlessFramesAreDrawnOnlyForCaptures) {
    h.Load(SceneWith(
        R"({"name": "Dot", "components": {"SpriteRenderer": {"sprite": "green"}, "Photographer": {}}})"));
    RenderSystem& rendering = h.engine->Rendering();
    h.RunFrames(10);
    EXPECT_EQ(rendering.FramesDrawn(), 0);

    std::string scheduled = assets.File("frame12.png");
    h.engine->AddCapture(12, scheduled);
    // Frame 12 falls inside this stretch, and the count of 1 afterwards shows that the four frames
    // around it were not drawn.
    h.RunFrames(5);  // frames 10 to 14
    EXPECT_EQ(rendering.FramesDrawn(), 1);
    EXPECT_TRUE(h.log.Contains("Captured " + scheduled));
    std::optional<Image> picture = LoadPng(scheduled, h.log);
    ASSERT_TRUE(picture);
    EXPECT_EQ(WorldPixel(*picture, {0, 0}), kGreen);

    auto* photographer = h.Get<Photographer>("Dot");
    photographer->file = assets.File("asked.png");
    photographer->Invoke("TakePhoto");
    // One frame is enough: the request comes at the end of that frame, and the picture must be
    // drawn and saved before RunFrames returns.
    h.RunFrames(1);
    EXPECT_EQ(rendering.FramesDrawn(), 2);
    EXPECT_TRUE(photographer->saved);
    picture = LoadPng(photographer->file, h.log);
    ASSERT_TRUE(picture);
    EXPECT_EQ(WorldPixel(*picture, {0, 0}), kGreen);
    h.RunFrames(3);
    EXPECT_EQ(rendering.FramesDrawn(), 2);

    h.engine->AddCapture(100, assets.File("late.png"));
    // 10 + 5 + 1 + 3 frames have run, which gives the 19 in the message; frame 100 was never
    // reached, so its file must not exist.
    rendering.ReportUntakenCaptures();
    EXPECT_TRUE(h.log.Contains("Capture of frame 100 not taken: the run ended after 19 frames"));
    EXPECT_FALSE(std::filesystem::exists(assets.File("late.png")));
}

TEST_F(RenderComponents, DebugDrawingAndOverlaysComeAfterTheWorld) {
    h.Load(SceneWith(
        R"({"name": "Dot", "components": {"SpriteRenderer": {"sprite": "green", "sortingLayer": 100}}})"));
    // Both callbacks hold this list by reference, so frames may be drawn only while this test body
    // is running. It records the order of the calls, and also that each came once for the one
    // picture.
    std::vector<std::string> order;
    h.engine->Rendering().SetDebugDraw([&](Renderer& r) {
        order.push_back("debug");
        r.DrawWorldLine({-0.5f, 0.2f}, {0.5f, 0.2f}, Color{1, 0, 0, 1});
    });
    h.engine->Rendering().AddOverlay([&](Renderer& r) {
        order.push_back("overlay");
        r.DrawScreenRect({640, 300, 20, 20}, Color{0, 0, 1, 1});
    });
    Image image = CaptureNextFrame(h);
    EXPECT_EQ((std::vector<std::string>{"debug", "overlay"}), order);
    EXPECT_EQ(WorldPixel(image, {0, 0.2f}), kRed);  // the line over the sprite
    EXPECT_EQ(PixelAt(image, 645, 305), kBlue);     // the overlay over both
    EXPECT_EQ(WorldPixel(image, {-0.3f, -0.3f}), kGreen);
}

}  // namespace
