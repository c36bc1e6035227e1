/*
 * Turns build.json into a BuildSettings and picks the folder it is read from. LoadBuildSettings
 * checks the document from the top down and returns at the first mistake, with file, JSON path and
 * reason in one line. The output is reset once the top-level keys have passed and is then filled
 * as values are accepted, so after a later error it holds part of the settings. FindAssetsRoot
 * tries its candidates in a fixed order and returns the first that fits.
 */
#include "platform/data/BuildSettingsFile.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/core/PhysicsLimits.h"
#include "platform/data/Json.h"
#include "platform/files/DataFolder.h"

namespace platform {

std::string LoadBuildSettings(const std::string& root, BuildSettings& out) {
    const std::string file = root + "/build.json";
    nlohmann::json j;
    std::string error = ParseJsonFile(file, j);
    if (!error.empty()) return error;
    auto fail = [&](const std::string& where, const std::string& what) {
        return file + ": " + where + ": " + what;
    };
    if (!j.is_object()) return fail("/", "expected an object");
    // An unknown key is an error, so a misspelt name is reported instead of quietly leaving the
    // defaults in force.
    for (auto& [key, value] : j.items())
        if (key != "scenes" && key != "physics" && key != "settings")
            return fail("/" + key, "unknown setting");
    out = BuildSettings();
    out.assetsRoot = root;
    if (!j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
        return fail("/scenes", "expected a non-empty array of scene names");
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& s = j["scenes"][i];
        if (!s.is_string()) return fail("/scenes/" + std::to_string(i), "expected a scene name");
        // The lookup is among the scenes accepted so far, which is why each is pushed only after
        // its own check: ["a", "b", "a"] fails at /scenes/2.
        if (out.SceneIndex(s.get<std::string>()) >= 0)
            return fail("/scenes/" + std::to_string(i), "scene listed twice");
        out.scenes.push_back(s.get<std::string>());
    }
    if (j.contains("settings")) {
        if (!j["settings"].is_object())
            return fail("/settings", "expected an object of named strings");
        for (auto& [key, value] : j["settings"].items()) {
            if (!value.is_string()) return fail("/settings/" + key, "expected a string");
            out.settings[key] = value.get<std::string>();
        }
    }
    // Without a physics object the values a fresh BuildSettings starts with stay in force, and
    // loading has already succeeded.
    if (!j.contains("physics")) return "";
    const auto& p = j["physics"];
    if (!p.is_object()) return fail("/physics", "expected an object");
    for (auto& [key, value] : p.items())
        if (key != "gravity" && key != "step" && key != "layers" && key != "ignore")
            return fail("/physics/" + key, "unknown setting");
    // Layers before the pairs that name them (JSON objects keep no order).
    for (const char* key : {"gravity", "step", "layers", "ignore"}) {
        if (!p.contains(key)) continue;
        const auto& value = p[key];
        const std::string where = std::string("/physics/") + key;
        const std::string k = key;
        if (k == "gravity") {
            if (!value.is_array() || value.size() != 2 || !value[0].is_number() ||
                !value[1].is_number())
                return fail(where, "expected [x, y]");
            // The test is a negated <=, so a value that does not compare at all, such as NaN, is
            // refused along with those too large.
            for (const auto& axis : value)
                if (!(std::fabs(axis.get<double>()) <= PhysicsLimits::kMaxGravity))
                    return fail(where, axis.dump() + " is outside -" +
                                           std::to_string(int(PhysicsLimits::kMaxGravity)) + ".." +
                                           std::to_string(int(PhysicsLimits::kMaxGravity)));
            out.gravity = {value[0].get<float>(), value[1].get<float>()};
        } else if (k == "step") {
            // The range is open at 0 and closed at 1: 0.02 and 1 pass, 0 and 1.5 do not.
            if (!value.is_number() || !(value.get<double>() > 0 && value.get<double>() <= 1))
                return fail(where, "expected a positive number of seconds, at most 1");
            out.fixedDeltaTime = value.get<float>();
        } else if (k == "layers") {
            if (!value.is_array() || value.empty() ||
                value.size() > size_t(BuildSettings::kMaxLayers))
                return fail(where, "expected 1 to 16 layer names");
            // Cleared first, so that the authored list replaces any default layers and the
            // duplicate check below sees names from this file alone.
            out.layers.clear();
            for (size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_string() || out.LayerIndex(value[i].get<std::string>()) >= 0)
                    return fail(where + "/" + std::to_string(i), "expected a new layer name");
                out.layers.push_back(value[i].get<std::string>());
            }
        } else {
            if (!value.is_array()) return fail(where, "expected an array of layer pairs");
            for (size_t i = 0; i < value.size(); ++i) {
                const auto& pair = value[i];
                bool shaped = pair.is_array() && pair.size() == 2 && pair[0].is_string() &&
                              pair[1].is_string();
                // A badly shaped pair and an unknown layer name both end as -1, so one test and
                // one message cover them.
                int a = shaped ? out.LayerIndex(pair[0].get<std::string>()) : -1;
                int b = shaped ? out.LayerIndex(pair[1].get<std::string>()) : -1;
                if (a < 0 || b < 0)
                    return fail(where + "/" + std::to_string(i),
                                "expected a pair of known layer names");
                out.ignoredLayerPairs.emplace_back(a, b);
            }
        }
    }
    return "";
}

std::string FindAssetsRoot() {
    // A variable set to the empty string counts as unset.
    if (const char* env = std::getenv("VARNOK_ASSETS"); env && *env) return env;
    // An installed game: bin/varnok beside share/varnok/, wherever the working folder is.
    if (std::string bin = DataFolder::ExecutableFolder(); !bin.empty()) {
        // The path is folded as text, without touching the disk: "/opt/game/bin/../share/varnok"
        // becomes "/opt/game/share/varnok".
        std::string installed =
            std::filesystem::path(bin + "/../share/varnok").lexically_normal().string();
        if (DataFolder::Exists(installed + "/build.json")) return installed;
    }
    // Whatever has the name (even a broken link) makes this the folder, so that
    // its build file's fault is the one reported.
    if (DataFolder::Exists("assets/build.json")) return "assets";
#ifdef VARNOK_SOURCE_DIR
    // The last resort is returned without a look at the disk; if no build file is there,
    // LoadBuildSettings reports it.
    return std::string(VARNOK_SOURCE_DIR) + "/assets";
#else
    return "assets";
#endif
}

}  // namespace platform
