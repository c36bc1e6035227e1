#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "platform/audio/AudioSource.h"
#include "platform/input/InputScript.h"
#include "support/Harness.h"

namespace playertest {

// A root object of a scene description, by name (fails the test when absent).
inline nlohmann::json& Object(nlohmann::json& scene, const std::string& name) {
    for (nlohmann::json& o : scene["objects"])
        if (o.value("name", "") == name) return o;
    ADD_FAILURE() << "no object " << name << " in the fixture";
    static nlohmann::json none;
    return none;
}

// Input for the harness's next frames, as the game's input script. Edges are
// cleared when a frame begins, so a press has to arrive through the script to be
// seen as "went down" by that frame's ticks. `events` is a JSON list whose
// "frame" values count from the next frame (0 = the next frame run).
inline void Script(testing_support::Harness& h, const std::string& events) {
    nlohmann::json list = nlohmann::json::parse(events);
    for (nlohmann::json& e : list)
        e["frame"] = e.value("frame", 0) + static_cast<int>(h.engine->FramesRun());
    nlohmann::json whole = {{"events", list}};
    auto script = platform::InputScript::FromString(whole.dump(), "script.json");
    if (auto* error = std::get_if<std::string>(&script)) {
        ADD_FAILURE() << *error;
        return;
    }
    h.engine->SetInputScript(std::make_unique<platform::InputScript>(
        std::get<platform::InputScript>(std::move(script))));
}

// One frame in which the virtual button goes down (and up again).
inline void TapButton(testing_support::Harness& h, const std::string& button,
                      float frame = 1.0f / 60) {
    Script(h, R"([{"press": [")" + button + R"("], "release": [")" + button + R"("]}])");
    h.RunFrames(1, frame);
}

// One frame in which the keyboard key goes down (and up again).
inline void TapKey(testing_support::Harness& h, const std::string& key, float frame = 1.0f / 60) {
    Script(h, R"([{"keys_down": [")" + key + R"("], "keys_up": [")" + key + R"("]}])");
    h.RunFrames(1, frame);
}

// Times the audio source's clip has been started on the simulated mixer.
inline int Starts(testing_support::Harness& h, const std::string& path) {
    platform::AudioSource* source = h.Get<platform::AudioSource>(path);
    EXPECT_NE(source, nullptr) << path;
    return source ? h.audio.StartCount(source->clip.id) : -1;
}

}  // namespace playertest
