#pragma once

#include <deque>
#include <vector>

#include "platform/core/Declaration.h"

namespace varnok {

// Builds an endless level ahead of the player: clones of randomly chosen part
// templates chained end to end, each placed at the "EndPosition" child of the one
// before. A part's origin is where it joins the part before it. A part whose end
// lies more than PLAYER_DISTANCE_RELEASE_LEVEL_PART behind the player is destroyed
// (the hand-placed first one too), so a long run holds the same few parts however
// far it goes (a player who turns back that far falls, and comes back on the last
// safe ground he stood on).
class PlatformGenerator : public platform::Component {
public:
    static constexpr float PLAYER_DISTANCE_SPAWN_LEVEL_PART = 200;    // world units
    static constexpr float PLAYER_DISTANCE_RELEASE_LEVEL_PART = 400;  // world units

    // Five parts follow the hand-placed first one before play starts.
    void OnCreate() override;
    void OnStart() override;
    // At most one part a frame, while the player is within reach of the open end;
    // then the parts left far enough behind him go.
    void OnFrame() override;

    // Adds one randomly chosen part at the open end and moves the open end to its
    // "EndPosition"; with no templates nothing is added, and a part without an
    // "EndPosition" leaves the open end where it was.
    void SpawnLevelPart();
    // A clone of levelPart at spawnPosition, with no rotation; null when the
    // template is empty.
    platform::SceneObject* SpawnLevelPart(const platform::TemplateRef& levelPart,
                                          platform::Vec3 spawnPosition);
    // Where the next part will be placed: the open end.
    platform::Vec3 LastEndPosition() const { return lastEndPosition; }

    static void Declare(platform::Declaration<PlatformGenerator>& d);

private:
    platform::ObjectRef levelPart_Start;
    std::vector<platform::TemplateRef> levelPartList;
    platform::ObjectRef player;
    platform::Vec3 lastEndPosition;

    // Every part still held, oldest first, with the x of its end.
    struct Made {
        platform::ObjectRef part;
        float endX = 0;
    };
    std::deque<Made> made_;
};

}  // namespace varnok
