// The game in a window, told to close as a window manager or the system tells it:
// it ends at once, with its window remembered and its store closed whole. Needs an
// X server (Xvfb, started here); skipped without one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnv,
            const std::string& out, const std::string& err) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("SDL_VIDEODRIVER=", 0) != 0 &&
            entry.rfind("SDL_AUDIODRIVER=", 0) != 0)
            env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The status of pid once it ends, or -1 (and it is killed) when it has not ended in time.
int WaitFor(pid_t pid, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WindowClose, TheGameEndsAtOnceWithItsWindowRememberedAndItsStoreClosedWhole) {
    const std::string xvfb = "/usr/bin/Xvfb";
    if (access(xvfb.c_str(), X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    TempDir temp;
    const int number = 500 + getpid() % 400;
    const std::string display = ":" + std::to_string(number);
    pid_t server = Spawn({xvfb, display, "-screen", "0", "1506x848x24", "-nolisten", "tcp"}, {},
                         temp.File("xvfb.out"), temp.File("xvfb.err"));
    ASSERT_GT(server, 0);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    for (int i = 0; i < 200 && !fs::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (!fs::exists(socket)) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        GTEST_SKIP() << "Xvfb did not start";
    }
    const std::string data = temp.File("data");
    pid_t game = Spawn({VARNOK_BINARY, "--data-dir", data, "--dump", temp.File("dump.json")},
                       {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"},
                       temp.File("game.out"), temp.File("game.err"));
    ASSERT_GT(game, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // well into the start menu
    // SDL turns the signal into the quit event a window manager's close gives.
    auto asked = std::chrono::steady_clock::now();
    kill(game, SIGTERM);
    const int status = WaitFor(game, std::chrono::seconds(10));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);

    EXPECT_EQ(status, 0) << temp.ReadFile("game.err");
    EXPECT_LT(seconds, 5.0);  // a hang, not a speed figure: the bench times the exit
    EXPECT_EQ(temp.ReadFile("game.err"), "");
    auto window = nlohmann::json::parse(temp.ReadFile("data/window.json"));
    EXPECT_GT(window["width"].get<int>(), 0);
    EXPECT_EQ(window["fullscreen"], false);
    auto dump = nlohmann::json::parse(temp.ReadFile("dump.json"));
    EXPECT_EQ(dump["scene"]["name"], "StartMenu");
    EXPECT_GT(dump["frame"].get<int>(), 1);
    // Closed whole: its log copied into the file and gone.
    EXPECT_TRUE(fs::exists(data + "/settings.db"));
    EXPECT_FALSE(fs::exists(data + "/settings.db-wal"));
    EXPECT_FALSE(fs::exists(data + "/settings.db-shm"));
}

}  // namespace
