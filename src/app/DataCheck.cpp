/*
 * Checks game data in three passes: scenes, then templates, then the order of levels. The scene
 * pass also notes which scenes hold a level exit, and the level pass depends on those notes, so it
 * has to come last. Only the first two passes count towards the exit status; the level pass just
 * logs warnings.
 */
#include "app/DataCheck.h"

#include <cstdio>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/engine/Engine.h"
#include "progress/BuildLevels.h"
#include "progress/MoveToNextLevel.h"

namespace app {

using namespace platform;

namespace {
bool HoldsExit(SceneObject& root) {
    return root.GetComponentInChildren<varnok::MoveToNextLevel>(true) != nullptr;
}
}  // namespace

int CheckData(Engine& engine, const std::vector<std::string>& named) {
    const BuildSettings& build = engine.Build();
    SceneFileLoader& loader = engine.Loader();
    Log& log = *engine.GetServices().log;
    int failed = 0;
    std::set<std::string> withExit;
    std::vector<std::string> scenes = named.empty() ? build.scenes : named;
    for (const std::string& name : scenes) {
        const std::string file = build.AssetPath("scenes/" + name + ".json");
        // A name outside the build counts as failed and is not loaded.
        if (build.SceneIndex(name) < 0) {
            log.Error(file + ": scene \"" + name + "\" is not in the build (assets/build.json)");
            ++failed;
            continue;
        }
        // The callback may see several roots, so an exit found in one is kept whatever the later
        // ones hold.
        bool exit = false;
        std::string error =
            loader.CheckScene(name, [&](SceneObject& root) { exit = exit || HoldsExit(root); });
        if (!error.empty()) {
            // A single error is the reason itself; the lines of more are in the log already.
            if (error.find(" load errors") == std::string::npos || error.rfind(file + ": ", 0) != 0)
                log.Error(error);
            ++failed;
        } else if (exit) {
            withExit.insert(name);
        }
    }
    // Templates: each failing one has written its errors to the log as it was made.
    size_t templates = 0;
    // With scenes named, templates are skipped and the summary reports 0 of them.
    if (named.empty()) {
        for (const std::string& name : loader.TemplateNames()) {
            std::string error;
            ++templates;
            if (!loader.FindTemplate(name, error)) ++failed;
        }
    }
    // A level opens when the one before it is finished at its exit; a scene after the
    // last level is never offered as one.
    const int last = varnok::LastLevelIndex(build);
    // True for each scene when none were named, otherwise only for the named ones.
    auto checked = [&](int index) {
        return named.empty() ||
               std::find(named.begin(), named.end(), build.scenes[index]) != named.end();
    };
    // Starts at the second level, as the first has none before it to open it.
    for (int index = varnok::kFirstLevelIndex + 1; index <= last; ++index) {
        const std::string& before = build.scenes[index - 1];
        // Both neighbours must have been loaded: if only the later level was named, nothing is
        // known about the exit of the one before, and a warning would be a guess.
        if (!checked(index) || !checked(index - 1) || withExit.count(before)) continue;
        log.Error(build.AssetPath("scenes/" + build.scenes[index] + ".json") +
                  ": warning: level \"" + build.scenes[index] +
                  "\" is never opened: the level before it, \"" + before +
                  "\", has no level exit (MoveToNextLevel); levels go before the endless level");
    }
    // Needs no test of the named scenes, because withExit only holds scenes that were loaded.
    for (int index = last + 1; index < static_cast<int>(build.scenes.size()); ++index) {
        if (!withExit.count(build.scenes[index])) continue;
        log.Error(build.AssetPath("scenes/" + build.scenes[index] + ".json") + ": warning: \"" +
                  build.scenes[index] +
                  "\" has a level exit but comes after the last level (\"lastLevel\" in "
                  "assets/build.json), so it is never offered as a level");
    }
    std::fflush(stderr);
    std::printf("checked: %zu scenes, %zu templates; %d with errors\n", scenes.size(), templates,
                failed);
    return failed > 0 ? 1 : 0;
}

}  // namespace app
