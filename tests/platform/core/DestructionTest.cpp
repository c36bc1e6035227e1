#include <gtest/gtest.h>

#include "platform/core/FieldCodecs.h"
#include "support/Harness.h"

using namespace platform;

namespace {

int hooksAfterDestroy = 0;
bool operationFinishedWithObjectIntact = false;

// Destroys itself in its physics step and then keeps working to the end of the
// operation; any hook after its destruction is counted.
class SelfDestroyer : public Component {
public:
    bool destroyNow = false;
    bool gone = false;
    ObjectRef other;

    void OnPhysicsStep() override {
        if (gone) ++hooksAfterDestroy;
        if (!destroyNow) return;
        Scene().Destroy(Object());
        operationFinishedWithObjectIntact = Object().name == "D" && Scene().FindPath("D") == &Object();
        destroyNow = false;
    }
    void OnFrame() override {
        if (gone) ++hooksAfterDestroy;
    }
    void OnDestroy() override { gone = true; }

    static void Declare(Declaration<SelfDestroyer>& d) { d.Field("other", &SelfDestroyer::other); }
};
VARNOK_COMPONENT(SelfDestroyer);

}  // namespace

TEST(Destruction, HappensAtTheEndOfTheFrameAfterTheCallerFinishes) {
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "D", "components": {"SelfDestroyer": {"other": "Keep"}},
                            "children": [{"name": "Child"}]},
                           {"name": "Keep", "components": {"SelfDestroyer": {"other": "D/Child"}}}]})");
    auto* d = h.Get<SelfDestroyer>("D");
    auto* keep = h.Get<SelfDestroyer>("Keep");
    ObjectRef dRef = d->Object().Ref();
    ASSERT_TRUE(keep->other);
    d->destroyNow = true;
    h.RunFrames(1, 0.02f);
    EXPECT_TRUE(operationFinishedWithObjectIntact) << "the caller's operation runs to its end";
    EXPECT_FALSE(dRef) << "gone at the end of the frame";
    EXPECT_FALSE(keep->other) << "a reference to a destroyed child reads empty";
    EXPECT_EQ(h.Find("D"), nullptr);
    h.RunFrames(10, 0.02f);
    EXPECT_EQ(hooksAfterDestroy, 0);
}

TEST(Destruction, DelayedDestructionCountsGameSeconds) {
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "D"}]})");
    ObjectRef d = h.Find("D")->Ref();
    h.scene->Destroy(*d.Get(), 1.0f);
    h.RunFrames(59);
    EXPECT_TRUE(d);
    h.scene->SetTimeScale(0);
    h.RunFrames(120);
    EXPECT_TRUE(d) << "stands still while time is stopped";
    h.scene->SetTimeScale(1);
    h.RunFrames(1);
    EXPECT_FALSE(d);
}

TEST(Destruction, KeptObjectsSurviveASceneChangeAndOthersGo) {
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "Music"}, {"name": "Level"}]})");
    ObjectRef music = h.Find("Music")->Ref();
    ObjectRef level = h.Find("Level")->Ref();
    h.scene->KeepAcrossScenes(*music.Get());
    h.Load(R"({"objects": [{"name": "Next"}]})");
    EXPECT_TRUE(music);
    EXPECT_FALSE(level);
    EXPECT_NE(h.Find("Next"), nullptr);
}
