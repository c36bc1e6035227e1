#include "platform/render/ScaledCopies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "support/ShippedGame.h"

using namespace platform;
using namespace rendertest;

namespace {

// Pixels of a and b that differ by more than the step or two SDL's blending rounds
// differently when the same picture is blended scaled and unscaled.
size_t PixelsApart(const Image& a, const Image& b) {
    EXPECT_EQ(a.rgba.size(), b.rgba.size());
    size_t apart = 0;
    for (size_t i = 0; i + 3 < std::min(a.rgba.size(), b.rgba.size()); i += 4) {
        int most = 0;
        for (size_t j = i; j < i + 3; ++j) most = std::max(most, std::abs(a.rgba[j] - b.rgba[j]));
        apart += most > 2;
    }
    return apart;
}

// A software renderer on a surface of its own, with a texture of w x h.
struct SoftwareTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~SoftwareTarget() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SDL_Texture* Texture(int w, int h) const {
        return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    }
};

TEST(ScaledCopies, KeepsWithinItsBudgetLeastRecentlyUsedOutFirst) {
    SoftwareTarget target;
    SDL_Texture* picture = target.Texture(8, 8);
    const std::size_t tile = 16 * 16 * 4;
    ScaledCopies copies(target.renderer, 4 * tile);
    ASSERT_TRUE(copies.Available());
    const SDL_Rect a{0, 0, 4, 4}, b{4, 0, 4, 4}, d{4, 4, 4, 4}, e{0, 0, 8, 8};
    SDL_Texture* first = copies.Find(picture, a, 16, 16, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(copies.Find(picture, a, 16, 16, false), first) << "the same part again is kept";
    EXPECT_EQ(copies.Made(), 1u);
    EXPECT_NE(copies.Find(picture, a, 16, 16, false, 1), first) << "tinted is a picture of its own";
    EXPECT_NE(copies.Find(picture, a, 16, 16, true), first) << "mirrored is a picture of its own";
    copies.Find(picture, b, 16, 16, false);
    EXPECT_EQ(copies.Count(), 4u);
    EXPECT_EQ(copies.Bytes(), 4 * tile);
    EXPECT_EQ(copies.Find(picture, a, 16, 16, false), first);  // a is now the most recent
    copies.Find(picture, d, 16, 16, false);                    // over the budget: one goes
    EXPECT_EQ(copies.Count(), 4u);
    EXPECT_LE(copies.Bytes(), copies.Budget());
    EXPECT_EQ(copies.Find(picture, a, 16, 16, false), first) << "the least recently used went";

    EXPECT_EQ(copies.Find(picture, e, 24, 24, false), nullptr)
        << "a picture of more than half the budget is drawn scaled instead";
    EXPECT_EQ(copies.Find(picture, e, 0, 16, false), nullptr);

    copies.Forget(picture);
    EXPECT_EQ(copies.Count(), 0u);
    EXPECT_EQ(copies.Bytes(), 0u);
    copies.Find(picture, a, 16, 16, false);
    copies.Flush();
    EXPECT_EQ(copies.Count(), 0u);
    SDL_DestroyTexture(picture);
}

// A 320x180 offscreen frame, 18 output pixels per world unit, as RendererTest has it.
class ScaledCopiesDrawing : public ::testing::Test {
protected:
    Log log;
    TempDir dir;
    Renderer renderer{log, [this] {
                          RenderOptions o;
                          o.headless = true;
                          o.width = 320;
                          o.height = 180;
                          o.assetRoot = dir.path.string();
                          return o;
                      }()};
    void SetUp() override { renderer.SetCamera({0, 0}, 5, Color{0, 0, 0, 1}); }

    Image Frame(bool scaledCopies, const std::function<void()>& draw,
                std::vector<DrawCall>* calls = nullptr) {
        renderer.SetScaledCopies(scaledCopies);
        renderer.RecordCalls(calls);
        renderer.BeginFrame();
        draw();
        renderer.EndWorld();
        Image image = renderer.Capture();
        renderer.Present();
        renderer.RecordCalls(nullptr);
        return image;
    }
};

// Stripes of one texture pixel each, half of them half transparent, scaled by a
// fraction and slid a part of a pixel at a time across each edge of the output:
// the picture from the kept copies, trimmed to the output, is the one SDL's own
// scaling draws, with no column shifted where the copy is cut at the edge.
TEST_F(ScaledCopiesDrawing, TrimmedCopiesDrawTheSamePixelsAtEveryEdgeAndOffset) {
    dir.WritePng("stripes.png", 40, 24, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 10),
                    static_cast<std::uint8_t>(x % 2 ? 255 : 0),
                    static_cast<std::uint8_t>(x % 3 == 0 ? 128 : 255)};
    });
    dir.WriteText("stripes.json", R"({"pixelsPerUnit": 13})");
    const SpriteSheet* sheet = renderer.LoadSpriteSheet("stripes.png");
    ASSERT_NE(sheet, nullptr);
    const Sprite stripes = sheet->frames.at(0);
    struct Edge {
        const char* what;
        Vec2 from, step;
        bool flip;
        Color tint;
    };
    const Color none{1, 1, 1, 1}, faded{1, 0.5f, 0.25f, 0.6f};
    const Edge edges[] = {{"across the left edge", {-9.5f, 0}, {0.037f, 0}, false, none},
                          {"across the right edge, tinted", {8.1f, 1}, {0.041f, 0}, false, faded},
                          {"across the top, mirrored", {0, 5.4f}, {0, 0.043f}, true, none},
                          {"across the bottom", {2, -5.6f}, {0.01f, 0.039f}, false, none}};
    for (const Edge& edge : edges)
        for (int i = 0; i < 24; ++i) {
            SCOPED_TRACE(std::string(edge.what) + ", step " + std::to_string(i));
            const Vec2 at = edge.from + edge.step * static_cast<float>(i);
            auto draw = [&] {
                renderer.DrawSprite(stripes, Affine2{1.37f, 0, 0, 1.21f, at.x, at.y}, edge.tint,
                                    Material::Normal, edge.flip);
                // The same picture again, upright and untinted, over the middle.
                renderer.DrawSprite(stripes, Affine2{1, 0, 0, 1, 0, 0}, {}, Material::Normal, false,
                                    1);
            };
            Image scaled = Frame(false, draw);
            std::vector<DrawCall> calls;
            Image kept = Frame(true, draw, &calls);
            EXPECT_EQ(PixelsApart(scaled, kept), 0u);
            for (const DrawCall& c : calls) {
                if (c.kind != DrawCall::Kind::Copy) continue;
                EXPECT_EQ(c.src[2], c.dst[2]) << "drawn pixel for pixel";
                EXPECT_EQ(c.src[3], c.dst[3]);
                EXPECT_FALSE(c.flipX);
                EXPECT_GE(c.dst[0], 0) << "trimmed to the output";
                EXPECT_GE(c.dst[1], 0);
                EXPECT_LE(c.dst[0] + c.dst[2], 320);
                EXPECT_LE(c.dst[1] + c.dst[3], 180);
            }
        }
}

// A picture that changes (text drawn again, an image updated) is scaled again.
TEST_F(ScaledCopiesDrawing, AnUpdatedTextureIsScaledAfresh) {
    Image red{4, 4, std::vector<std::uint8_t>(64, 255)};
    for (size_t i = 0; i < 64; i += 4) red.rgba[i + 1] = red.rgba[i + 2] = 0;
    TextureId id = renderer.CreateTexture(red);
    auto draw = [&] { renderer.DrawScreenTexture(id, RectPixels{10, 10, 30, 30}); };
    Image first = Frame(true, draw);
    EXPECT_EQ(PixelAt(first, 20, 20), kRed);
    Image green = red;
    for (size_t i = 0; i < 64; i += 4) green.rgba[i] = 0, green.rgba[i + 1] = 255;
    ASSERT_TRUE(renderer.UpdateTexture(id, green));
    Image second = Frame(true, draw);
    EXPECT_EQ(PixelAt(second, 20, 20), kGreen);
}

// Every shipped scene, settled, draws the same picture from the kept copies as
// with every copy scaled as it is drawn.
TEST(ScaledCopiesShipped, EveryShippedSceneDrawsTheSamePicture) {
    auto probe = testing_support::ShippedGameAt(1280, 720);
    ASSERT_NE(probe, nullptr);
    const std::vector<std::string> scenes = probe->Build().scenes;
    probe.reset();
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        auto engine = testing_support::ShippedGameAt(1280, 720);
        ASSERT_NE(engine, nullptr);
        ASSERT_EQ(engine->StartScene(scene), "");
        Renderer& renderer = *engine->GetServices().renderer;
        for (int frame = 0; frame < 40; ++frame) engine->Frame(1.0f / 60);
        renderer.SetScaledCopies(false);
        engine->Rendering().DrawScene();
        Image scaled = renderer.Capture();
        renderer.SetScaledCopies(true);
        engine->Rendering().DrawScene();
        Image kept = renderer.Capture();
        engine->Rendering().DrawScene();
        Image keptAgain = renderer.Capture();
        EXPECT_LE(PixelsApart(scaled, kept), 5u);
        EXPECT_EQ(PixelsApart(kept, keptAgain), 0u);
        EXPECT_GT(renderer.ScaledCopyBytes(), 0u) << "the scene's scaled pictures are kept";
    }
}

}  // namespace
