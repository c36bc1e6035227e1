// Process start to the end of the first frame of the start menu, the game against
// a bare SDL program opening the same kind of renderer (bench/bare/BareStart.cpp),
// headless and in a window. Both are whole processes timed from spawn to exit, in
// interleaved rounds, each in a fresh data folder. The window rounds need an X
// server: the one in DISPLAY, else an Xvfb started here when one is installed;
// without either they are left out.
//
// A returning player's start is timed too: the same headless run in a data folder an
// earlier run of the game has made (off the clock). VARNOK_BENCH_GAME=PATH times
// another build of the game against the same bare program (a build from before a
// change, say).
//
// Like for like: both draw their first frame (headless too); neither opens the sound
// device before it (the game opens it after its first picture, so a one-frame run
// never does). Time to exit is timed with sound on both sides: each runs in a window
// with the sound device open (SDL's dummy driver), is told to close as a window
// manager would (SIGTERM, which SDL turns into a quit event) and is timed from the
// signal to its end, at most a frame of noticing included.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"

extern char** environ;

namespace bench {

namespace {

constexpr int kRounds = 15;
constexpr int kExitRounds = 9;

// The environment with these variables replaced.
std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& set) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = std::any_of(set.begin(), set.end(), [&](const auto& kv) {
            return entry.rfind(kv.first + "=", 0) == 0;
        });
        if (!replaced) out.push_back(entry);
    }
    for (const auto& [name, value] : set) out.push_back(name + "=" + value);
    return out;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Milliseconds from spawn to exit; negative when the program failed.
double Run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = Spawn(args, env);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
}

// Milliseconds from telling a running program to close to its end; negative when it
// failed or did not end within 5 s.
double TimeToExit(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    pid_t pid = Spawn(args, env);
    if (pid < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // well past the first frames
    auto start = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// An X server for the window rounds: DISPLAY's, or an Xvfb of our own.
class Display {
public:
    Display() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name_ = d;
            return;
        }
        const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        for (const char* xvfb : candidates) {
            if (access(xvfb, X_OK) != 0) continue;
            int number = 90 + getpid() % 400;
            std::string display = ":" + std::to_string(number);
            // 85% of this screen is the 1280x720 window the game opens on a fresh start.
            server_ = Spawn({xvfb, display, "-screen", "0", "1506x848x24", "-nolisten", "tcp"},
                            Environment({}));
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            for (int i = 0; i < 100 && server_ > 0 && !std::filesystem::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            if (server_ > 0 && std::filesystem::exists(socket)) name_ = display;
            return;
        }
    }
    ~Display() {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    pid_t server_ = -1;
};

void StartUp(benchmark::State& state) {
    const char* other = std::getenv("VARNOK_BENCH_GAME");
    const std::string game = other && *other ? other : VARNOK_GAME_BINARY;
    const std::string bare = VARNOK_BARE_START_BINARY;
    Display display;
    const bool windowed = !display.Name().empty();
    const std::vector<std::string> headlessEnv = Environment({});
    const std::vector<std::string> windowEnv =
        Environment({{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display.Name()}});
    const std::vector<std::string> soundEnv = Environment(
        {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display.Name()}, {"SDL_AUDIODRIVER", "dummy"}});
    std::vector<double> gameHeadless, bareHeadless, gameReturning, gameWindow, bareWindow, gameExit,
        bareExit;
    for (auto _ : state) {
        TempFolder returning;  // a returning player's: made by the game's first run
        Run({game, "--headless", "--frames", "60", "--data-dir", returning.Path()}, headlessEnv);
        for (int round = 0; round < kRounds; ++round) {
            TempFolder a, b;
            gameHeadless.push_back(
                Run({game, "--headless", "--frames", "1", "--data-dir", a.Path()}, headlessEnv));
            bareHeadless.push_back(Run({bare, "headless"}, headlessEnv));
            gameReturning.push_back(
                Run({game, "--headless", "--frames", "1", "--data-dir", returning.Path()},
                    headlessEnv));
            if (!windowed) continue;
            gameWindow.push_back(Run({game, "--frames", "1", "--data-dir", b.Path()}, windowEnv));
            bareWindow.push_back(Run({bare}, windowEnv));
        }
        for (int round = 0; windowed && round < kExitRounds; ++round) {
            TempFolder c;
            gameExit.push_back(TimeToExit({game, "--data-dir", c.Path()}, soundEnv));
            bareExit.push_back(TimeToExit({bare, "until-closed"}, soundEnv));
        }
    }
    auto failed = [](const std::vector<double>& v) {
        return std::any_of(v.begin(), v.end(), [](double x) { return x < 0; });
    };
    if (failed(gameHeadless) || failed(bareHeadless) || failed(gameReturning) ||
        failed(gameWindow) || failed(bareWindow) || failed(gameExit) || failed(bareExit))
        state.SkipWithError("a start-up run failed");
    state.counters["game_headless_ms"] = Median(gameHeadless);
    state.counters["bare_headless_ms"] = Median(bareHeadless);
    state.counters["game_returning_ms"] = Median(gameReturning);
    state.counters["game_window_ms"] = windowed ? Median(gameWindow) : -1;
    state.counters["bare_window_ms"] = windowed ? Median(bareWindow) : -1;
    state.counters["game_exit_ms"] = windowed ? Median(gameExit) : -1;
    state.counters["bare_exit_ms"] = windowed ? Median(bareExit) : -1;
}

}  // namespace

void RegisterStartUpBenchmarks() {
    benchmark::RegisterBenchmark("StartUpProcess", StartUp)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
