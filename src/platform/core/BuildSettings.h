#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

// The build: the scenes in build order, the physics set-up and named settings,
// as assets/build.json gives them (read by data/BuildSettingsFile.h):
//   {"scenes": ["StartMenu", ...],
//    "physics": {"gravity": [0, -9.81], "step": 0.02,
//                "layers": ["Default", "IgnoreRaycast", "Ground", ...],
//                "ignore": [["Player", "PlayerBullet"], ...]},   // layer pairs that never collide
//    "settings": {"packageId": "...", "homePage": "https://...", ...}}
struct BuildSettings {
    std::string assetsRoot;  // folder that holds build.json
    std::vector<std::string> scenes;
    Vec2 gravity{0, -9.81f};
    float fixedDeltaTime = 0.02f;
    std::vector<std::string> layers{"Default", "IgnoreRaycast"};
    std::vector<std::pair<int, int>> ignoredLayerPairs;
    // Named settings of the build: the package identifier, the maker's web addresses,
    // the advert service's game identifiers. "" for a name not set.
    std::map<std::string, std::string> settings;
    const std::string& Setting(const std::string& name) const;

    int SceneIndex(const std::string& name) const;
    int LayerIndex(const std::string& name) const;
    std::string AssetPath(const std::string& relative) const { return assetsRoot + "/" + relative; }

    static constexpr int kMaxLayers = 16;
};

}  // namespace platform
