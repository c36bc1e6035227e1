#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "support/Harness.h"

using namespace platform;

namespace {

float X(testing_support::Harness& h, const std::string& path) {
    return h.Find(path)->GetTransform().Position().x;
}

void MoveCamera(testing_support::Harness& h, float x) {
    h.Find("Cam")->GetTransform().SetPosition({x, 0});
}

}  // namespace

// A strip of width 2 starting at x = 2 follows the share parallaxEffect of the
// camera's x and moves its reference point on by one width a physics step while
// the camera is more than a width past it.
TEST(Parallax, FollowsItsShareOfTheCameraAndStepsOneWidthAStep) {
    struct Case {
        const char* what;
        float effect;
        float cameraX;              // the camera jumps there before the first step
        std::vector<float> stripX;  // after each physics step
    };
    const Case cases[] = {
        {"effect 1 keeps the offset and never steps", 1, 7, {9, 9, 9}},
        {"effect 0 stays in the world, then steps by the width", 0, 7, {2, 4, 6, 6, 6}},
        {"a jump of several widths is caught up one width a step", 0, 11, {2, 4, 6, 8, 10, 10}},
        {"backwards steps the other way", 0, -5, {2, 0, -2, -4, -4}},
        {"half the camera's movement", 0.5f, 7, {5.5f, 5.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::Harness h;
        h.Load(R"({"objects": [{"name": "Cam"},
            {"name": "Strip", "position": [2, 3], "components": {"SpriteRenderer": {"sprite": "background_sky"},
                "Parallax": {"cam": "/Cam", "parallaxEffect": )" +
               std::to_string(c.effect) + "}}}]}");
        MoveCamera(h, c.cameraX);
        for (size_t step = 0; step < c.stripX.size(); ++step) {
            h.RunFrames(1, 0.02f);
            EXPECT_NEAR(X(h, "Strip"), c.stripX[step], 1e-4f) << "step " << step;
        }
        EXPECT_EQ(h.Find("Strip")->GetTransform().Position().y, 3) << "only x changes";
    }
}

// The camera reports each horizontal movement once; each layer of a background
// moves by its factor of it; a still camera reports nothing.
TEST(ParallaxBackground, LayersFollowTheirShareOfEachCameraMovement) {
    testing_support::Harness h;
    h.Load(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "components": {"OrthographicCamera": {}, "ParallaxCamera": {}}},
        {"name": "Back", "components": {"ParallaxBackground": {}}, "children": [
            {"name": "Far", "position": [1, 4], "components": {"ParallaxLayer": {"parallaxFactor": 0.9}}},
            {"name": "Near", "position": [0, 2], "components": {"ParallaxLayer": {"parallaxFactor": 0.25}}}]}]})");
    h.RunFrames(1, 0.02f);
    EXPECT_FLOAT_EQ(X(h, "Back/Layer-0"), 1);
    MoveCamera(h, 4);
    h.RunFrames(1, 0.02f);
    EXPECT_FLOAT_EQ(X(h, "Back/Layer-0"), 1 + 0.9f * 4);
    EXPECT_FLOAT_EQ(X(h, "Back/Layer-1"), 0.25f * 4);
    h.RunFrames(5, 0.02f);
    EXPECT_FLOAT_EQ(X(h, "Back/Layer-0"), 1 + 0.9f * 4) << "a still camera moves nothing";
    MoveCamera(h, 2);
    h.RunFrames(1, 0.02f);
    EXPECT_FLOAT_EQ(X(h, "Back/Layer-1"), 0.25f * 2) << "back with the camera";
    EXPECT_FLOAT_EQ(h.Find("Back/Layer-0")->GetTransform().Position().y, 4) << "only x changes";
}

// Every child with a layer is named after its child index, whatever its name was;
// a child without one keeps its name. Without a camera to subscribe to, the list
// is still built but nothing moves.
TEST(ParallaxBackground, NamesLayersByChildIndexAndNeedsACameraToMove) {
    testing_support::Harness h;
    h.Load(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "components": {"OrthographicCamera": {}}},
        {"name": "Back", "components": {"ParallaxBackground": {}}, "children": [
            {"name": "Clouds", "components": {"ParallaxLayer": {"parallaxFactor": 0.5}}},
            {"name": "Sun"},
            {"name": "Hills", "components": {"ParallaxLayer": {"parallaxFactor": 0.5}}}]}]})");
    h.RunFrames(1, 0.02f);
    std::vector<std::string> names;
    for (SceneObject* child : h.Find("Back")->Children()) names.push_back(child->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Layer-0", "Sun", "Layer-2"}));
    MoveCamera(h, 5);
    h.RunFrames(3, 0.02f);
    EXPECT_EQ(X(h, "Back/Layer-0"), 0);
    EXPECT_EQ(X(h, "Back/Layer-2"), 0);
}

// A covering layer keeps a row of its tile over the whole view while the camera
// runs the length of a level, at 4:3, 16:9 and 21:9 and zoomed out: the tiles sit
// on the authored tile's row, one every spacing, from before the view's left edge
// to past its right one, and their number follows the view's width, not the
// distance run.
TEST(ParallaxLayer, CoverKeepsTheViewCoveredAtEveryAspect) {
    struct Case {
        int width, height;
        float size;     // the camera's half height
        float spacing;  // 0: the tile's own width
    };
    const Case cases[] = {{1024, 768, 5.5f, 12.8f},  {1280, 720, 5.5f, 12.8f},
                          {2520, 1080, 5.5f, 12.8f}, {2520, 1080, 8, 12.8f},
                          {2520, 1080, 8, 0},        {1280, 720, 5.5f, 1}};  // tiles that overlap
    const float factor = 0.9f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " size " +
                     std::to_string(c.size) + " spacing " + std::to_string(c.spacing));
        testing_support::Harness::Options options;
        options.width = c.width;
        options.height = c.height;
        testing_support::Harness h(options);
        h.Load(R"({"objects": [
            {"name": "Cam", "tag": "MainCamera", "components": {
                "OrthographicCamera": {"orthographicSize": )" +
               std::to_string(c.size) + R"(}, "ParallaxCamera": {}}},
            {"name": "Back", "components": {"ParallaxBackground": {}}, "children": [
                {"name": "High", "position": [0, 6], "components": {
                    "ParallaxLayer": {"parallaxFactor": 0.9, "cover": true, "spacing": )" +
               std::to_string(c.spacing) + R"(}},
                 "children": [{"name": "Cloud", "position": [-32, 0], "scale": [0.8, 0.8],
                     "components": {"SpriteRenderer": {"sprite": "background_dusk_clouds"}}}]}]}]})");
        const float half = c.size * float(c.width) / float(c.height);
        SceneObject* tile = h.Find("Back")->Children().front()->Children().front();
        const float tileWidth = tile->GetComponent<SpriteRenderer>()->Bounds().Size().x;
        ASSERT_GT(tileWidth, 0);
        const float spacing = c.spacing > 0 ? c.spacing : tileWidth;
        size_t most = 0;
        for (float x = -10; x <= 400; x += 7.3f) {
            MoveCamera(h, x);
            h.RunFrames(1, 0.02f);
            SceneObject* layer = h.Find("Back/Layer-0");
            std::vector<float> centres;
            float width = 0;
            for (SceneObject* tile : layer->Children()) {
                WorldBounds b = tile->GetComponent<SpriteRenderer>()->Bounds();
                centres.push_back(b.Center().x);
                width = b.Size().x;
                EXPECT_NEAR(tile->GetTransform().Position().y, 6, 1e-4f) << "the tile's row";
                EXPECT_NEAR(tile->GetTransform().LocalScale().x, 0.8f, 1e-6f) << "the tile's scale";
            }
            ASSERT_FALSE(centres.empty());
            std::sort(centres.begin(), centres.end());
            for (size_t i = 1; i < centres.size(); ++i)
                ASSERT_NEAR(centres[i] - centres[i - 1], spacing, 1e-3f) << "one every spacing";
            const float fromFirst = centres.front() - (layer->GetTransform().Position().x - 32);
            const float slots = fromFirst / spacing;
            EXPECT_NEAR(slots, std::round(slots), 1e-3f) << "on the authored tile's row";
            // The slot before the first tile and the one after the last are out of view.
            EXPECT_LE(centres.front() - spacing + width / 2, x - half) << "left edge at x " << x;
            EXPECT_GE(centres.back() + spacing - width / 2, x + half) << "right edge at x " << x;
            most = std::max(most, centres.size());
        }
        EXPECT_LE(most, size_t((2 * half + tileWidth) / spacing) + 6)
            << "no more tiles than the view needs";
        EXPECT_GT(X(h, "Back/Layer-0"), factor * 300) << "the layer still follows its share";
    }
}
