/*
 * Turns a JSON description of sprite animations into a checked graph of parameters, states,
 * transitions and frame events. Parse and Load get the JSON from text or from a file, and both
 * hand it to ReadGraph, which runs the reader and turns its exceptions into an error string. The
 * reader stops at the first fault and names the place by its path in the document. Names are
 * resolved to indices while reading, so parameters and states must be read before whatever refers
 * to them. A caller gets either a complete graph or a null pointer with the error filled in.
 */
#include "platform/animation/AnimationGraph.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "platform/data/Json.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// Not derived from std::exception, so ReadGraph can tell a fault in the document from a library
// failure and word the two differently.
struct GraphError {
    std::string message;
};

// Takes the path by value and extends that copy, so the caller's path stays usable for the next
// key.
std::string Child(std::string path, std::string_view key) {
    AppendPointerToken(path, key);
    return path;
}
std::string Child(const std::string& path, size_t index) {
    return Child(path, std::to_string(index));
}

// Used for error messages only. The return after the switch covers a value that none of the cases
// names.
const char* ParameterTypeName(AnimationGraph::ParameterType type) {
    switch (type) {
        case AnimationGraph::ParameterType::Bool:
            return "bool";
        case AnimationGraph::ParameterType::Trigger:
            return "trigger";
        case AnimationGraph::ParameterType::Int:
            return "int";
        case AnimationGraph::ParameterType::Float:
            return "float";
    }
    return "?";
}

}  // namespace

// Holds nothing but the file name; what has been read so far lives in the graph passed from step
// to step.
class AnimationGraphReader {
public:
    explicit AnimationGraphReader(const std::string& fileName) : fileName_(fileName) {}

    // The order of the steps matters: the entry, the transitions and the events look up states by
    // name, and conditions look up parameters. If a step throws, the half-filled graph is released
    // and never reaches the caller.
    std::shared_ptr<AnimationGraph> Read(const Json& root) {
        auto graph = std::make_shared<AnimationGraph>();
        graph->fileName_ = fileName_;
        if (!root.is_object())
            Fail("", std::string("expected an object, found ") + root.type_name());
        // Checked before reading, because a misspelt optional key such as "transition" would
        // otherwise pass as an absent one.
        CheckKeys(root, "", {"parameters", "states", "entry", "transitions", "events"});
        ReadParameters(root, *graph);
        ReadStates(root, *graph);
        std::string entry = RequiredString(root, "", "entry");
        graph->entry_ = graph->StateIndex(entry);
        if (graph->entry_ < 0) Fail("/entry", "unknown state \"" + entry + "\"");
        ReadTransitions(root, *graph);
        ReadEvents(root, *graph);
        return graph;
    }

private:
    // Callers rely on this not returning: they use an index or a value right after the check, with
    // no branch of their own for failure. An empty path means the root and is shown as "/".
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw GraphError{(path.empty() ? std::string("/") : path) + ": " + what};
    }

    void CheckKeys(const Json& object, const std::string& path,
                   std::initializer_list<std::string_view> allowed) const {
        for (const auto& item : object.items()) {
            if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) {
                std::string list;
                for (std::string_view a : allowed)
                    list += (list.empty() ? "" : ", ") + std::string(a);
                Fail(Child(path, item.key()),
                     "unknown key \"" + item.key() + "\" (expected one of: " + list + ")");
            }
        }
    }

    // Returns a reference into the document, which must outlive its use. The error path names the
    // missing key, not the object around it.
    const Json& Required(const Json& object, const std::string& path, const char* key) const {
        auto it = object.find(key);
        if (it == object.end()) Fail(Child(path, key), "missing");
        return *it;
    }

    // The caller does the type test and passes its result as ok; value serves only to name the
    // type that was found.
    void ExpectType(const Json& value, bool ok, const std::string& path,
                    const char* expected) const {
        if (!ok) Fail(path, std::string("expected ") + expected + ", found " + value.type_name());
    }

    std::string RequiredString(const Json& object, const std::string& path, const char* key) const {
        const Json& value = Required(object, path, key);
        ExpectType(value, value.is_string(), Child(path, key), "a string");
        std::string text = value.get<std::string>();
        if (text.empty()) Fail(Child(path, key), "must not be empty");
        return text;
    }

    // A null pointer means the key is absent, while an empty array comes back as a valid pointer.
    // A JSON null is neither, and fails as a wrong type.
    const Json* OptionalArray(const Json& object, const std::string& path, const char* key) const {
        auto it = object.find(key);
        if (it == object.end()) return nullptr;
        ExpectType(*it, it->is_array(), Child(path, key), "an array");
        return &*it;
    }

    // The fallback is for an absent key only; a null or a 0 in its place is an error.
    bool OptionalBool(const Json& object, const std::string& path, const char* key,
                      bool fallback) const {
        auto it = object.find(key);
        if (it == object.end()) return fallback;
        ExpectType(*it, it->is_boolean(), Child(path, key), "true or false");
        return it->get<bool>();
    }

    // Accepts integers as well as fractions. The range is tested as a double, before narrowing,
    // since converting a value outside float's range is undefined: 1e39 is refused here.
    float Number(const Json& value, const std::string& path) const {
        ExpectType(value, value.is_number(), path, "a number");
        double d = value.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            Fail(path, "number out of range");
        return static_cast<float>(d);
    }

    // Takes only numbers the parser stored as integers, so 2.0 is refused although its value is
    // whole.
    int Integer(const Json& value, const std::string& path) const {
        ExpectType(value, value.is_number_integer(), path, "an integer");
        // The parser keeps non-negative integers as unsigned. They are compared unsigned because a
        // huge one read as signed could wrap: 18446744073709551615 would turn into -1 and pass the
        // check below.
        if (value.is_number_unsigned()) {
            auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                Fail(path, "integer out of range");
            return static_cast<int>(u);
        }
        auto i = value.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            Fail(path, "integer out of range");
        return static_cast<int>(i);
    }

    const Json& Element(const Json& array, const std::string& path, size_t i) const {
        const Json& element = array[i];
        ExpectType(element, element.is_object(), Child(path, i), "an object");
        return element;
    }

    // Parameters are optional, but a graph without them cannot have conditions, since each
    // condition must name one.
    void ReadParameters(const Json& root, AnimationGraph& graph) const {
        const Json* list = OptionalArray(root, "", "parameters");
        if (!list) return;
        for (size_t i = 0; i < list->size(); ++i) {
            std::string path = Child("/parameters", i);
            const Json& item = Element(*list, "/parameters", i);
            CheckKeys(item, path, {"name", "type", "default"});
            AnimationGraph::Parameter p;
            p.name = RequiredString(item, path, "name");
            // The parameter is added only at the end of the loop body, so this search sees just
            // the earlier ones and does not find the entry itself.
            if (graph.ParameterIndex(p.name) >= 0)
                Fail(Child(path, "name"), "duplicate parameter \"" + p.name + "\"");
            std::string type = RequiredString(item, path, "type");
            if (type == "bool")
                p.type = AnimationGraph::ParameterType::Bool;
            else if (type == "trigger")
                p.type = AnimationGraph::ParameterType::Trigger;
            else if (type == "int")
                p.type = AnimationGraph::ParameterType::Int;
            else if (type == "float")
                p.type = AnimationGraph::ParameterType::Float;
            else
                Fail(Child(path, "type"),
                     "unknown type \"" + type + "\" (expected bool, trigger, int or float)");
            // Without a "default" the parameter keeps the initial values of its type. With one,
            // the declared type decides which JSON type is accepted and which field is filled.
            auto def = item.find("default");
            if (def != item.end()) {
                std::string defPath = Child(path, "default");
                switch (p.type) {
                    case AnimationGraph::ParameterType::Bool:
                    // A trigger shares the bool's field, so its default is written as true or
                    // false too.
                    case AnimationGraph::ParameterType::Trigger:
                        ExpectType(*def, def->is_boolean(), defPath, "true or false");
                        p.defaultBool = def->get<bool>();
                        break;
                    case AnimationGraph::ParameterType::Int:
                        p.defaultInt = Integer(*def, defPath);
                        break;
                    case AnimationGraph::ParameterType::Float:
                        p.defaultFloat = Number(*def, defPath);
                        break;
                }
            }
            graph.parameters_.push_back(std::move(p));
        }
    }

    // Unlike the other lists, this one is required and must not be empty, since the entry has to
    // name a state.
    void ReadStates(const Json& root, AnimationGraph& graph) const {
        const Json& list = Required(root, "", "states");
        ExpectType(list, list.is_array(), "/states", "an array");
        if (list.empty()) Fail("/states", "a graph needs at least one state");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string path = Child("/states", i);
            const Json& item = Element(list, "/states", i);
            CheckKeys(item, path, {"name", "frames", "fps", "loop"});
            AnimationGraph::State s;
            s.name = RequiredString(item, path, "name");
            // ReadTransitions tests for this word before it looks up a state, so a state of that
            // name could never be the start of a transition.
            if (s.name == "any")
                Fail(Child(path, "name"), "\"any\" is reserved for transitions from any state");
            if (graph.StateIndex(s.name) >= 0)
                Fail(Child(path, "name"), "duplicate state \"" + s.name + "\"");
            const Json& frames = Required(item, path, "frames");
            std::string framesPath = Child(path, "frames");
            ExpectType(frames, frames.is_array(), framesPath, "an array of sprite names");
            // With at least one frame, the highest frame number, size() - 1, cannot wrap when
            // ReadEvents puts it in a message.
            if (frames.empty()) Fail(framesPath, "a state needs at least one frame");
            for (size_t f = 0; f < frames.size(); ++f) {
                ExpectType(frames[f], frames[f].is_string(), Child(framesPath, f), "a sprite name");
                std::string name = frames[f].get<std::string>();
                if (name.empty()) Fail(Child(framesPath, f), "must not be empty");
                s.frames.push_back(std::move(name));
            }
            s.fps = Number(Required(item, path, "fps"), Child(path, "fps"));
            // Tested after narrowing to float, so a tiny value such as 1e-50, which becomes 0, is
            // refused as well.
            if (!(s.fps > 0.0f)) Fail(Child(path, "fps"), "must be greater than 0");
            s.loop = OptionalBool(item, path, "loop", true);
            graph.states_.push_back(std::move(s));
        }
    }

    // Resolves the parameter first, because its type decides which modes fit and whether a "value"
    // belongs in the condition. An unknown mode and a known mode of the wrong kind give different
    // errors.
    AnimationGraph::Condition ReadCondition(const Json& item, const std::string& path,
                                            const AnimationGraph& graph) const {
        using Mode = AnimationGraph::ConditionMode;
        using Type = AnimationGraph::ParameterType;
        AnimationGraph::Condition c;
        std::string name = RequiredString(item, path, "parameter");
        c.parameter = graph.ParameterIndex(name);
        if (c.parameter < 0) Fail(Child(path, "parameter"), "unknown parameter \"" + name + "\"");
        Type type = graph.parameters_[c.parameter].type;
        std::string mode = RequiredString(item, path, "mode");
        std::string modePath = Child(path, "mode");
        if (mode == "true")
            c.mode = Mode::True;
        else if (mode == "false")
            c.mode = Mode::False;
        else if (mode == "greater")
            c.mode = Mode::Greater;
        else if (mode == "less")
            c.mode = Mode::Less;
        else if (mode == "equals")
            c.mode = Mode::Equals;
        else if (mode == "notEquals")
            c.mode = Mode::NotEquals;
        else if (mode == "trigger")
            c.mode = Mode::Trigger;
        else
            Fail(modePath,
                 "unknown mode \"" + mode +
                     "\" (expected true, false, greater, less, equals, notEquals or trigger)");

        // The fitting modes are listed once per type, next to the text the error shows; change
        // both together. An int can be compared for equality, a float only with greater or less.
        bool fits = false;
        const char* allowed = "";
        switch (type) {
            case Type::Bool:
                fits = c.mode == Mode::True || c.mode == Mode::False;
                allowed = "true or false";
                break;
            case Type::Trigger:
                fits = c.mode == Mode::Trigger;
                allowed = "trigger";
                break;
            case Type::Int:
                fits = c.mode == Mode::Greater || c.mode == Mode::Less || c.mode == Mode::Equals ||
                       c.mode == Mode::NotEquals;
                allowed = "greater, less, equals or notEquals";
                break;
            case Type::Float:
                fits = c.mode == Mode::Greater || c.mode == Mode::Less;
                allowed = "greater or less";
                break;
        }
        if (!fits)
            Fail(modePath, "mode \"" + mode + "\" does not fit " + ParameterTypeName(type) +
                               " parameter \"" + name + "\" (expected " + allowed + ")");

        // The keys are checked only here because the permitted set depends on the type: an int or
        // float must have a "value", while for a bool or trigger the same key is reported as
        // unknown.
        if (type == Type::Int || type == Type::Float) {
            CheckKeys(item, path, {"parameter", "mode", "value"});
            const Json& value = Required(item, path, "value");
            if (type == Type::Int)
                c.intValue = Integer(value, Child(path, "value"));
            else
                c.floatValue = Number(value, Child(path, "value"));
        } else {
            CheckKeys(item, path, {"parameter", "mode"});
        }
        return c;
    }

    // Each transition is stored once in transitions_, and its index goes to the state it leaves or
    // to the list for any state. Both lists keep the order of the file.
    void ReadTransitions(const Json& root, AnimationGraph& graph) const {
        const Json* list = OptionalArray(root, "", "transitions");
        if (!list) return;
        for (size_t i = 0; i < list->size(); ++i) {
            std::string path = Child("/transitions", i);
            const Json& item = Element(*list, "/transitions", i);
            CheckKeys(
                item, path,
                {"from", "to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf"});
            AnimationGraph::Transition t;
            std::string from = RequiredString(item, path, "from");
            if (from == "any") {
                t.from = AnimationGraph::Transition::kAnyState;
            } else {
                t.from = graph.StateIndex(from);
                if (t.from < 0) Fail(Child(path, "from"), "unknown state \"" + from + "\"");
            }
            std::string to = RequiredString(item, path, "to");
            // "any" has no meaning as a target: no state may carry that name, so the lookup fails
            // and reports it as unknown.
            t.to = graph.StateIndex(to);
            if (t.to < 0) Fail(Child(path, "to"), "unknown state \"" + to + "\"");

            if (const Json* conditions = OptionalArray(item, path, "conditions")) {
                std::string condPath = Child(path, "conditions");
                for (size_t c = 0; c < conditions->size(); ++c)
                    t.conditions.push_back(ReadCondition(Element(*conditions, condPath, c),
                                                         Child(condPath, c), graph));
            }
            t.hasExitTime = OptionalBool(item, path, "hasExitTime", false);
            if (auto exit = item.find("exitTime"); exit != item.end()) {
                // An exit time that would have no effect is treated as a mistake rather than
                // ignored. The reverse is allowed: hasExitTime alone keeps the transition's
                // initial exitTime.
                if (!t.hasExitTime)
                    Fail(Child(path, "exitTime"), "exitTime is set but hasExitTime is not true");
                t.exitTime = Number(*exit, Child(path, "exitTime"));
                if (t.exitTime < 0.0f) Fail(Child(path, "exitTime"), "must not be negative");
            }
            // Tests for the key's presence, not its value, so even false is refused on a
            // transition from a named state.
            if (item.contains("canTransitionToSelf") &&
                t.from != AnimationGraph::Transition::kAnyState)
                Fail(Child(path, "canTransitionToSelf"),
                     "only a transition from \"any\" state can take this");
            t.canTransitionToSelf = OptionalBool(item, path, "canTransitionToSelf", false);
            // With neither a condition nor an exit time, nothing would hold such a transition back
            // in any state. From a named state the same combination is accepted.
            if (t.from == AnimationGraph::Transition::kAnyState && t.conditions.empty() &&
                !t.hasExitTime)
                Fail(path, "a transition from \"any\" state needs a condition or an exit time");

            // Taken before the push below, so it is the position this transition is about to get.
            // An index stays right when the vector grows, which a pointer into it would not.
            int index = static_cast<int>(graph.transitions_.size());
            if (t.from == AnimationGraph::Transition::kAnyState)
                graph.anyTransitions_.push_back(index);
            else
                graph.states_[t.from].transitions.push_back(index);
            graph.transitions_.push_back(std::move(t));
        }
    }

    // Works in two passes: the first hands each event to its state, the second sorts them and
    // builds a lookup table by frame. The second runs even without an "events" list, so every
    // state has its table.
    void ReadEvents(const Json& root, AnimationGraph& graph) const {
        if (const Json* list = OptionalArray(root, "", "events")) {
            for (size_t i = 0; i < list->size(); ++i) {
                std::string path = Child("/events", i);
                const Json& item = Element(*list, "/events", i);
                CheckKeys(item, path, {"state", "frame", "operation"});
                std::string stateName = RequiredString(item, path, "state");
                int state = graph.StateIndex(stateName);
                if (state < 0) Fail(Child(path, "state"), "unknown state \"" + stateName + "\"");
                // The reference stays valid through the loop body because no states are added at
                // this stage.
                AnimationGraph::State& s = graph.states_[state];
                AnimationGraph::Event e;
                e.frame = Integer(Required(item, path, "frame"), Child(path, "frame"));
                // Frames count from 0, so a state with 4 frames takes events on 0 to 3. The table
                // below relies on this range to cover every event.
                if (e.frame < 0 || e.frame >= static_cast<int>(s.frames.size()))
                    Fail(Child(path, "frame"),
                         "frame " + std::to_string(e.frame) + " is out of range: state \"" +
                             s.name + "\" has frames 0 to " + std::to_string(s.frames.size() - 1));
                e.operation = RequiredString(item, path, "operation");
                s.events.push_back(std::move(e));
            }
        }
        for (AnimationGraph::State& s : graph.states_) {
            // The stable sort keeps events on the same frame in the order the file lists them.
            std::stable_sort(s.events.begin(), s.events.end(),
                             [](const AnimationGraph::Event& a, const AnimationGraph::Event& b) {
                                 return a.frame < b.frame;
                             });
            // One entry more than there are frames, so the events of frame f run from entry f up
            // to, but not including, entry f + 1, the last frame included. With 4 frames and
            // events on 1, 1 and 3 the table is 0, 0, 2, 2, 3: frame 1 has events 0 and 1, frame 2
            // has none, frame 3 has event 2.
            s.firstEventOfFrame.assign(s.frames.size() + 1, 0);
            size_t e = 0;
            // e is not reset between frames; as the events are sorted, one walk through them fills
            // the whole table.
            for (size_t f = 0; f <= s.frames.size(); ++f) {
                while (e < s.events.size() && s.events[e].frame < static_cast<int>(f)) ++e;
                s.firstEventOfFrame[f] = static_cast<int>(e);
            }
        }
    }

    std::string fileName_;
};

namespace {
// The one place where the reader's exceptions end. On success error is left as it was, so callers
// pass it in empty.
std::shared_ptr<const AnimationGraph> ReadGraph(const Json& root, const std::string& fileName,
                                                std::string& error) {
    try {
        return AnimationGraphReader(fileName).Read(root);
    } catch (const GraphError& e) {
        error = OneLine(fileName + ": " + e.message);
    } catch (const std::exception& e) {
        // Catches what the reader did not word itself, such as an exception from the JSON library
        // or a failed allocation.
        error = OneLine(fileName + ": cannot read the animation graph: " + e.what());
    }
    return nullptr;
}
}  // namespace

// error is overwritten by the parser's result first, so text from an earlier call does not linger;
// an empty string means the JSON was well formed.
std::shared_ptr<const AnimationGraph> AnimationGraph::Parse(std::string_view text,
                                                            const std::string& fileName,
                                                            std::string& error) {
    Json root;
    error = ParseJson(text, fileName, root);
    return error.empty() ? ReadGraph(root, fileName, error) : nullptr;
}

// The path doubles as the file name in the graph and in its error messages.
std::shared_ptr<const AnimationGraph> AnimationGraph::Load(const std::string& path,
                                                           std::string& error) {
    Json root;
    error = ParseJsonFile(path, root, "");
    return error.empty() ? ReadGraph(root, path, error) : nullptr;
}

// A linear search that returns -1 for an unknown name. The reader uses it both to resolve names
// and to find duplicates, so it must also work on a partly filled graph.
int AnimationGraph::ParameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Knows only real states: "any" gives -1 here and has to be handled by the caller.
int AnimationGraph::StateIndex(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace platform
