#pragma once

#include <functional>
#include <string>

#include "platform/core/Scene.h"
#include "world/GroundGrid.h"

namespace testing_support {

// Every solid cell of every ground grid of the scene, asleep parts too: the
// world position of its bottom-left corner and its size.
inline void ForEachSolidCell(platform::Scene& scene,
                             const std::function<void(platform::Vec2, float)>& visit) {
    std::function<void(platform::SceneObject&)> walk = [&](platform::SceneObject& o) {
        if (const auto* grid = o.GetComponent<varnok::GroundGrid>()) {
            platform::Vec2 corner = o.GetTransform().Position();
            const int rows = int(grid->rows.size());
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < int(grid->rows[r].size()); ++c) {
                    std::string symbol(1, grid->rows[r][c]);
                    if (!grid->legend.count(symbol) ||
                        grid->decorative.find(symbol[0]) != std::string::npos)
                        continue;
                    visit(corner + platform::Vec2{float(c), float(rows - 1 - r)} * grid->tileSize,
                          grid->tileSize);
                }
        }
        for (platform::SceneObject* child : o.Children()) walk(*child);
    };
    for (platform::SceneObject* root : scene.Roots()) walk(*root);
}

}  // namespace testing_support
