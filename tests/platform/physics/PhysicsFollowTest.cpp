#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/Harness.h"

using namespace platform;

namespace {

// Degrees a - b, brought into (-180, 180].
float TurnBetween(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace

// A spinning body's transform takes the body's turn after every step, whatever
// holds the body (a root, a turned parent) and whatever else its rotation holds
// (a tilt about x stays); a turn set in code afterwards reaches the body.
TEST(PhysicsFollow, TransformsTakeTheTurnOfTheirBodies) {
    struct Case {
        const char* name;
        const char* scene;
        float parentTurn;  // degrees the body's parent adds to the world turn
        float tiltX;       // the body's own tilt about x, kept
    };
    const char* spinner =
        R"("components": {"Rigidbody2D": {"gravityScale": 0, "angularDrag": 0}, "BoxCollider2D": {}})";
    const Case cases[] = {
        {"a root body", "", 0, 0},
        {"a body under a turned parent", "parent", 30, 0},
        {"a body tilted about x", "tilted", 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        std::string body = std::string(R"({"name": "Spinner", )") +
                           (std::string(c.scene) == "tilted" ? R"("rotation": [20, 0, 0], )" : "") +
                           spinner + "}";
        if (std::string(c.scene) == "parent")
            body = R"({"name": "Holder", "rotation": 30, "children": [)" + body + "]}";
        h.Load(R"({"objects": [)" + body + "]}");
        h.RunFrames(1);
        SceneObject* o = h.Find(std::string(c.scene) == "parent" ? "Holder/Spinner" : "Spinner");
        auto* rb = o->GetComponent<Rigidbody2D>();
        PhysicsSystem& physics = *h.engine->GetServices().physics;
        rb->SetAngularVelocity(
            300);  // more than a whole turn in the run: the angle passes 180 and 360
        for (int frame = 0; frame < 90; ++frame) {
            h.RunFrames(1);
            float bodyAngle = physics.World().Angle(rb->Body());
            Transform& t = o->GetTransform();
            ASSERT_NEAR(TurnBetween(t.Rotation().ToEuler().z, bodyAngle), 0, 0.01f)
                << "frame " << frame;
            if (c.tiltX == 0) {  // the transform's own x axis points where the body's does
                Vec2 right = t.Right();
                float radians = bodyAngle * kDegToRad;
                ASSERT_NEAR(right.x, std::cos(radians), 1e-3f) << "frame " << frame;
                ASSERT_NEAR(right.y, std::sin(radians), 1e-3f) << "frame " << frame;
            }
            ASSERT_NEAR(TurnBetween(t.LocalEulerAngles().x, c.tiltX), 0, 0.01f)
                << "frame " << frame;
        }
        // A turn written in code moves the body before the next step.
        rb->SetAngularVelocity(0);
        h.RunFrames(1);
        Vec3 local = o->GetTransform().LocalEulerAngles();
        o->GetTransform().SetLocalEulerAngles({local.x, local.y, 45});
        h.RunFrames(1);
        EXPECT_NEAR(TurnBetween(physics.World().Angle(rb->Body()), 45 + c.parentTurn), 0, 0.01f);
        EXPECT_NEAR(TurnBetween(o->GetTransform().LocalEulerAngles().z, 45), 0, 0.01f)
            << "and the step kept it";
    }
}

// A body with its rotation frozen leaves its transform's rotation alone while it moves.
TEST(PhysicsFollow, AFrozenRotationStaysWhileTheBodyMoves) {
    testing_support::Harness h;
    h.Load(R"({"objects": [{"name": "Slider", "rotation": 10,
        "components": {"Rigidbody2D": {"gravityScale": 0, "freezeRotation": true}, "BoxCollider2D": {}}}]})");
    h.RunFrames(1);
    h.Get<Rigidbody2D>("Slider")->SetVelocity({3, 0});
    h.RunFrames(30);
    Transform& t = h.Find("Slider")->GetTransform();
    EXPECT_NEAR(t.Position().x, 3 * 30 / 60.0f, 0.07f);
    EXPECT_NEAR(t.LocalEulerAngles().z, 10, 1e-3f);
}
