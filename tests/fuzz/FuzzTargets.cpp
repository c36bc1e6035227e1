/*
 * Turns raw bytes into one run of a reader and a verdict: an empty string when the input was
 * handled, otherwise a sentence on what went wrong. The scene and template entries build a
 * headless engine, parse the bytes as JSON, then load and play them; the other entries call one
 * reader directly and check what it returns. Refusals pass through CheckErrorLine, except for
 * pictures, whose refusals are looked up in the log. The shipped build settings are loaded once
 * and shared by the runs, while MakeEngine resets the component registry before it creates an
 * engine. Callers reach the entries through Targets or FindTarget.
 */
#include "fuzz/FuzzTargets.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/animation/AnimationGraph.h"
#include "platform/animation/AnimatorState.h"
#include "platform/core/Declaration.h"
#include "platform/core/Log.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/data/Json.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/engine/Engine.h"
#include "platform/files/Pictures.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/render/SpriteSheet.h"

namespace fuzzing {

namespace {

constexpr int kFramesAfterLoad = 8;  // enough for starts, a few physics steps and contacts
constexpr float kFrameSeconds = 1.0f / 60;

// The view copies nothing, so it is valid only while the caller's buffer lives, and no terminating
// zero may be assumed after its last byte.
std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A refusal must be one line that names the file it is about. VARNOK_FUZZ_VERBOSE=1
// in the environment prints each refusal, to see what a saved input does.
std::string CheckErrorLine(const std::string& error, std::string_view file) {
    // Read once, on the first call; changing the environment later in the process has no effect.
    static const bool verbose = std::getenv("VARNOK_FUZZ_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "refused: %s\n", error.c_str());
    if (error.empty()) return "refused with an empty error";
    if (error.find('\n') != std::string::npos) return "error of more than one line: " + error;
    // A substring match, so a caller may pass a full path or only a part of one, as LoadAndPlay
    // does with ".json".
    if (error.find(file) == std::string::npos)
        return "error that does not name " + std::string(file) + ": " + error;
    return "";
}

// Loaded on first use and kept for the life of the process. A failure here concerns the setup and
// not the input, so it aborts instead of becoming a verdict.
const platform::BuildSettings& ShippedBuild() {
    static const platform::BuildSettings build = [] {
        platform::BuildSettings b;
        const std::string root = platform::FindAssetsRoot();
        if (std::string error = platform::LoadBuildSettings(root, b); !error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        b.assetsRoot = root;
        return b;
    }();
    return build;
}

// A fresh headless game for every input, so each run depends on its input alone.
std::unique_ptr<platform::Engine> MakeEngine() {
    // The registry is reached through a global instance that outlives each engine, so a new engine
    // alone would not give a fresh start.
    platform::ComponentRegistry::Instance().ResetShared();
    platform::EngineOptions options;
    options.headless = true;
    options.memoryStore = true;
    options.scriptedAds = true;
    options.width = 160;
    options.height = 90;
    options.build = ShippedBuild();
    auto made = platform::Engine::Create(options);
    // Create yields either an engine or an error text. No input has been read yet, so an error
    // ends the process.
    if (auto* error = std::get_if<std::string>(&made)) {
        std::fprintf(stderr, "cannot start the engine: %s\n", error->c_str());
        std::abort();
    }
    // std::get returns a reference to the pointer inside the variant, and a unique_ptr can only be
    // moved out of it.
    return std::move(std::get<std::unique_ptr<platform::Engine>>(made));
}

// Loads the scene registered under "Fuzz" and plays a few frames of it; loaded
// tells whether it was refused.
std::string LoadAndPlay(platform::Engine& engine, nlohmann::json scene, bool& loaded) {
    engine.Loader().RegisterScene("Fuzz", std::move(scene));
    std::string error = engine.GetScene().LoadSceneNow("Fuzz");
    // The returned string cannot tell a proper refusal from a scene that played, since both give
    // "". RunTemplate needs the difference to know whether there is a running scene to clone into.
    loaded = error.empty();
    if (!loaded) return CheckErrorLine(error, ".json");
    for (int i = 0; i < kFramesAfterLoad; ++i) engine.Frame(kFrameSeconds);
    return "";
}

// Bytes that are not JSON must be refused with the full name scenes/Fuzz.json; JSON that parses
// but does not load is held only to an error containing ".json".
std::string RunScene(const std::uint8_t* data, std::size_t size) {
    auto engine = MakeEngine();
    nlohmann::json desc;
    if (std::string error = platform::ParseJson(Text(data, size), "scenes/Fuzz.json", desc);
        !error.empty())
        return CheckErrorLine(error, "scenes/Fuzz.json");
    bool loaded = false;
    return LoadAndPlay(*engine, std::move(desc), loaded);
}

// The input is a template file: it is placed in a scene, played, then cloned.
std::string RunTemplate(const std::uint8_t* data, std::size_t size) {
    auto engine = MakeEngine();
    nlohmann::json desc;
    if (std::string error = platform::ParseJson(Text(data, size), "templates/Fuzz.json", desc);
        !error.empty())
        return CheckErrorLine(error, "templates/Fuzz.json");
    // Must come before the load, because the small scene below refers to the template by this
    // name.
    engine->Loader().RegisterTemplate("Fuzz", std::move(desc));
    bool loaded = false;
    std::string problem = LoadAndPlay(
        *engine, nlohmann::json::parse(R"({"objects": [{"template": "Fuzz"}]})"), loaded);
    // An empty problem here means a well-formed refusal, which is a pass.
    if (!loaded) return problem;
    // Adds a second copy while the first is already running, then plays the same number of frames
    // again, 16 in all.
    engine->GetScene().Clone("Fuzz", {2, 1});
    for (int i = 0; i < kFramesAfterLoad; ++i) engine->Frame(kFrameSeconds);
    return "";
}

// The input is an input script; it is fed frame by frame to the input, as a headless run does.
std::string RunInputScript(const std::uint8_t* data, std::size_t size) {
    auto read = platform::InputScript::FromString(Text(data, size), "input.json");
    if (auto* error = std::get_if<std::string>(&read)) return CheckErrorLine(*error, "input.json");
    const auto& script = std::get<platform::InputScript>(read);
    platform::Log log;
    platform::Input input(log);
    int framesFed = 0;
    int last = -1;
    for (const auto& event : script.Events()) {
        // Apply takes a frame number, not an event, so neighbouring events of one frame are fed
        // once: frames 3, 3, 7 make two rounds.
        if (event.frame == last) continue;
        last = event.frame;
        input.BeginFrame();
        script.Apply(event.frame, input);
        (void)script.ClicksAt(event.frame);
        input.Update(kFrameSeconds);
        (void)input.GetAxis(platform::Axis::Horizontal);
        (void)input.GetAxis(platform::Axis::MouseScrollWheel);
        // Bounds the run time of a long script. It counts rounds fed, not frame numbers, so events
        // at frames 0 and 1000000 use up two.
        if (++framesFed == 4096) break;
    }
    return "";
}

// The input is "WIDTH HEIGHT" on its first line, the size of the picture, then the
// sheet's JSON.
std::string RunSheet(const std::uint8_t* data, std::size_t size) {
    std::string_view text = Text(data, size);
    // These sizes stand when the input has no newline, and also when a number cannot be read,
    // since from_chars leaves its target unchanged on failure.
    int width = 64, height = 64;
    if (const size_t newline = text.find('\n'); newline != std::string_view::npos) {
        const std::string_view head = text.substr(0, newline);
        const char* p = head.data();
        const char* end = head.data() + head.size();
        // For "128 32" the returned pointer stops at the space, which the loop skips before the
        // height is read. For "abc" it stays at the start, the height fails too, and the picture
        // is 64x64.
        auto w = std::from_chars(p, end, width);
        while (w.ptr < end && *w.ptr == ' ') ++w.ptr;
        std::from_chars(w.ptr, end, height);
        // Zero and negative numbers parse, so they are pulled into range here: "0 -5" becomes 1x1.
        width = std::clamp(width, 1, platform::kMaxPictureSide);
        height = std::clamp(height, 1, platform::kMaxPictureSide);
        text.remove_prefix(newline + 1);
    }
    platform::SpriteSheet sheet;
    sheet.name = "fuzz";
    std::string error;
    const bool ok =
        platform::SpriteSheet::Cut(text, "sprites/fuzz.json", width, height, sheet, error);
    // A well-formed refusal does not end the run. The frame checks below still apply, so Cut must
    // leave a usable sheet even when it refuses the text.
    if (!ok) {
        if (std::string problem = CheckErrorLine(error, "sprites/fuzz.json"); !problem.empty())
            return problem;
    }
    if (sheet.frames.empty()) return "a sheet without frames";
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const platform::Sprite& f = sheet.frames[i];
        // A frame may touch the far edge: x 48 with width 16 fits a picture 64 wide, x 49 does
        // not.
        if (f.width < 1 || f.height < 1 || f.x < 0 || f.y < 0 || f.x + f.width > width ||
            f.y + f.height > height)
            return "frame " + std::to_string(i) + " lies outside the " + std::to_string(width) +
                   "x" + std::to_string(height) + " picture";
        // Written as a negated comparison so that a NaN, which compares false with everything, is
        // reported as well.
        if (!(f.pixelsPerUnit > 0))
            return "frame " + std::to_string(i) + " has no size in the world";
    }
    for (const std::string& name : sheet.frameNames)
        if (!sheet.Frame(name)) return "the frame name \"" + name + "\" finds no frame";
    return "";
}

// The input is an animation graph; a graph that loads is played with every
// parameter switched on.
std::string RunGraph(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto graph = platform::AnimationGraph::Parse(Text(data, size), "animations/fuzz.json", error);
    if (!graph) return CheckErrorLine(error, "animations/fuzz.json");
    platform::AnimatorState state(graph);
    // Each parameter gets the bool, integer and float setters whatever its declared type, and the
    // trigger on every third step. Integers run from -32 to 31 and floats from -4 to 3.875, so
    // conditions meet values on both sides of zero.
    for (int step = 0; step < 64; ++step) {
        for (const auto& p : graph->Parameters()) {
            if (step % 3 == 0) state.SetTrigger(p.name);
            state.SetBool(p.name, step % 2 == 0);
            state.SetInteger(p.name, step - 32);
            state.SetFloat(p.name, static_cast<float>(step) / 8 - 4);
        }
        // Every seventh step, beginning with the first, lasts 1.5 seconds, to mix long jumps in
        // time with ordinary frames.
        state.Update(step % 7 == 0 ? 1.5f : kFrameSeconds, [](std::string_view) {});
        (void)state.CurrentFrameName();
        (void)state.NormalizedTime();
    }
    return "";
}

// DecodePng returns no error text, only an empty result, so the reason for a refusal has to be
// found in the log.
std::string RunPicture(const std::uint8_t* data, std::size_t size) {
    platform::Log log;
    auto image = platform::DecodePng(std::string(Text(data, size)), "fuzz.png", log);
    if (!image) {
        if (!log.Contains("fuzz.png")) return "a refused picture without a log line naming it";
        return "";
    }
    if (image->width < 1 || image->height < 1 || image->width > platform::kMaxPictureSide ||
        image->height > platform::kMaxPictureSide)
        return "a decoded picture of " + std::to_string(image->width) + "x" +
               std::to_string(image->height);
    // Four bytes a pixel: a 2x3 picture needs 24. The sides are widened before multiplying so the
    // product is not computed in int.
    if (image->rgba.size() !=
        static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4)
        return "pixels that do not fill the picture";
    return "";
}

}  // namespace

// Built on the first call and never changed, so the pointers FindTarget hands out stay valid until
// the process ends.
const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"scene", RunScene}, {"template", RunTemplate}, {"input", RunInputScript},
        {"sheet", RunSheet}, {"graph", RunGraph},       {"picture", RunPicture},
    };
    return targets;
}

// The match is exact and compares characters, not pointers, because name is a std::string. An
// unknown name gives nullptr, which the caller must check.
const Target* FindTarget(const std::string& name) {
    for (const Target& t : Targets())
        if (name == t.name) return &t;
    return nullptr;
}

}  // namespace fuzzing
