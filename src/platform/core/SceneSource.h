#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class ObjectTemplate;
class SceneObject;

// Where the scene's objects come from: scene files made by name and templates
// cloned. The data layer implements it; the scene knows only this.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Makes a scene's objects without creating them (no hooks run). Returns "" or
    // the first error (every error is logged); on error nothing is left behind.
    virtual std::string MakeScene(const std::string& sceneName,
                                  std::vector<SceneObject*>& made) = 0;
    // Reads and checks a scene ahead of making it (loading over several frames).
    virtual bool Prepare(const std::string& sceneName, std::string& error) = 0;
    virtual const ObjectTemplate* FindTemplate(const std::string& name, std::string& error) = 0;
    // A created copy of the template at a world position with no rotation; null on error.
    virtual SceneObject* Instantiate(const ObjectTemplate& tmpl, Vec2 position,
                                     SceneObject* parent) = 0;
};

}  // namespace platform
