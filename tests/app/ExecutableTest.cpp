#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status = -1;
    std::string err;
};

// Runs the game executable with arguments (trusted, test-made paths only).
RunResult RunGame(const std::string& args, const std::string& env = "") {
    fs::path errFile = fs::temp_directory_path() / ("varnok-stderr-" + std::to_string(::getpid()));
    std::string command = env + " " VARNOK_BINARY " " + args + " >/dev/null 2>" + errFile.string();
    int raw = std::system(command.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    fs::remove(errFile);
    return r;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "varnok-test-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

int SampleRuns(const fs::path& dump) {
    auto j = nlohmann::json::parse(ReadFile(dump));
    for (const auto& o : j["objects"])
        if (o["components"].contains("SampleCounter")) return o["components"]["SampleCounter"]["runs"];
    return -1;
}

}  // namespace

TEST(Executable, StoreKeepsAValueFromOneRunToTheNext) {
    TempDir data;
    std::string args = "--headless --frames 5 --data-dir " + data.path.string() + " --dump " +
                       (data.path / "dump.json").string();
    ASSERT_EQ(RunGame(args).status, 0);
    EXPECT_EQ(SampleRuns(data.path / "dump.json"), 1);
    ASSERT_EQ(RunGame(args).status, 0);
    EXPECT_EQ(SampleRuns(data.path / "dump.json"), 2);
}

TEST(Executable, DamagedStoreIsMovedAsideAndTheGameStarts) {
    TempDir data;
    std::ofstream(data.path / "settings.db") << "this is not a database, just some bytes" << std::string(5000, 'x');
    std::string args = "--headless --frames 5 --data-dir " + data.path.string() + " --dump " +
                       (data.path / "dump.json").string();
    ASSERT_EQ(RunGame(args).status, 0);
    EXPECT_EQ(SampleRuns(data.path / "dump.json"), 1);
    EXPECT_NE(ReadFile(data.path / "dump.json").find("Settings store damaged, moved aside"), std::string::npos);
    EXPECT_TRUE(fs::exists(data.path / "settings.db.damaged-1"));
}

TEST(Executable, SameSeedAndInputGiveTheSameDump) {
    TempDir a, b;
    std::ofstream(a.path / "input.json") << R"({"events": [{"frame": 3, "press": ["Jump"]}, {"frame": 9, "release": ["Jump"]},
        {"frame": 20, "axis": {"Horizontal": 0.5}}]})";
    auto args = [&](const TempDir& d) {
        return "--headless --frames 200 --seed 42 --input " + (a.path / "input.json").string() + " --data-dir " +
               d.path.string() + " --dump " + (d.path / "dump.json").string();
    };
    ASSERT_EQ(RunGame(args(a)).status, 0);
    ASSERT_EQ(RunGame(args(b)).status, 0);
    EXPECT_EQ(ReadFile(a.path / "dump.json"), ReadFile(b.path / "dump.json"));
}

TEST(Executable, BadOptionsAndBrokenDataStopWithOneLine) {
    TempDir assets;
    fs::create_directories(assets.path / "scenes");
    std::ofstream(assets.path / "build.json") << R"({"scenes": ["Broken", "Good"]})";
    std::ofstream(assets.path / "scenes" / "Broken.json") << R"({"objects": [{"components": {"Nope": {}}}]})";
    std::ofstream(assets.path / "scenes" / "Good.json") << R"({"objects": []})";
    std::ofstream(assets.path / "bad-input.json") << R"({"events": [{"frame": 1, "press": ["Jmp"]}]})";
    const std::string env = "VARNOK_ASSETS=" + assets.path.string();
    struct Case {
        const char* name;
        std::string args;
        std::string expected;
    };
    const Case cases[] = {
        {"unknown option", "--headless --fly", "unknown option \"--fly\""},
        {"bad frame count", "--headless --frames ten", "--frames expects a whole number"},
        {"bad capture", "--headless --capture x.png", "--capture expects FRAME:FILE"},
        {"bad platform", "--headless --scene Good --platform windows", "windows"},
        {"scene not in the build", "--headless --scene Missing", "scene \"Missing\" is not in the build"},
        {"build index out of range", "--headless --scene 7", "no scene at build index 7"},
        {"broken scene", "--headless --frames 1", "scenes/Broken.json: /objects/0/components/Nope: unknown component"},
        {"broken input script", "--headless --scene Good --input " + (assets.path / "bad-input.json").string(),
         "/events/0/press/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        RunResult r = RunGame(c.args + " --data-dir " + data.path.string(), env);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
}
