#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace platform {

// A level drawn in the Tiled map editor, saved (or exported) as a JSON map (.tmj),
// turned into the scene document a scene file holds, so that one loader checks and
// makes both. What the map holds becomes:
//
// - each tile layer: a ground grid object named after the layer, its cells the tiles'
//   "sprite" property ("terrain", "ground/stone", ...); a tile with "decorative" true
//   is drawn without a collider. Layer properties "sortingOrder" (int), "tag" and
//   "layer" (default "Ground" both) set the object's, and "GroundGrid.field" any other
//   field of the grid ("GroundGrid.terrainSheet": "castle_ground", "GroundGrid.openEnds").
// - each object of an object layer: an instance of the template its class (Tiled's
//   "type" before 1.9) names, or a plain named object (a marker) without one. Its
//   position is a point object's point, else the bottom middle of its box, so a box
//   drawn around an enemy stands it on the box's floor. Properties named
//   "Component.field" set that field (an object-reference property gives the path of
//   the object it points at; a string starting with '[' or '{' is read as JSON);
//   "active" (bool), "tag" and "layer" set the object's own.
// - the map's properties: "base", the scene whose objects the level starts from (the
//   camera, backdrop, hero and HUD a world's levels share); "originX"/"originY", where
//   the map's bottom-left corner lies in the world (default 0, 0); "tileSize", world
//   units a tile (default 1); and any "/Path/To/Object Component.field", which sets a
//   field of an object of the base scene (the camera's colour, ...), and any
//   "/Path/To/Object position" (or active, tag, layer), its own (the hero's start).
//
// Every fault (a layer kind, an encoding, a tile or property the game cannot use)
// is one line naming the map file and the layer or object.
struct TiledConversion {
    // Reads the base scene's document (ok) or says why it cannot (false, error set).
    std::function<bool(const std::string& name, nlohmann::json& out, std::string& error)> readBase;
    // True when a template of that name exists.
    std::function<bool(const std::string& name)> templateExists;
    // The name of the objects a template makes (its root's "name", else the template's
    // own), so that a map property names a base object placed from a template by it.
    std::function<std::string(const std::string& name)> templateObjectName;
};

// Fills scene with the map's scene document, or returns false with the error (one line).
bool TiledMapToScene(const nlohmann::json& map, const std::string& mapFile,
                     const TiledConversion& how, nlohmann::json& scene, std::string& error);

}  // namespace platform
