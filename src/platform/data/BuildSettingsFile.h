#pragma once

#include <string>

#include "platform/core/BuildSettings.h"

namespace platform {

// Reads assetsRoot/build.json into out; returns "" or the error (file, JSON path, reason).
std::string LoadBuildSettings(const std::string& assetsRoot, BuildSettings& out);

// The assets folder: $VARNOK_ASSETS, else an installed game's share/varnok beside its
// bin/, else ./assets, else the source tree's.
std::string FindAssetsRoot();

}  // namespace platform
