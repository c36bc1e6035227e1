/*
 * Turns platform names into kinds and back, and screens a requested frame rate so that what
 * remains is either positive or the default of -1.
 */
#include "platform/services/PlatformInfo.h"

#include "platform/core/Log.h"

namespace platform {

std::optional<PlatformKind> ParsePlatformKind(const std::string& text, std::string* error) {
    if (text == "android") return PlatformKind::Android;
    if (text == "iphone") return PlatformKind::IPhone;
    if (text == "desktop") return PlatformKind::Desktop;
    if (error) *error = "unknown platform '" + text + "' (expected android, iphone or desktop)";
    return std::nullopt;
}

const char* PlatformKindName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Android:
            return "android";
        case PlatformKind::IPhone:
            return "iphone";
        case PlatformKind::Desktop:
            return "desktop";
    }
    // Reached only by a value outside the enumeration, which then reads as android.
    return "android";
}

int PlatformInfo::CheckedFrameRate(int framesPerSecond, Log& log) {
    // 60 and -1 come back unchanged, while 0 or -5 is logged and becomes -1.
    if (framesPerSecond > 0 || framesPerSecond == kPlatformDefaultFrameRate) return framesPerSecond;
    log.Write("Target frame rate " + std::to_string(framesPerSecond) +
              " is not a rate; using the platform default");
    return kPlatformDefaultFrameRate;
}

}  // namespace platform
