/*
 * Chains cloned level parts end to end ahead of the player and destroys those far behind. The
 * spawning methods share lastEndPosition: each new part is placed there, then moves it on to its
 * own end. Parts queue in made_ oldest first, and OnFrame releases them from the front.
 */
#include "world/PlatformGenerator.h"

#include <cmath>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace varnok {

using namespace platform;

namespace {
constexpr int kPartsBeforePlay = 5;
const std::string kEndPosition = "EndPosition";

float Distance(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
}  // namespace

void PlatformGenerator::OnCreate() {
    if (SceneObject* start = levelPart_Start.Get())
        if (SceneObject* end = start->FindChild(kEndPosition)) {
            lastEndPosition = end->GetTransform().WorldPosition3();
            made_.push_back({start, lastEndPosition.x});
        }
    // Runs after the start part's end is read, because the first clone is placed there.
    for (int i = 0; i < kPartsBeforePlay; ++i) SpawnLevelPart();
}

void PlatformGenerator::OnStart() {
    player = Scene().FindWithTag("Player");
}

void PlatformGenerator::OnFrame() {
    SceneObject* p = player.Get();
    if (!p) return;
    const Vec3 at = p->GetTransform().WorldPosition3();
    if (Distance(at, lastEndPosition) < PLAYER_DISTANCE_SPAWN_LEVEL_PART) SpawnLevelPart();
    // With the player at x = 1000, parts ending below 600 go. The loop stops at the first part
    // still near enough, which relies on ends increasing along the queue.
    while (!made_.empty() && made_.front().endX < at.x - PLAYER_DISTANCE_RELEASE_LEVEL_PART) {
        // A part already gone is skipped here, but its entry is still removed.
        if (SceneObject* part = made_.front().part.Get()) Scene().Destroy(*part);
        made_.pop_front();
    }
}

void PlatformGenerator::SpawnLevelPart() {
    if (levelPartList.empty()) return;
    const TemplateRef& chosen = levelPartList[size_t(Random().Range(0, int(levelPartList.size())))];
    SceneObject* part = SpawnLevelPart(chosen, lastEndPosition);
    if (!part) return;
    if (SceneObject* end = part->FindChild(kEndPosition))
        lastEndPosition = end->GetTransform().WorldPosition3();
    // A part without an end child is queued with the previous end's x.
    made_.push_back({part, lastEndPosition.x});
}

SceneObject* PlatformGenerator::SpawnLevelPart(const TemplateRef& levelPart, Vec3 spawnPosition) {
    return Scene().Clone(levelPart, spawnPosition.XY());
}

void PlatformGenerator::Declare(Declaration<PlatformGenerator>& d) {
    d.Field("levelPart_Start", &PlatformGenerator::levelPart_Start)
        .Field("levelPartList", &PlatformGenerator::levelPartList)
        .State("player", &PlatformGenerator::player)
        .State("lastEndPosition", &PlatformGenerator::lastEndPosition);
}

VARNOK_COMPONENT(PlatformGenerator);

}  // namespace varnok
