/*
 * Builds a Markdown table of tuning numbers and holds it against the block between two marker
 * lines in docs/levels.md. The jump figures come from playing the hero in a small simulated scene;
 * the others are read from the shipped JSON files, some with a little arithmetic. Numbers()
 * gathers them, calling MeasureJump for one jump and for two, and the test compares its text with
 * the block byte for byte. When VARNOK_WRITE_DOCS is set, the same text replaces the block
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/core/Scene.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/Harness.h"

using namespace platform;
using testing_support::Harness;

namespace {

// The path is relative to the assets root. A file that cannot be opened gives the parser no text,
// so it throws and the test fails instead of going on with an empty value.
nlohmann::json ReadAsset(const std::string& relative) {
    std::ifstream in(FindAssetsRoot() + "/" + relative);
    return nlohmann::json::parse(in);
}

// The root object of a scene or the child of a template with that name.
const nlohmann::json& Named(const nlohmann::json& list, const std::string& name) {
    // The result points into the list passed in, so a caller that passes a temporary has to copy
    // what it needs within the same statement, as MeasureJump does with the stats.
    for (const auto& o : list)
        if (o.value("name", "") == name) return o;
    ADD_FAILURE() << "no object " << name;
    // Static because the function returns a reference, which has to stay valid after the call.
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

// Fixed decimals keep the table text stable: 3.14 and 3.06 both give "3.1", so a change below the
// rounding does not put the document out of date.
std::string Units(double value, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Both values are in world units and relative to the point of take-off: height is the greatest
// rise seen, length the horizontal way to the landing.
struct Jump {
    double height = 0, length = 0;
};

// The hero of the Varnok template with the first level's player stats on a long flat
// ground: runs right at full speed, jumps (again at the top when twice is set) and lands.
Jump MeasureJump(bool twice, bool running) {
    nlohmann::json stats =
        Named(ReadAsset("scenes/RezirEderi-Level-1.json")["objects"], "GameManager");
    // The ground is 2 units high and centred at y = -1, so its top is at y = 0 and the hero starts
    // 0.05 above it. Its 2000 units of width leave room for the run-up and the jump.
    nlohmann::json scene = {
        {"objects",
         {{{"name", "Ground"},
           {"tag", "Ground"},
           {"layer", "Ground"},
           {"position", {0, -1}},
           {"components", {{"BoxCollider2D", {{"size", {2000, 2}}}}}}},
          {{"name", "GameManager"},
           {"components", {{"PlayerStats", stats["components"]["PlayerStats"]}}}},
          {{"template", "Varnok"}, {"name", "Varnok"}, {"position", {0, 0.05}}}}}};
    Harness h;
    h.Load(scene.dump());
    SceneObject& hero = *h.Find("Varnok");
    h.SetAxis(running ? 1.0f : 0.0f);
    h.RunFrames(90, 0.02f);  // settled on the ground, at full speed
    // Taken after the run-up of 90 x 0.02 = 1.8 seconds, so neither the settling nor the distance
    // already run counts towards the jump.
    const Vec2 start = hero.GetTransform().Position();
    h.Tap(Button::Jump);
    Jump jump;
    bool again = twice;
    // At most 500 frames, 10 simulated seconds. Without a landing in that time the length stays 0.
    for (int frame = 0; frame < 500; ++frame) {
        h.RunFrames(1, 0.02f);
        Vec2 p = hero.GetTransform().Position();
        jump.height = std::max(jump.height, double(p.y - start.y));
        // The first frame without upward speed is the top. The button is released before the
        // second tap so that it counts as a new press, and clearing the flag keeps it to one extra
        // jump.
        if (again && hero.GetComponent<Rigidbody2D>()->Velocity().y <= 0) {
            h.Release(Button::Jump);
            h.Tap(Button::Jump);
            again = false;
        }
        // The first six frames are skipped because the hero may still be close to the ground
        // there. Height alone would also match a hero falling past the start height, so the
        // vertical speed must be near 0 too.
        if (frame > 5 && p.y <= start.y + 0.01f &&
            std::fabs(hero.GetComponent<Rigidbody2D>()->Velocity().y) < 0.01f) {
            jump.length = p.x - start.x;
            break;
        }
    }
    h.Release(Button::Jump);
    return jump;
}

// The designer's numbers, as docs/levels.md shows them.
std::string Numbers() {
    const nlohmann::json level = ReadAsset("scenes/RezirEderi-Level-1.json");
    const nlohmann::json hero = ReadAsset("templates/Varnok.json");
    const double speed =
        Named(level["objects"], "GameManager")["components"]["PlayerStats"]["speed"];
    const Jump once = MeasureJump(false, true), twice = MeasureJump(true, true);
    const double muzzle = Named(hero["children"], "Muzzle")["position"][1];
    const double muzzleAhead = Named(hero["children"], "Muzzle")["position"][0];
    // The sign is turned so that a downward pull reads as a positive number: a build gravity of
    // -10 with a scale of 3 would give 30.
    const double gravity = -ReadAsset("build.json")["physics"]["gravity"][1].get<double>() *
                           hero["components"]["Rigidbody2D"]["gravityScale"].get<double>();
    const double limit = -hero["components"]["PlayerFalling"]["FallingThreshold"].get<double>();

    std::ostringstream out;
    out << "| | |\n|---|---|\n";
    out << "| hero's run speed (`PlayerStats.speed`) | " << Units(speed, 2) << " units/s |\n";
    out << "| one jump, running: height of the feet, length from take-off to landing | "
        << Units(once.height) << " units high, " << Units(once.length) << " units long |\n";
    out << "| two jumps (the second at the top), running | " << Units(twice.height)
        << " units high, " << Units(twice.length) << " units long |\n";
    out << "| the hero's gravity (`gravityScale` x the build's gravity) | " << Units(gravity, 2)
        << " units/s² |\n";
    out << "| muzzle: where the bullets leave | " << Units(muzzle, 2) << " above the feet, "
        << Units(muzzleAhead, 2) << " ahead |\n";
    // The drop follows from v² / (2g): a limit of 20 units/s under a gravity of 20 units/s² would
    // be reached after 400 / 40 = 10 units.
    out << "| fall-speed limit (`PlayerFalling.FallingThreshold`): faster than this ends the game "
           "| "
        << Units(limit, 0) << " units/s, reached after a drop of "
        << Units(limit * limit / (2 * gravity)) << " units |\n";
    for (const char* name : {"Goblin", "Zombie", "TheBoss"}) {
        const nlohmann::json t = ReadAsset(std::string("templates/") + name + ".json");
        // The attack reach sits in a component whose name differs between the templates, so the
        // first one present is taken and TheBoss is the fallback.
        const nlohmann::json& behaviour =
            t["components"].contains("Enemy_Behaviour")    ? t["components"]["Enemy_Behaviour"]
            : t["components"].contains("Zombie_Behaviour") ? t["components"]["Zombie_Behaviour"]
                                                           : t["components"]["TheBoss"];
        const nlohmann::json& area = Named(t["children"], "TriggerArea");
        // The box reaches half its width to each side: a width of 10 means 5 units.
        const double notice = area["components"]["BoxCollider2D"]["size"][0].get<double>() / 2;
        out << "| " << name << ": attack reach; notices the hero within | "
            << Units(behaviour.value("attackDistance", 0.0), 2) << " units; " << Units(notice, 2)
            << " units to either side |\n";
    }
    const nlohmann::json shooter = ReadAsset("templates/Shooter.json");
    out << "| Shooter: shoots the hero within | "
        << Units(shooter["components"]["AIPatrol"]["range"].get<double>(), 2) << " units |\n";
    return out.str();
}

// The marker includes its line break, so the replaced text starts at the beginning of the next
// line.
constexpr const char* kBegin =
    "<!-- designer numbers: made by DesignerNumbers.MatchTheShippedTuning -->\n";
constexpr const char* kEnd = "<!-- end of the designer numbers -->";

}  // namespace

// The numbers a level designer builds with, measured on the shipped hero and read from
// the shipped enemies, are the ones docs/levels.md gives. With VARNOK_WRITE_DOCS=1 the test
// writes them there instead.
TEST(DesignerNumbers, MatchTheShippedTuning) {
    const std::string file = std::string(VARNOK_SOURCE_DIR) + "/docs/levels.md";
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string doc = buffer.str();
    const size_t begin = doc.find(kBegin), end = doc.find(kEnd);
    // Both markers must be found before the positions are used, since substr throws on a start
    // past the end.
    ASSERT_NE(begin, std::string::npos) << file << " has no designer numbers";
    ASSERT_NE(end, std::string::npos);
    const std::string numbers = Numbers();
    // Numbers() ends with a line break, so the end marker keeps a line of its own and the two
    // texts can match exactly.
    const std::string shown =
        doc.substr(begin + std::strlen(kBegin), end - begin - std::strlen(kBegin));
    // Being set is enough, whatever the value. This path returns before the comparison, so a run
    // that writes the document passes.
    if (std::getenv("VARNOK_WRITE_DOCS")) {
        doc.replace(begin + std::strlen(kBegin), shown.size(), numbers);
        std::ofstream(file) << doc;
        return;
    }
    EXPECT_EQ(shown, numbers) << file
                              << ": the designer numbers are out of date; regenerate them with "
                                 "VARNOK_WRITE_DOCS=1 ctest --test-dir build -R DesignerNumbers";
}
