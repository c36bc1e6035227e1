/*
 * Checks what a scene load says when its data is wrong. The cases build scene text with Patrol and
 * Grid, spoil it in a known way, load it through a Harness and search the returned error or the
 * harness's log. A lone mistake is returned in full, while with several the returned text gives
 * their count and the details are in the log. The last two tests leave scenes aside and try the
 * helpers that find a JSON pointer in text and suggest names close to a misspelt one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/JsonParse.h"
#include "platform/data/LoadErrors.h"
#include "platform/data/SceneFileLoader.h"
#include "support/Harness.h"

using namespace platform;
using testing_support::Harness;

namespace {

// Two patrol markers and a goblin between them; each case spoils one thing.
std::string Patrol(const std::string& goblinComponents, const std::string& more = "") {
    // The goblin is entry 2 of the list and anything in more starts at entry 3, which gives the
    // expected paths their /objects/2 and /objects/3. more is pasted straight after the goblin's
    // closing brace, so it has to begin with a comma.
    return R"({"objects": [{"name": "GoblinLeft", "position": [2, 0]},
        {"name": "GoblinRight", "position": [8, 0]},
        {"template": "Goblin", "name": "Goblin", "position": [5, 0], "components": )" +
           goblinComponents + "}" + more + "]}";
}

// rows and legend are pasted in as raw JSON, so a case can pass rows of unequal length or an
// illegal key. The grid is the only object, hence /objects/0 in its paths.
std::string Grid(const std::string& rows, const std::string& legend = R"({"G": "terrain"})") {
    return R"({"objects": [{"name": "Ground", "components": {"GroundGrid": {"legend": )" + legend +
           R"(, "rows": )" + rows + "}}}]}";
}

}  // namespace

// A designer's usual slips, each refused at load with the object it is in and, where a
// name is misspelt, the names it could have meant.
TEST(LoadReport, EachMistakeNamesItsObjectAndWhatItNeeds) {
    struct Case {
        const char* name;
        std::string scene;
        std::string expected;
    };
    // A path such as /Goblin[1] counts namesakes under one parent from zero, and the first goes
    // without a number. Expected texts that stop after the first name of a list leave room for
    // more suggestions or keys behind it.
    const Case cases[] = {
        {"goblin without its left marker",
         Patrol(R"({"Enemy_Behaviour": {"rightLimit": "/GoblinRight"}})"),
         "/objects/2/components/Enemy_Behaviour: Enemy_Behaviour needs \"leftLimit\", which is not "
         "set (object \"Goblin\" at /Goblin)"},
        {"second goblin, placed with one marker",
         Patrol(
             R"({"Enemy_Behaviour": {"leftLimit": "/GoblinLeft", "rightLimit": "/GoblinRight"}})",
             R"(, {"template": "Goblin", "name": "Goblin", "components": {
                      "Enemy_Behaviour": {"rightLimit": "/GoblinRight"}}})"),
         "/objects/3/components/Enemy_Behaviour: Enemy_Behaviour needs \"leftLimit\", which is not "
         "set (object \"Goblin\" at /Goblin[1])"},
        {"misspelt marker",
         Patrol(
             R"({"Enemy_Behaviour": {"leftLimit": "/GoblinLft", "rightLimit": "/GoblinRight"}})"),
         "/objects/2/components/Enemy_Behaviour/leftLimit: unknown reference \"/GoblinLft\" (did "
         "you mean \"/GoblinLeft\""},
        {"misspelt component",
         R"({"objects": [{"name": "G", "components": {"Enemy_Behavior": {}}}]})",
         "unknown component \"Enemy_Behavior\" (did you mean \"Enemy_Behaviour\"?)"},
        {"misspelt field",
         Patrol(R"({"Enemy_Behaviour": {"leftLimit": "/GoblinLeft", "rightLimit": "/GoblinRight",
                    "moveSped": 2}})"),
         "unknown field \"moveSped\" of Enemy_Behaviour (did you mean \"moveSpeed\"?)"},
        {"misspelt template", R"({"objects": [{"template": "Goblinn"}]})",
         "/objects/0/template: unknown template \"Goblinn\" (did you mean \"Goblin\"?)"},
        {"error in a child names the child's path",
         R"({"objects": [{"name": "Rig", "children": [{"name": "Arm"}, {"name": "Arm",
            "components": {"Nope": {}}}]}]})",
         "(object \"Arm\" at /Rig/Arm[1])"},
        {"ground row one short", Grid(R"(["GGGG", "GGG"])"),
         "/objects/0/components/GroundGrid/rows/1: row 1 has 3 cells, the first row 4: every row "
         "has the same length"},
        {"ground character outside the legend", Grid(R"(["G.G", "GxG"])"),
         "/objects/0/components/GroundGrid/rows/1: \"x\" at column 1 is not in the legend (its "
         "keys: \"G\""},
        {"legend key of two characters", Grid(R"(["GG"])", R"({"G": "terrain", "SS": "x"})"),
         "/objects/0/components/GroundGrid/legend/SS: a legend key is one character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        std::string error = h.TryLoad(c.scene);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The words "load errors" come with a count of several mistakes, so their absence shows
        // that the slip did not set off a second report.
        EXPECT_EQ(error.find("load errors"), std::string::npos) << "one mistake, one error";
    }
}

// The goblin that forgot its markers loads when they are there, and the ground grid takes
// "." and " " as empty cells without a legend entry.
TEST(LoadReport, TheSameDataWithoutTheMistakeLoads) {
    Harness h;
    EXPECT_EQ(
        h.TryLoad(Patrol(
            R"({"Enemy_Behaviour": {"leftLimit": "/GoblinLeft", "rightLimit": "/GoblinRight"}})")),
        "");
    // Both rows are four cells long, the dot and the space counting as cells.
    EXPECT_EQ(h.TryLoad(Grid(R"(["G. G", "GGGG"])")), "");
}

// Every mistake of a file is reported at once, one a line, up to a limit; the reason the
// load gives counts them.
TEST(LoadReport, EveryMistakeOfAFileIsReportedUpToALimit) {
    struct Case {
        int mistakes;
        size_t lines;  // error lines written
    };
    // The second case goes past the limit: of 25 mistakes 20 are written out and a closing line
    // counts the other 5. The 20 and 5 below are literals, so a change of LoadErrors::kLimit has
    // to be carried over to them.
    for (const Case c : {Case{3, 3}, Case{25, LoadErrors::kLimit + 1}}) {
        SCOPED_TRACE(c.mistakes);
        std::string objects;
        // Distinct names O0, O1 and so on keep the paths free of an index, so the second object is
        // simply /O1.
        for (int k = 0; k < c.mistakes; ++k)
            objects += std::string(k ? ", " : "") + R"({"name": "O)" + std::to_string(k) +
                       R"(", "components": {"Nope": {}}})";
        Harness h;
        // Emptied so that the counts below take in this load alone.
        h.log.Clear();
        std::string error = h.TryLoad(R"({"objects": [)" + objects + "]}");
        EXPECT_NE(error.find(std::to_string(c.mistakes) + " load errors"), std::string::npos)
            << error;
        EXPECT_EQ(h.log.Count("unknown component \"Nope\""), std::min<size_t>(c.mistakes, 20));
        EXPECT_EQ(h.log.Contains("... and 5 more errors"), c.mistakes == 25);
        EXPECT_TRUE(h.log.Contains("(object \"O1\" at /O1)"));
    }
}

// Mistakes in references come out beside the others: a wrong component does not hide a
// wrong reference found later.
TEST(LoadReport, ReferencesAreCheckedBesideOtherMistakes) {
    Harness h;
    std::string error = h.TryLoad(
        Patrol(R"({"Enemy_Behaviour": {"leftLimit": "/Nowhere", "rightLimit": "/GoblinRight"},
                   "Nope": {}})"));
    EXPECT_NE(error.find("2 load errors"), std::string::npos) << error;
    EXPECT_TRUE(h.log.Contains("unknown reference \"/Nowhere\""));
    EXPECT_TRUE(h.log.Contains("unknown component \"Nope\""));
    // leftLimit is given here, only wrongly; reporting it as missing too would count one slip
    // twice and make the total 3.
    EXPECT_FALSE(h.log.Contains("needs \"leftLimit\"")) << "the wrong reference says it already";
}

// A scene made once, as a file's is, gives up each object's part of its document as
// that object is made; the mistakes found after (what an object needs, references) are
// reported exactly as from a document that is kept.
TEST(LoadReport, ADocumentUsedUpAsItIsMadeReportsTheSameMistakes) {
    // Four mistakes in three objects: the goblin lacks its left marker, Probe has two wrong
    // references and After has an unknown component.
    const std::string scene = Patrol(R"({"Enemy_Behaviour": {"rightLimit": "/GoblinRight"}})",
                                     R"(, {"name": "Probe", "components": {"Enemy_Behaviour": {
                                              "leftLimit": "/GoblinLft", "rightLimit": "/Nowhere"}}},
                                        {"name": "After", "components": {"Nope": {}}})");
    nlohmann::json desc;
    ASSERT_EQ(ParseJson(scene, "Scene.json", desc), "");
    // Loads the same document in a harness of its own, registered in one of the two ways, and
    // returns the log. The checks inside are EXPECT because a failing ASSERT returns without a
    // value, which a lambda that returns the lines cannot do.
    auto loadLines = [&](bool once) {
        Harness h;
        if (once)
            h.engine->Loader().RegisterSceneOnce("Scene", desc);
        else
            h.engine->Loader().RegisterScene("Scene", desc);
        std::string error = h.scene->LoadSceneNow("Scene");
        EXPECT_NE(error.find("4 load errors"), std::string::npos) << error;
        std::string why;
        EXPECT_EQ(h.engine->Loader().SceneDocument("Scene", why) != nullptr, !once)
            << "a document made once is gone once made";
        const auto& lines = h.log.Lines();
        // Copied out because the harness and its log end with this call.
        return std::vector<std::string>(lines.begin(), lines.end());
    };
    const std::vector<std::string> kept = loadLines(false);
    // Compares the full logs, so wording, number and order of the lines must agree.
    EXPECT_EQ(loadLines(true), kept);
    const std::string expected[] = {
        "/objects/2/components/Enemy_Behaviour: Enemy_Behaviour needs \"leftLimit\"",
        "/objects/3/components/Enemy_Behaviour/leftLimit: unknown reference \"/GoblinLft\"",
        "/objects/3/components/Enemy_Behaviour/rightLimit: unknown reference \"/Nowhere\"",
        "/objects/4/components/Nope: unknown component \"Nope\""};
    // Equal logs alone would also pass if both ways had missed the same mistake, so each one is
    // looked for by its text.
    for (const std::string& line : expected)
        EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const std::string& l) {
            return l.find(line) != std::string::npos;
        })) << line;

    // Without the mistakes it loads, its references pointing at the objects made before.
    Harness h;
    nlohmann::json good;
    ASSERT_EQ(ParseJson(Patrol(R"({"Enemy_Behaviour": {"leftLimit": "/GoblinLeft",
                                                         "rightLimit": "/GoblinRight"}})"),
                        "Scene.json", good),
              "");
    h.engine->Loader().RegisterSceneOnce("Good", std::move(good));
    ASSERT_EQ(h.scene->LoadSceneNow("Good"), "");
    EXPECT_NE(h.Find("Goblin"), nullptr);
    EXPECT_NE(h.Find("GoblinRight"), nullptr);
}

TEST(LoadReport, APointerIsFoundAtItsLineAndColumn) {
    const std::string text =
        "{\n  \"objects\": [\n    {\"name\": \"A\"},\n    {\"a/b\": [1, "
        "{\"x\": \"}\"}, [3]], \"name\": \"B\"}\n  ]\n}";
    struct Case {
        const char* pointer;
        bool found;
        size_t line, column;
    };
    // The last three name nothing: the list has entries 0 and 1, the first entry has no such key,
    // and x is no index.
    const Case cases[] = {
        {"/objects", true, 2, 14},
        {"/objects/0/name", true, 3, 14},
        {"/objects/1/a~1b/1/x", true, 4, 23},
        {"/objects/1/a~1b/2/0", true, 4, 30},
        {"/objects/1/name", true, 4, 43},
        {"/", true, 1, 1},
        {"/objects/2", false, 0, 0},
        {"/objects/0/missing", false, 0, 0},
        {"/objects/x", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        size_t line = 0, column = 0;
        EXPECT_EQ(LocateJsonPointer(text, c.pointer, line, column), c.found);
        if (c.found) {
            EXPECT_EQ(line, c.line);
            EXPECT_EQ(column, c.column);
        }
    }
}

TEST(LoadReport, NearNamesAreSlipsOfAFewLettersOrOfCase) {
    const std::vector<std::string> names = {"Enemy_Behaviour", "EnemyHealth", "Coin", "CoinSpin",
                                            "SpriteRenderer"};
    struct Case {
        const char* typed;
        std::vector<std::string> nearest;
    };
    // Order counts, as the lists are compared as vectors: Coin, one letter from Coins, comes
    // before CoinSpin. Renderer is six letters short of SpriteRenderer and is still matched, while
    // Zeppelin gives an empty list.
    const Case cases[] = {
        {"Enemy_Behavior", {"Enemy_Behaviour"}},
        {"enemyhealth", {"EnemyHealth"}},
        {"Coins", {"Coin", "CoinSpin"}},
        {"Renderer", {"SpriteRenderer"}},
        {"Zeppelin", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(NearestNames(c.typed, names), c.nearest);
    }
}
