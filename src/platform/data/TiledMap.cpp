/*
 * Turns a parsed orthogonal Tiled map into a scene description, {"objects": [...]}. The converter
 * starts from a copy of the base scene's objects, if the map names one, changes them by the map's
 * "/..." properties, then appends one object for each tile layer and each placed object. The order
 * matters: the map's settings come first because positions are computed from them, then tile
 * sprites and object names, because the layers look them up. The first problem throws a Fault,
 * which TiledMapToScene turns into a false return and a one-line error.
 */
#include "platform/data/TiledMap.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/JsonParse.h"

namespace platform {

namespace {

using nlohmann::json;

// Tiled keeps the flip flags in a global tile id's top bits.
constexpr std::uint32_t kFlipFlags = 0xF0000000u;
// Symbols a tile layer's cells are written with; '.' is an empty cell.
constexpr std::string_view kSymbols =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789#$%&*+-=?@^~";

// Carries the finished message, with the file and the place in it, up to TiledMapToScene, which
// catches it.
struct Fault {
    std::string line;
};

// A map's "properties": [{"name", "type", "value"}, ...] as name -> property.
std::map<std::string, const json*> Properties(const json& owner, const std::string& where) {
    // The pointers lead into the owner's own JSON, so the owner must outlive the result. The map
    // is sorted by name, so callers handle properties in that order and not in the file's; when a
    // name occurs twice, the later one stays.
    std::map<std::string, const json*> out;
    const auto it = owner.find("properties");
    if (it == owner.end()) return out;
    if (!it->is_array()) throw Fault{where + ": \"properties\" is not a list"};
    for (const json& p : *it) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value"))
            throw Fault{where + ": a property without a name and a value"};
        out[p["name"].get<std::string>()] = &p;
    }
    return out;
}

// A whole number within [0, max]: counts, sizes and ids of a map.
std::int64_t Whole(const json& value, const std::string& what, std::int64_t max = 1 << 24) {
    // The type is tested first because get would cut a fraction to a whole number. A value written
    // as 32.0 is refused, and so is the null that callers pass for a missing key. The default
    // maximum fits an int, so callers may narrow the result.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
        value.get<std::int64_t>() > max)
        throw Fault{what + " is not a whole number from 0 to " + std::to_string(max)};
    return value.get<std::int64_t>();
}

std::string Quoted(const std::string& text) {
    return "\"" + OneLine(text) + "\"";
}

double Number(const json& value, const std::string& what) {
    // Takes whole numbers and fractions alike; the null standing for a missing key is refused
    // here.
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        throw Fault{what + " is not a number"};
    return value.get<double>();
}

// Good for one Run: the settings, tiles and object names gather in its fields while the map is
// read and are not reset.
class Converter {
public:
    Converter(const json& map, const std::string& file, const TiledConversion& how)
        : map_(map), file_(file), how_(how) {}

    json Run() {
        // is_object must come first, since value() throws on anything else. It also throws when a
        // key is there with the wrong type; TiledMapToScene catches that as a JSON exception.
        if (!map_.is_object() || map_.value("type", "") != "map")
            throw Fault{file_ + ": not a Tiled map (no \"type\": \"map\")"};
        if (map_.value("orientation", "") != "orthogonal")
            throw Fault{file_ + ": only orthogonal maps can be levels, not " +
                        Quoted(map_.value("orientation", "?"))};
        if (map_.value("infinite", false))
            throw Fault{file_ + ": an infinite map cannot be a level (untick \"Infinite\")"};
        tileWidth_ = Number(map_.value("tilewidth", json()), file_ + ": the tile width");
        tileHeight_ = Number(map_.value("tileheight", json()), file_ + ": the tile height");
        rows_ = static_cast<int>(Whole(map_.value("height", json()), file_ + ": the height"));
        // World divides by the tile width and height, so neither may be zero.
        if (tileWidth_ <= 0 || tileHeight_ <= 0 || rows_ <= 0 || rows_ > 100000)
            throw Fault{file_ + ": the tile size and height must be above 0"};

        json scene = {{"objects", json::array()}};
        const auto props = Properties(map_, file_);
        // This pass takes the settings and rejects unknown names; "base" and the names starting
        // with "/" are handled below, once every name has been checked.
        for (const auto& [name, p] : props) {
            const std::string where = file_ + ": map property " + Quoted(name);
            if (name == "base") continue;
            if (name == "originX")
                origin_[0] = Number((*p)["value"], where);
            else if (name == "originY")
                origin_[1] = Number((*p)["value"], where);
            else if (name == "tileSize")
                tileSize_ = Number((*p)["value"], where);
            else if (name.empty() || name[0] != '/')
                throw Fault{where +
                            ": not a map setting (base, originX, originY, tileSize) "
                            "nor \"/Object Component.field\""};
        }
        if (!(tileSize_ > 0)) throw Fault{file_ + ": map property \"tileSize\" must be above 0"};
        if (auto it = props.find("base"); it != props.end()) {
            const json& value = (*it->second)["value"];
            if (!value.is_string() || value.get<std::string>().empty())
                throw Fault{file_ + ": map property \"base\" must name a scene"};
            std::string error;
            json base;
            // readBase may be left unset; a map that names a base then fails.
            if (!how_.readBase || !how_.readBase(value.get<std::string>(), base, error))
                throw Fault{file_ + ": the base scene " + Quoted(value.get<std::string>()) + ": " +
                            error};
            if (!base.is_object() || !base.contains("objects") || !base["objects"].is_array())
                throw Fault{file_ + ": the base scene " + Quoted(value.get<std::string>()) +
                            " has no list of objects"};
            scene["objects"] = base["objects"];
        }
        // Runs before any layer is added, so a path reaches only objects of the base scene.
        // Without a base the list is empty, and a "/..." property ends in the "no object" fault.
        for (const auto& [name, p] : props)
            if (!name.empty() && name[0] == '/') OverrideBase(scene["objects"], name, *p);

        ReadTilesets();
        const auto layers = map_.find("layers");
        if (layers == map_.end() || !layers->is_array())
            throw Fault{file_ + ": the map has no list of layers"};
        // Goes through all layers before the first is converted, so a property may refer to an
        // object that stands in a later layer.
        CollectObjectNames(*layers);
        for (const json& layer : *layers) AddLayer(layer, scene["objects"]);
        return scene;
    }

private:
    // Exists only for tiles listed under a tileset's "tiles". An empty sprite is accepted while
    // reading and becomes an error only when a layer uses the tile.
    struct Tile {
        std::string sprite;
        bool decorative = false;
    };

    // The world position of a point of the map, in its pixels (y down).
    json World(double x, double y) const {
        // Turns y upwards, with the map's bottom edge at the origin. With 10 rows of 16 x 16 pixel
        // tiles, origin 0, 0 and tileSize 1, the point (32, 160) becomes (2, 0) and (32, 0)
        // becomes (2, 10).
        return json::array({origin_[0] + x / tileWidth_ * tileSize_,
                            origin_[1] + (rows_ * tileHeight_ - y) / tileHeight_ * tileSize_});
    }

    void ReadTilesets() {
        const auto sets = map_.find("tilesets");
        if (sets == map_.end()) return;
        if (!sets->is_array()) throw Fault{file_ + ": \"tilesets\" is not a list"};
        for (const json& set : *sets) {
            if (!set.is_object() || !set.contains("firstgid"))
                throw Fault{file_ + ": a tileset without \"firstgid\""};
            const std::string name = set.value("name", set.value("source", std::string("?")));
            const std::string where = file_ + ": tileset " + Quoted(name);
            if (set.contains("source"))
                throw Fault{where +
                            " is kept in its own file: embed it in the map (Tiled: "
                            "Embed Tileset, or export with --embed-tilesets)"};
            // The limit follows the 28 bits that kFlipFlags leaves for an id.
            const auto first = Whole(set["firstgid"], where + " firstgid", 1u << 28);
            const auto tiles = set.find("tiles");
            // Passing over the set is no error yet: its tiles stay unknown, and GroundGrid refuses
            // a layer that uses one.
            if (tiles == set.end()) continue;
            if (!tiles->is_array()) throw Fault{where + ": \"tiles\" is not a list"};
            for (const json& tile : *tiles) {
                if (!tile.is_object() || !tile.contains("id"))
                    throw Fault{where + ": a tile without an id"};
                const auto id = Whole(tile["id"], where + " tile id", 1u << 28);
                const std::string at = where + " tile " + std::to_string(id);
                Tile t;
                // Strict on purpose of the two names: a misspelt property, or a right one with the
                // wrong type of value, stops the conversion.
                for (const auto& [key, p] : Properties(tile, at)) {
                    const json& value = (*p)["value"];
                    if (key == "sprite" && value.is_string())
                        t.sprite = value.get<std::string>();
                    else if (key == "decorative" && value.is_boolean())
                        t.decorative = value.get<bool>();
                    else
                        throw Fault{at + ": property " + Quoted(key) +
                                    " is neither \"sprite\" (text) nor \"decorative\" (bool)"};
                }
                // Cells hold global ids: tile 4 of a set whose firstgid is 101 is stored, and
                // looked up, as 105.
                tiles_[first + id] = t;
            }
        }
    }

    // Object ids to their names, for object-reference properties.
    void CollectObjectNames(const json& layers) {
        // Bad entries are skipped without a word here, because AddLayer and AddObjects go over the
        // same layers later and report them.
        if (!layers.is_array()) return;
        for (const json& layer : layers) {
            if (layer.is_object() && layer.value("type", "") == "group")
                CollectObjectNames(layer.value("layers", json::array()));
            if (!layer.is_object() || layer.value("type", "") != "objectgroup") continue;
            const auto objects = layer.find("objects");
            if (objects == layer.end() || !objects->is_array()) continue;
            for (const json& o : *objects)
                if (o.is_object() && o.contains("id") && o["id"].is_number_integer())
                    objectNames_[o["id"].get<std::int64_t>()] = o.value("name", std::string());
        }
    }

    // A group leaves no object of its own: its layers are added to the same list, in their order.
    // An image layer adds nothing, and any other unknown type is a fault.
    void AddLayer(const json& layer, json& objects) {
        if (!layer.is_object()) throw Fault{file_ + ": a layer that is not an object"};
        const std::string type = layer.value("type", "");
        const std::string where =
            file_ + ": layer " + Quoted(layer.value("name", std::string("?")));
        if (type == "tilelayer")
            objects.push_back(GroundGrid(layer, where));
        else if (type == "objectgroup")
            AddObjects(layer, where, objects);
        else if (type == "group")
            for (const json& inner : layer.value("layers", json::array())) AddLayer(inner, objects);
        else if (type != "imagelayer")
            throw Fault{where + ": a " + Quoted(type) + " layer is not one a level can use"};
    }

    json GroundGrid(const json& layer, const std::string& where) {
        if (layer.contains("encoding") && layer["encoding"] != "csv")
            throw Fault{where + ": its tiles are compressed; save the layer format as CSV"};
        const auto data = layer.find("data");
        const int width = static_cast<int>(Whole(layer.value("width", json()), where + " width"));
        const int height =
            static_cast<int>(Whole(layer.value("height", json()), where + " height"));
        // The product is taken in 64 bits, since two sides of up to 1 << 24 each could overflow an
        // int.
        if (data == layer.end() || !data->is_array() || width <= 0 || height <= 0 ||
            static_cast<long long>(data->size()) != static_cast<long long>(width) * height)
            throw Fault{where + ": its tiles do not fill its width x height"};
        std::map<std::string, char> symbolOf;
        json legend = json::object();
        std::string decorative;
        std::vector<std::string> rows(static_cast<size_t>(height), std::string(width, '.'));
        for (int i = 0; i < width * height; ++i) {
            const json& cell = (*data)[static_cast<size_t>(i)];
            if (!cell.is_number_unsigned() && !cell.is_number_integer())
                throw Fault{where + ": a tile id that is not a whole number"};
            // Drops the flip flags, so 0x80000005 is tile 5 and a flipped tile gets the same
            // symbol as the plain one. Id 0 is an empty cell and keeps the '.' the rows were
            // filled with.
            const auto gid = static_cast<std::int64_t>(cell.get<std::uint32_t>() & ~kFlipFlags);
            if (gid == 0) continue;
            const auto tile = tiles_.find(gid);
            if (tile == tiles_.end() || tile->second.sprite.empty())
                throw Fault{where + ": column " + std::to_string(i % width) + ", row " +
                            std::to_string(i / width) + " holds a tile (id " + std::to_string(gid) +
                            ") without a \"sprite\" property"};
            // Tiles with the same sprite and the same flag share one symbol. The "~" keeps a
            // decorative tile apart from a plain one: "brick" and "brick~" get two symbols, though
            // the legend gives "brick" for both.
            const std::string key = tile->second.sprite + (tile->second.decorative ? "~" : "");
            auto symbol = symbolOf.find(key);
            if (symbol == symbolOf.end()) {
                if (symbolOf.size() >= kSymbols.size())
                    throw Fault{where + ": more kinds of tile than a layer can hold"};
                // Symbols are handed out in order of first use: the first kind gets 'A', the 27th
                // 'a'. There are 74, so a 75th kind is refused above.
                char c = kSymbols[symbolOf.size()];
                symbol = symbolOf.emplace(key, c).first;
                legend[std::string(1, c)] = tile->second.sprite;
                if (tile->second.decorative) decorative += c;
            }
            // Row 0 is the top line of the layer. With a width of 4, cell 6 goes to row 1, column
            // 2.
            rows[static_cast<size_t>(i / width)][static_cast<size_t>(i % width)] = symbol->second;
        }
        json grid = {{"rows", rows}, {"legend", legend}, {"tileSize", tileSize_}};
        if (!decorative.empty()) grid["decorative"] = decorative;
        json object = {{"name", layer.value("name", std::string("Ground"))},
                       {"tag", "Ground"},
                       {"layer", "Ground"}};
        // Comes after the defaults, so a property replaces what was computed or preset.
        // "GroundGrid." is 11 characters long, so a longer key has a field name after it. In name
        // order "GroundGrid.sortingOrder" precedes "sortingOrder", so the plain one wins if both
        // are set.
        for (const auto& [key, p] : Properties(layer, where)) {
            const json& value = (*p)["value"];
            if (key == "sortingOrder" && value.is_number_integer())
                grid["sortingOrder"] = value;
            else if ((key == "tag" || key == "layer") && value.is_string())
                object[key] = value;
            else if (key.starts_with("GroundGrid.") && key.size() > 11)
                grid[key.substr(11)] = PropertyValue(*p, where + ": property " + Quoted(key));
            else
                throw Fault{where + ": property " + Quoted(key) +
                            " is not one of sortingOrder (int), tag, layer (text), "
                            "GroundGrid.field"};
        }
        // The grid stands on its bottom-left corner; the layer may be shorter than the map.
        const double x = Number(layer.value("x", json(0)), where + " x") * tileWidth_;
        // The layer's x and y count tiles, while its offsets below are pixels. Adding the height
        // gives the bottom edge: in a 10-row map of 16 pixel tiles, a layer of 8 rows at y 0 ends
        // at pixel 128, which World puts 2 tiles above the origin.
        const double y = (Number(layer.value("y", json(0)), where + " y") + height) * tileHeight_;
        object["position"] =
            World(x + layer.value("offsetx", 0.0), y + layer.value("offsety", 0.0));
        object["components"] = {{"GroundGrid", grid}};
        return object;
    }

    void AddObjects(const json& layer, const std::string& where, json& objects) {
        const auto list = layer.find("objects");
        if (list == layer.end()) return;
        if (!list->is_array()) throw Fault{where + ": \"objects\" is not a list"};
        for (const json& o : *list) {
            if (!o.is_object()) throw Fault{where + ": an object that is not an object"};
            const std::string name = o.value("name", std::string());
            const std::string at =
                where + ", object " + (o.contains("id") ? o["id"].dump() + " " : "") + Quoted(name);
            // Tiled 1.9 and later call it the class; earlier versions the type.
            std::string templateName = o.value("class", std::string());
            if (templateName.empty()) templateName = o.value("type", std::string());
            json object = json::object();
            // An object with no class becomes a plain object without a template. When
            // templateExists is unset, the name is passed on unchecked.
            if (!templateName.empty()) {
                if (how_.templateExists && !how_.templateExists(templateName))
                    throw Fault{at + ": no template " + Quoted(templateName) +
                                " (its class names a file of templates/)"};
                object["template"] = templateName;
            }
            if (!name.empty()) object["name"] = name;
            const double x = Number(o.value("x", json(0)), at + " x");
            const double y = Number(o.value("y", json(0)), at + " y");
            const double w = o.value("width", 0.0), h = o.value("height", 0.0);
            // A point keeps its place; anything else is placed by the middle of its bottom edge.
            // Tiled gives a tile object's y at its bottom but a rectangle's at its top, hence the
            // added height. A 16 x 32 rectangle at (32, 48) stands at pixel (40, 80). Width and
            // height serve for nothing else here.
            if (o.value("point", false))
                object["position"] = World(x, y);
            else if (o.contains("gid"))
                object["position"] = World(x + w / 2, y);  // y: its bottom
            else
                object["position"] = World(x + w / 2, y + h);
            for (const auto& [key, p] : Properties(o, at)) SetProperty(object, key, *p, at);
            objects.push_back(std::move(object));
        }
    }

    // "Component.field" (or "Component:label.field") of an object, or its own keys.
    void SetProperty(json& object, const std::string& key, const json& property,
                     const std::string& at) {
        const json value = PropertyValue(property, at + ": property " + Quoted(key));
        if (key == "active" || key == "tag" || key == "layer") {
            object[key] = value;
            return;
        }
        // Splits at the first dot: "Door:left.speed" sets "speed" of "Door:left", and further dots
        // stay in the field name. Both sides must have text.
        const size_t dot = key.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == key.size())
            throw Fault{at + ": property " + Quoted(key) +
                        " is not \"Component.field\" (nor active, tag, layer)"};
        // Indexing creates the missing levels, so several properties of one component gather in
        // the same entry.
        object["components"][key.substr(0, dot)][key.substr(dot + 1)] = value;
    }

    json PropertyValue(const json& property, const std::string& what) const {
        const json& value = property["value"];
        const std::string type = property.value("type", "string");
        if (type == "object") {
            // Tiled writes 0 for a reference to nothing, which becomes null.
            if (!value.is_number_integer() || value.get<std::int64_t>() == 0) return nullptr;
            const auto it = objectNames_.find(value.get<std::int64_t>());
            if (it == objectNames_.end() || it->second.empty())
                throw Fault{what + " points at an object without a name; name it to refer to it"};
            // The converter puts placed objects at the scene root, so "/" and the name make a full
            // object path.
            return "/" + it->second;
        }
        if (value.is_string()) {
            const std::string text = value.get<std::string>();
            // Text starting with a bracket or brace is read as JSON, so "[1, 2]" becomes a list of
            // two numbers. Such text must parse; it is never kept as plain text.
            if (!text.empty() && (text[0] == '[' || text[0] == '{')) {
                json parsed;
                if (std::string fault = ParseJson(text, what, parsed); !fault.empty())
                    throw Fault{fault};
                return parsed;
            }
        }
        return value;
    }

    // An object's name in the base scene: its own, else that of what its template makes
    // (a placed hero is "Varnok", and the key set on the placing applies to all it makes).
    std::string NameOf(const json& object) const {
        if (auto name = object.find("name"); name != object.end() && name->is_string())
            return name->get<std::string>();
        // With neither a name nor a template the result is empty. Without templateObjectName, the
        // template's own name stands in for its object's.
        auto tmpl = object.find("template");
        if (tmpl == object.end() || !tmpl->is_string()) return "";
        return how_.templateObjectName ? how_.templateObjectName(tmpl->get<std::string>())
                                       : tmpl->get<std::string>();
    }

    // "/Path/To/Object Component.field" sets that field of a base scene object, and
    // "/Path/To/Object position" (active, tag, layer) its own key.
    void OverrideBase(json& objects, const std::string& key, const json& property) {
        const std::string where = file_ + ": map property " + Quoted(key);
        // The last space divides the key, so object names may hold spaces: "/Big Door Door.speed"
        // means the object "/Big Door". The dot is searched from that space on, so dots in the
        // path do no harm.
        const size_t space = key.rfind(' ');
        const std::string own = space == std::string::npos ? "" : key.substr(space + 1);
        const bool ownKey = own == "position" || own == "active" || own == "tag" || own == "layer";
        const size_t dot = space == std::string::npos ? space : key.find('.', space);
        if (!ownKey && (space == std::string::npos || dot == std::string::npos ||
                        dot == space + 1 || dot + 1 == key.size()))
            throw Fault{where +
                        ": expected \"/Object/Path Component.field\" or \"/Object/Path "
                        "position\""};
        json* object = nullptr;
        json* level = &objects;
        size_t start = 1;
        const std::string path = key.substr(0, space);
        // Goes down one name per turn: for "/A/B", "A" is sought in the scene's list and "B" among
        // A's children. The first sibling with the name is taken.
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            const std::string part = path.substr(start, slash - start);
            object = nullptr;
            if (level && level->is_array())
                for (json& candidate : *level)
                    if (candidate.is_object() && NameOf(candidate) == part) {
                        object = &candidate;
                        break;
                    }
            if (!object) throw Fault{where + ": the base scene has no object " + Quoted(path)};
            // Only children written out in the base scene can be found, not those a template
            // brings. With none written, level is null and a further name ends in the fault above.
            level = object->contains("children") ? &(*object)["children"] : nullptr;
            start = slash + 1;
        }
        if (ownKey) {
            (*object)[own] = PropertyValue(property, where);
            return;
        }
        // For "/A Door.speed" the component is "Door" and the field "speed". Missing entries are
        // created, so on a template instance this becomes an override.
        const std::string component = key.substr(space + 1, dot - space - 1);
        (*object)["components"][component][key.substr(dot + 1)] = PropertyValue(property, where);
    }

    // These three are borrowed from the caller and must outlive Run.
    const json& map_;
    const std::string& file_;
    const TiledConversion& how_;
    // Tile width and height are in map pixels; tileSize_ is the side of a tile in world units.
    double tileWidth_ = 0, tileHeight_ = 0, tileSize_ = 1;
    double origin_[2] = {0, 0};
    int rows_ = 0;
    // Keyed by global id without flip flags.
    std::map<std::int64_t, Tile> tiles_;
    std::map<std::int64_t, std::string> objectNames_;
};

}  // namespace

bool TiledMapToScene(const nlohmann::json& map, const std::string& mapFile,
                     const TiledConversion& how, nlohmann::json& scene, std::string& error) {
    try {
        // The scene is assigned only once Run has returned, so on failure the caller's value is
        // unchanged and only error is set. Exceptions other than the two kinds caught here pass on
        // to the caller.
        scene = Converter(map, mapFile, how).Run();
        return true;
    } catch (const Fault& fault) {
        error = OneLine(fault.line);
    } catch (const nlohmann::json::exception& e) {
        error = OneLine(mapFile + ": " + e.what());
    }
    return false;
}

}  // namespace platform
