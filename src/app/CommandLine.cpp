/*
 * Turns the argument list into an Options value, or into one line of text saying what is wrong;
 * printing is left to the caller. ParseCommandLine walks the arguments once, left to right: an
 * option with a value also consumes the argument after it, and the first error ends the walk.
 * Numbers go through ParseNumber, which refuses leftover text. The checks cover form and range
 * only; whether a scene or file exists is not looked at here.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/files/Pictures.h"

#include "platform/core/StdShim.h"

namespace app {

// The limits quoted in this text are plain words, while ParseCommandLine checks against its own
// numbers and the picture constants. A changed limit or default has to be changed here by hand
// too.
const char* const kUsage =
    "usage: varnok [options]\n"
    "  --scene NAME|INDEX     start in this scene (default: build index 0)\n"
    "  --headless             no window and no audio device; frames of fixed length\n"
    "  --frames N             stop after N frames (headless: run until quit if absent)\n"
    "  --dt SECONDS           frame length (default 1/60 headless; in a window, frames\n"
    "                         take the time they take unless this is given)\n"
    "  --input FILE           scripted input (JSON); a recorded session replays as it ran\n"
    "  --record FILE          write what this window session received as an input script\n"
    "  --data-dir DIR         the persistent data folder (store, screenshots)\n"
    "  --seed N               seed of every random draw\n"
    "  --dump FILE            at exit, write the state of the scene as JSON\n"
    "  --capture FRAME:FILE   write the picture of that frame as PNG (repeatable)\n"
    "  --log FILE             also write every log line to FILE\n"
    "  --platform android|iphone|desktop   the platform kind the game runs as\n"
    "                         (default android headless, desktop in a window)\n"
    "  --debug-colliders      draw the outlines of colliders and the camera's dead zone\n"
    "  --size WxH             window or headless picture size in pixels (default: a window fits\n"
    "                         the display and remembers its size; headless 1280x720;\n"
    "                         16 to 8192 a side, at most 4096x4096 pixels in all)\n"
    "  --ad-failures LIST     make the test adverts fail: none, or any of init,load,show\n"
    "  --fullscreen           open the window fullscreen\n"
    "  --windowed             open the window windowed, whatever it was left as\n"
    "  --notifications        list the pending notifications and stop\n"
    "  --check [SCENE...]     load every scene and template of the build (or the scenes\n"
    "                         named) and report every error without running; exit 1 on any\n"
    "  --at X,Y               start the scene with the hero (and the camera) at that point\n"
    "  --describe-components  print every component's declaration as JSON and stop\n"
    "  --live-reload          remake the scene when its file or a template is saved (always on\n"
    "                         in a window)\n"
    "  --version              print the game's version and stop\n"
    "  --help, -h             print the options and stop\n";

#ifndef VARNOK_VERSION
// Used when the build defines no version, so that --version then prints "varnok 0.0.0".
#define VARNOK_VERSION "0.0.0"
#endif
const char* const kVersion = VARNOK_VERSION;

namespace {
// Succeeds only when the whole text is one number: for "12x" the conversion itself works, but ptr
// stops at the x, short of end, so the result is false. Read out only after a true result, as
// several callers pass it uninitialised.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = shim::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

// When an option with a value is repeated the last one wins, except that --capture adds to its
// list. An error returns the text alone, so a half-filled Options never reaches the caller.
std::variant<Options, std::string> ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i onto the value, so the loop does not read it again as an option. The value is
        // taken as it stands, even with a leading dash, which lets "--at -3,2" work. An empty
        // result means success; a value that is itself empty passes here, and the options that
        // cannot use one test for it afterwards.
        auto value = [&](std::string& out) -> std::string {
            if (i + 1 >= args.size()) return arg + " needs a value";
            out = args[++i];
            return "";
        };
        std::string v, error;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--debug-colliders") {
            o.debugColliders = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--fullscreen" || arg == "--windowed") {
            bool fullscreen = arg == "--fullscreen";
            // The optional tells "not given" from "windowed", so repeating the same flag is
            // accepted and only the opposite one is an error.
            if (o.fullscreen && *o.fullscreen != fullscreen)
                return "--fullscreen and --windowed cannot both be given";
            o.fullscreen = fullscreen;
        } else if (arg == "--scene") {
            if (!(error = value(o.scene)).empty()) return error;
            if (o.scene.empty()) return "--scene needs a scene name or build index";
        } else if (arg == "--frames") {
            if (!(error = value(v)).empty()) return error;
            long long n;
            // Zero is valid: GameMain then ends the loop before the first frame.
            if (!ParseNumber(v, n) || n < 0)
                return "--frames expects a whole number of frames, not \"" + v + "\"";
            o.frames = n;
        } else if (arg == "--dt") {
            if (!(error = value(v)).empty()) return error;
            float dt;
            // The finite test is needed for NaN, which would slip through both comparisons because
            // each is false for it.
            if (!ParseNumber(v, dt) || !std::isfinite(dt) || dt <= 0 || dt > 1)
                return "--dt expects a frame length in seconds above 0 and at most 1, not \"" + v +
                       "\"";
            // Kept beside dt because a given length of 1/60 could not otherwise be told from the
            // default, and in a window only a given one fixes the frame length.
            o.dt = dt;
            o.fixedDt = true;
        } else if (arg == "--input") {
            if (!(error = value(o.inputFile)).empty()) return error;
            if (o.inputFile.empty()) return "--input needs an input script file, not \"\"";
        } else if (arg == "--data-dir") {
            if (!(error = value(o.dataDir)).empty()) return error;
            if (o.dataDir.empty()) return "--data-dir needs a folder";
        } else if (arg == "--seed") {
            if (!(error = value(v)).empty()) return error;
            std::uint64_t seed;
            if (!ParseNumber(v, seed)) return "--seed expects a whole number, not \"" + v + "\"";
            o.seed = seed;
        } else if (arg == "--record") {
            if (!(error = value(o.recordFile)).empty()) return error;
            if (o.recordFile.empty()) return "--record needs a file to write, not \"\"";
        } else if (arg == "--dump") {
            if (!(error = value(o.dumpFile)).empty()) return error;
            if (o.dumpFile.empty()) return "--dump needs a file to write, not \"\"";
        } else if (arg == "--log") {
            if (!(error = value(o.logFile)).empty()) return error;
            if (o.logFile.empty()) return "--log needs a file to write, not \"\"";
        } else if (arg == "--capture") {
            if (!(error = value(v)).empty()) return error;
            // Splits at the first colon, so the file name may hold more of them: "10:a:b.png"
            // gives frame 10 and file "a:b.png". "10:" is refused for its empty name.
            size_t colon = v.find(':');
            Capture c;
            if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), c.frame) ||
                c.frame < 0 || colon + 1 == v.size())
                return "--capture expects FRAME:FILE, not \"" + v + "\"";
            c.file = v.substr(colon + 1);
            o.captures.push_back(c);
        } else if (arg == "--live-reload") {
            o.liveReload = true;
        } else if (arg == "--describe-components") {
            o.describeComponents = true;
        } else if (arg == "--check") {
            // An engaged but empty list means the whole build, while an absent one means no check
            // at all. The names run up to the next argument starting with "--": "--check A B
            // --seed 3" takes A and B, then the loop goes on at --seed.
            o.check.emplace();
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                o.check->push_back(args[++i]);
        } else if (arg == "--at") {
            if (!(error = value(v)).empty()) return error;
            // "2.5,-1" splits at index 3 into x 2.5 and y -1. The missing comma is tested first,
            // since the substr calls below rely on a real position. As with --dt, NaN has to be
            // caught by the finite tests, because the limit comparisons are false for it.
            size_t comma = v.find(',');
            float x = 0, y = 0;
            if (comma == std::string::npos || !ParseNumber(v.substr(0, comma), x) ||
                !ParseNumber(v.substr(comma + 1), y) || !std::isfinite(x) || !std::isfinite(y) ||
                std::fabs(x) > 1e5f || std::fabs(y) > 1e5f)
                return "--at expects X,Y in world units (each within 100000), not \"" + v + "\"";
            o.at = {x, y};
        } else if (arg == "--notifications") {
            o.listNotifications = true;
        } else if (arg == "--ad-failures") {
            if (!(error = value(o.adFailures)).empty()) return error;
        } else if (arg == "--platform") {
            if (!(error = value(o.platform)).empty()) return error;
        } else if (arg == "--size") {
            if (!(error = value(v)).empty()) return error;
            // "640x480" splits at index 3 into 640 and 480. A further x, as in "640x480x2", stays
            // in the second part and makes ParseNumber refuse it.
            size_t x = v.find('x');
            int w = 0, h = 0;
            // No larger than a picture the game itself reads back (the gallery's captures).
            constexpr int largest = platform::kMaxPictureSide;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < 16 || h < 16 || w > largest || h > largest)
                return "--size expects WIDTHxHEIGHT in pixels, 16 to " + std::to_string(largest) +
                       " each, not \"" + v + "\"";
            // Both sides can be within their limit and the area still too large. With the limits
            // given in the usage text, 8192x2048 is exactly 16777216 pixels and passes, while
            // 8192x4096 is twice that and is refused.
            if (std::uint64_t(w) * std::uint64_t(h) > platform::kMaxPicturePixels)
                return "--size " + v + " is more than " +
                       std::to_string(platform::kMaxPicturePixels) + " pixels in all";
            o.size = {w, h};
        } else {
            return "unknown option \"" + arg + "\" (see --help)";
        }
    }
    // Tested after the loop so that the two options conflict in whichever order they are given.
    if (o.headless && !o.recordFile.empty())
        return "--record records a session in a window; it cannot be used with --headless";
    return o;
}

}  // namespace app
