#include <gtest/gtest.h>

#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/Harness.h"

using namespace platform;

namespace {

// A class of no registered type's own, that only some components are.
class Tinted {
public:
    virtual ~Tinted() = default;
};

class TintedMarker : public Component, public Tinted {
public:
    static void Declare(Declaration<TintedMarker>&) {}
};
VARNOK_COMPONENT(TintedMarker);

}  // namespace

// A lookup finds a component by its own class, by a base class and by a second
// base that is no component; it misses what is not there. Answers are kept per
// component type, so the second object of each kind is asked the same way.
TEST(ComponentLookup, FindsByClassAndBaseClassAndMisses) {
    testing_support::Harness h;
    h.Load(R"({"objects": [
        {"name": "Crate", "components": {"Rigidbody2D": {}, "BoxCollider2D": {}}},
        {"name": "Ball", "components": {"CircleCollider2D": {}, "TintedMarker": {}}},
        {"name": "Crate2", "components": {"Rigidbody2D": {}, "BoxCollider2D": {}}},
        {"name": "Ball2", "components": {"CircleCollider2D": {}, "TintedMarker": {}}}]})");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first objects" : "second objects");
        SceneObject* crate = h.Find(round == 0 ? "Crate" : "Crate2");
        SceneObject* ball = h.Find(round == 0 ? "Ball" : "Ball2");
        EXPECT_NE(crate->GetComponent<Rigidbody2D>(), nullptr);
        EXPECT_NE(crate->GetComponent<BoxCollider2D>(), nullptr);
        EXPECT_EQ(crate->GetComponent<Collider2D>(), crate->GetComponent<BoxCollider2D>());
        EXPECT_EQ(crate->GetComponent<Component>(), crate->Components()[0].get());
        EXPECT_EQ(crate->GetComponent<CircleCollider2D>(), nullptr);
        EXPECT_EQ(crate->GetComponent<TintedMarker>(), nullptr);
        EXPECT_EQ(crate->GetComponent<Tinted>(), nullptr);
        EXPECT_EQ(ball->GetComponent<Rigidbody2D>(), nullptr);
        EXPECT_EQ(ball->GetComponent<Collider2D>(), ball->GetComponent<CircleCollider2D>());
        auto* marker = ball->GetComponent<TintedMarker>();
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(ball->GetComponent<Tinted>(), static_cast<Tinted*>(marker));
        EXPECT_EQ(ball->GetComponents<Component>().size(), 2u);
        EXPECT_EQ(crate->GetComponents<Collider2D>().size(), 1u);
    }
}
