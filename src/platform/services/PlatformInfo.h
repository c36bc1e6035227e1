#pragma once

#include <optional>
#include <string>

namespace platform {

class Log;

// The platform the game runs as (the --platform option): some services, such
// as the advert set-up, choose their identifiers by it. A desktop takes the
// Android adverts and opens the store's web page instead of its app.
enum class PlatformKind { Android, IPhone, Desktop };

// "android", "iphone" or "desktop"; anything else gives nothing and, when error is
// given, a one-line reason for the player.
std::optional<PlatformKind> ParsePlatformKind(const std::string& text,
                                              std::string* error = nullptr);
const char* PlatformKindName(PlatformKind kind);

// The platform kind, the display's refresh rate and the frame rate the loop aims at.
class PlatformInfo {
public:
    static constexpr int kPlatformDefaultFrameRate = -1;

    virtual ~PlatformInfo() = default;
    virtual PlatformKind Kind() const = 0;
    // Frames per second of the display's current mode.
    virtual int DisplayRefreshRate() const = 0;
    // Frames per second, or kPlatformDefaultFrameRate.
    virtual int TargetFrameRate() const = 0;
    // A rate of 0 or below (other than the default) is logged and read as the default.
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;

protected:
    // framesPerSecond if it is a rate or the default, else the default (logged).
    static int CheckedFrameRate(int framesPerSecond, Log& log);
};

}  // namespace platform
