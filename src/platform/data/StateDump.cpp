/*
 * Builds one JSON object from the running scene and writes it to a file as indented text.
 * StateDump walks the objects and lets each declared field of each component write its own value.
 * WriteStateDump opens the file before it asks for the dump, so a path that cannot be opened fails
 * without walking the scene.
 */
#include "platform/data/StateDump.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/core/BuildSettings.h"
#include "platform/core/Declaration.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

nlohmann::ordered_json StateDump(const Scene& scene) {
    // Ordered, so a dump reads in the order its fields are documented.
    using json = nlohmann::ordered_json;
    const Time& t = scene.GetTime();
    json out;
    out["frame"] = t.frameCount;
    out["time"] = t.time;
    out["timeScale"] = t.timeScale;
    out["scene"] = {{"name", scene.ActiveSceneName()}, {"index", scene.ActiveSceneIndex()}};
    json objects = json::array();
    const auto& layers = scene.Build().layers;
    scene.ForEachObject([&](SceneObject& o) {
        const Transform& tr = o.GetTransform();
        Vec2 p = tr.Position();
        Vec3 r = tr.Rotation().ToEuler();
        Vec3 s = tr.LocalScale();
        // A layer number at or past the end of the build's list is written as the number itself.
        json entry = {
            {"path", o.Path()},
            {"name", o.name},
            {"tag", o.tag},
            {"layer", o.layer < int(layers.size()) ? json(layers[o.layer]) : json(o.layer)},
            {"active", o.ActiveInHierarchy()},
            {"position", {p.x, p.y}},
            {"rotation", {r.x, r.y, r.z}},
            {"scale", {s.x, s.y, s.z}}};
        json components = json::object();
        for (const auto& c : o.Components()) {
            json fields = json::object();
            for (const FieldInfo& f : c->Type().fields) fields[f.name] = json(f.dump(*c));
            nlohmann::json extras = nlohmann::json::object();
            c->AddToDump(extras);
            // Extras land on the object's entry, not under the component, so a later component
            // giving the same key replaces the earlier value.
            for (auto& [key, value] : extras.items()) entry[key] = json(value);
            std::string key = c->TypeName();
            // Keeps components of one type apart: the second becomes "Name[1]", the third
            // "Name[2]".
            for (int n = 1; components.contains(key); ++n)
                key = c->TypeName() + "[" + std::to_string(n) + "]";
            components[key] = std::move(fields);
        }
        entry["components"] = std::move(components);
        objects.push_back(std::move(entry));
    });
    out["objects"] = std::move(objects);
    const Log& log = *scene.GetServices().log;
    out["log"] = json(log.Lines());
    // A long session keeps its latest lines only; how many went before them.
    if (log.Dropped() > 0) out["logDropped"] = log.Dropped();
    return out;
}

bool WriteStateDump(const Scene& scene, const std::string& path, std::string* whyNot) {
    auto fail = [&](const char* what) {
        if (whyNot) *whyNot = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    // Cleared so that fail does not report the reason of some earlier call.
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return fail("cannot open");
    file << StateDump(scene).dump(2) << '\n';
    // Closing flushes the buffer, so the check below also sees writes that fail only then.
    file.close();
    if (!file) return fail("cannot write");
    return true;
}

}  // namespace platform
