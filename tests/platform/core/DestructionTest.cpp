/*
 * Destroys objects from tests and from component hooks, then checks when they go, in which order
 * their OnDestroy runs and when references to them read empty. A Destroy call leaves the object
 * whole until the end of the frame, so the tests run frames before they look at the result.
 * SelfDestroyer and Doomed report through variables outside the scene, because the components
 * themselves are gone by the time the test reads them. A change of scene is the exception: it
 * removes what is not kept without a frame being run.
 */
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
    // Set by OnDestroy, so that a step or frame hook arriving later can be told from one that came
    // in time.
    bool gone = false;
    ObjectRef other;

    void OnPhysicsStep() override {
        if (gone) ++hooksAfterDestroy;
        if (!destroyNow) return;
        Scene().Destroy(Object());
        // Read after the Destroy call in the same step: the name and the path lookup must both
        // still lead to this object.
        operationFinishedWithObjectIntact =
            Object().name == "D" && Scene().FindPath("D") == &Object();
        // Keeps a later physics step from asking again. It also writes to the component after
        // Destroy, which has to work while the frame lasts.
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
    // A reference can be asked after the object is gone; the plain pointer d must not be used once
    // the frame has run.
    ObjectRef dRef = d->Object().Ref();
    // Keep's reference was loaded from the path "D/Child". It has to be filled first, or finding
    // it empty later would prove nothing.
    ASSERT_TRUE(keep->other);
    d->destroyNow = true;
    // A frame of 0.02 s holds one physics step, which is where SelfDestroyer acts.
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
    // At 1/60 s a frame, 59 frames make about 0.98 s, just short of the delay. The 120 stopped
    // frames add nothing, so the one frame after them is the 60th that counts and completes the
    // second.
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
    // Only Music is marked before the next Load. Both references are then read without running a
    // frame, so Level must be gone when Load returns.
    h.scene->KeepAcrossScenes(*music.Get());
    h.Load(R"({"objects": [{"name": "Next"}]})");
    EXPECT_TRUE(music);
    EXPECT_FALSE(level);
    EXPECT_NE(h.Find("Next"), nullptr);
}

namespace {

// Object names in the order their OnDestroy ran. It outlives each scene, so a test clears it
// before it builds its own.
std::vector<std::string> destroyedOrder;

// Counts its OnDestroy by object name, and destroys what it is told to from the
// places where game code destroys things: its own OnDestroy, a trigger contact
// that begins, and a sequence.
class Doomed : public Component {
public:
    ObjectRef destroyOnDestroy;  // destroyed from this one's OnDestroy
    bool destroyOnTrigger = false;
    bool destroyFromSequence = false;

    void OnStart() override {
        // The sequence starts in the object's first frame and stops at its wait, so the
        // destruction comes from a resumed sequence and not from OnStart.
        if (destroyFromSequence) StartSequence(DestroyLater());
    }
    void OnTriggerBegin(SceneObject& other) override {
        if (!destroyOnTrigger) return;
        // The other side goes first: with this handler on Zone, Bullet is asked for before Zone,
        // and OnDestroy is expected in that order.
        Scene().Destroy(other);
        Scene().Destroy(Object());
        Scene().Destroy(Object());  // twice is harmless
    }
    void OnDestroy() override {
        // Recorded before anything else is destroyed, so Boss stands ahead of the Zone it takes
        // with it. Zone is asked for while Boss is already being destroyed, yet must go within the
        // same frame.
        destroyedOrder.push_back(Object().name);
        if (SceneObject* o = destroyOnDestroy.Get()) Scene().Destroy(*o);
        Scene().Destroy(Object());  // from its own OnDestroy
    }
    Sequence DestroyLater() {
        co_await WaitFrames(2);
        // The parent takes this object with it, so the second call asks for something already on
        // its way out. Object() can still be used there because nothing is freed before the frame
        // ends. OnDestroy still runs for Timer before Parent.
        if (SceneObject* parent = Object().Parent()) Scene().Destroy(*parent);
        Scene().Destroy(Object());
    }

    static void Declare(Declaration<Doomed>& d) {
        d.Field("destroyOnDestroy", &Doomed::destroyOnDestroy)
            .Field("destroyOnTrigger", &Doomed::destroyOnTrigger)
            .Field("destroyFromSequence", &Doomed::destroyFromSequence);
    }
};
VARNOK_COMPONENT(Doomed);

// {"name": N, "components": {"Doomed": {...}}, "children": [...]}
nlohmann::json DoomedObject(const std::string& name,
                            nlohmann::json doomed = nlohmann::json::object(),
                            nlohmann::json children = nlohmann::json::array()) {
    // A caller's {} arrives as a null json, not as an empty object, so it is turned into one here
    // to give Doomed an empty set of fields.
    if (doomed.is_null()) doomed = nlohmann::json::object();
    return {{"name", name}, {"components", {{"Doomed", doomed}}}, {"children", children}};
}

}  // namespace

// Every way game code destroys things, under the sanitizer build: each object's
// OnDestroy runs once, children before parents, and nothing is touched after it
// is freed.
TEST(Destruction, EveryWayOfDestroyingIsSafe) {
    using nlohmann::json;
    // One row of the table: load the objects, run a frame so that they start, call act, run the
    // given frames, then compare the order. Rows whose objects destroy things by themselves have
    // an empty act.
    struct Case {
        const char* name;
        json objects;
        std::function<void(testing_support::Harness&)> act;
        // One frame is enough when act destroys directly. The sequence gets 5 because it waits two
        // frames first, and the bullet gets 60 because it starts at height 2 and has to reach the
        // Zone.
        int frames;
        std::vector<std::string> order;  // OnDestroy, in order
    };
    auto destroy = [](testing_support::Harness& h, const char* path) {
        h.scene->Destroy(*h.Find(path));
    };
    const Case cases[] = {
        {"parent then child in one frame",
         json::array({DoomedObject("Enemy", {}, json::array({DoomedObject("HitBox")}))}),
         [&](testing_support::Harness& h) {
             destroy(h, "Enemy");
             // The path still finds HitBox although its parent was destroyed a line earlier, since
             // both stay in place until the frame ends.
             destroy(h, "Enemy/HitBox");
         },
         1,
         {"HitBox", "Enemy"}},
        {"child then parent in one frame",
         json::array({DoomedObject("Enemy", {}, json::array({DoomedObject("HitBox")}))}),
         [&](testing_support::Harness& h) {
             destroy(h, "Enemy/HitBox");
             destroy(h, "Enemy");
         },
         1,
         {"HitBox", "Enemy"}},
        {"from OnDestroy, of another object and of itself",
         json::array({DoomedObject("Boss", {{"destroyOnDestroy", "/Zone"}}), DoomedObject("Zone")}),
         [&](testing_support::Harness& h) { destroy(h, "Boss"); },
         1,
         {"Boss", "Zone"}},
        {"from a contact handler, both sides",
         json::array({json{{"name", "Zone"},
                           {"components",
                            {{"BoxCollider2D", {{"isTrigger", true}, {"size", {4, 1}}}},
                             {"Doomed", {{"destroyOnTrigger", true}}}}}},
                      json{{"name", "Bullet"},
                           {"position", {0, 2}},
                           {"components",
                            {{"Rigidbody2D", json::object()},
                             {"BoxCollider2D", {{"size", {0.5, 0.5}}}},
                             {"Doomed", json::object()}}}}}),
         [](testing_support::Harness&) {},
         60,
         {"Bullet", "Zone"}},
        {"from a sequence, its object and the parent",
         json::array({DoomedObject(
             "Parent", {}, json::array({DoomedObject("Timer", {{"destroyFromSequence", true}})}))}),
         [](testing_support::Harness&) {},
         5,
         {"Timer", "Parent"}},
        {"a clone made and destroyed in the same frame",
         json::array(),
         [](testing_support::Harness& h) {
             h.AddTemplate("Spark",
                           DoomedObject("Spark", {}, json::array({DoomedObject("Glow")})).dump());
             SceneObject* spark = h.Clone("Spark");
             // ASSERT_NE leaves only this lambda, not the test; the loop goes on and the order
             // check then fails as well.
             ASSERT_NE(spark, nullptr);
             h.scene->Destroy(*spark);
         },
         1,
         {"Glow", "Spark"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        destroyedOrder.clear();
        testing_support::Harness h;
        h.Load(json{{"objects", c.objects}}.dump());
        // Runs OnStart, and with it the first part of Timer's sequence, before act and the counted
        // frames.
        h.RunFrames(1);
        c.act(h);
        h.RunFrames(c.frames);
        EXPECT_EQ(destroyedOrder, c.order);
        for (const std::string& name : c.order) EXPECT_EQ(h.scene->Find(name), nullptr) << name;
        // An OnDestroy that ran a second time in these frames would make the list longer than the
        // expected one.
        h.RunFrames(3);
        EXPECT_EQ(destroyedOrder.size(), c.order.size()) << "each OnDestroy once";
    }
}

TEST(Destruction, ADeepHierarchyGoesInOneSweep) {
    destroyedOrder.clear();
    testing_support::Harness h;
    h.Load(R"({"objects": []})");
    SceneObject* parent = nullptr;
    std::vector<ObjectRef> chain;
    for (int i = 0; i < 1000; ++i) {
        // Each link hangs below the one made before it: Link0 is the root and Link999 the deepest
        // of 1000 levels.
        SceneObject& o = h.scene->CreateObject("Link" + std::to_string(i), parent);
        h.scene->AddComponent<Doomed>(o);
        chain.push_back(o.Ref());
        parent = &o;
    }
    // A link in the middle first, then the root, then the last: all in one frame.
    h.scene->Destroy(*chain[500].Get());
    h.scene->Destroy(*chain[0].Get());
    h.scene->Destroy(*chain[999].Get());
    h.RunFrames(1);
    // The three requests overlap: Link500 covers 500 to 999, and Link0 covers the whole chain.
    // Each link must still be counted once, with Link999 first although it was asked for last.
    ASSERT_EQ(destroyedOrder.size(), 1000u);
    EXPECT_EQ(destroyedOrder.front(), "Link999") << "children before parents";
    EXPECT_EQ(destroyedOrder.back(), "Link0");
    for (const ObjectRef& link : chain) EXPECT_FALSE(link);
}

TEST(Destruction, RepeatedDelayedDestroysKeepTheEarliestTime) {
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "Coin"}]})");
    ObjectRef coin = h.Find("Coin")->Ref();
    // Asked every frame, as a careless component would: the first time holds.
    int frames = 0;
    // The first request falls due after 1 s, which is 60 frames. If each new request moved the
    // time on, the coin would outlast them and the loop would stop at its limit of 200.
    while (coin && frames < 200) {
        if (SceneObject* o = coin.Get()) h.scene->Destroy(*o, 1.0f);
        h.RunFrames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 60);
    // An earlier time asked later wins over a later one asked first.
    h.Load(R"({"objects": [{"name": "Coin"}]})");
    coin = h.Find("Coin")->Ref();
    const double asked = h.scene->GetTime().time;
    h.scene->Destroy(*coin.Get(), 2.0f);
    h.scene->Destroy(*coin.Get(), 0.5f);
    h.scene->Destroy(*coin.Get(), 3.0f);
    EXPECT_TRUE(h.RunUntil([&] { return !coin; }, 200));
    // The allowance of 0.02 s is a little more than one 1/60 s frame, since the coin can only go
    // at a frame's end. The other two requests, at 2 s and 3 s, lie far outside it.
    EXPECT_NEAR(h.scene->GetTime().time - asked, 0.5, 0.02);
}
