/*
 * Treats the root objects tagged "Player" as one hero: a single one gives the position, but all of
 * them are moved.
 */
#include "app/PlayFromHere.h"

#include <vector>

#include "platform/core/Scene.h"

namespace app {

using namespace platform;

namespace {
std::vector<SceneObject*> Heroes(const Scene& scene) {
    std::vector<SceneObject*> heroes;
    for (SceneObject* root : scene.Roots())
        if (root->tag == "Player" && !root->IsDestroyed()) heroes.push_back(root);
    return heroes;
}
}  // namespace

bool HeroPosition(const Scene& scene, Vec2& out) {
    std::vector<SceneObject*> heroes = Heroes(scene);
    if (heroes.empty()) return false;
    SceneObject* hero = heroes.front();
    // With none active, the first root found still gives a position.
    for (SceneObject* h : heroes)
        if (h->ActiveInHierarchy()) {
            hero = h;
            break;
        }
    out = hero->GetTransform().Position();
    return true;
}

bool PlaceHero(Scene& scene, Vec2 at) {
    // Read before the move, because the camera shifts by at - from: a hero going from (4, 0) to
    // (10, 1) takes a camera at (5, 2) to (11, 3).
    Vec2 from;
    if (!HeroPosition(scene, from)) return false;
    for (SceneObject* hero : Heroes(scene)) hero->GetTransform().SetPosition(at);
    if (SceneObject* camera = scene.FindWithTag("MainCamera"))
        camera->GetTransform().SetPosition(camera->GetTransform().Position() + (at - from));
    return true;
}

}  // namespace app
