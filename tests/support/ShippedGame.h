#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "platform/core/Declaration.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/engine/Engine.h"

namespace testing_support {

// The shipped build as assets/build.json gives it, its assets found as the game finds them.
inline platform::BuildSettings ShippedBuild() {
    platform::BuildSettings build;
    EXPECT_EQ(platform::LoadBuildSettings(std::string(VARNOK_SOURCE_DIR) + "/assets", build), "");
    build.assetsRoot = platform::FindAssetsRoot();
    return build;
}

// The shipped build, headless, drawing at this size, with an in-memory store and
// the game's own advert service; null (and a test failure) when it cannot start.
inline std::unique_ptr<platform::Engine> ShippedGameAt(int width, int height) {
    platform::ComponentRegistry::Instance().ResetShared();
    platform::EngineOptions options;
    options.headless = true;
    options.memoryStore = true;
    options.width = width;
    options.height = height;
    options.build = ShippedBuild();
    auto made = platform::Engine::Create(options);
    if (auto* error = std::get_if<std::string>(&made)) {
        ADD_FAILURE() << *error;
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<platform::Engine>>(made));
}

}  // namespace testing_support
