/*
 * Looks up names in the build's data by exact match; for a name listed twice, the first index
 * wins.
 */
#include "platform/core/BuildSettings.h"

namespace platform {

int BuildSettings::SceneIndex(const std::string& name) const {
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == name) return int(i);
    return -1;
}

int BuildSettings::LayerIndex(const std::string& name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return int(i);
    return -1;
}

const std::string& BuildSettings::Setting(const std::string& name) const {
    // Static, so the returned reference stays valid when the name is not set.
    static const std::string none;
    auto it = settings.find(name);
    return it == settings.end() ? none : it->second;
}

}  // namespace platform
