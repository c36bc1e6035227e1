/*
 * Maps the advert service's error and completion codes to fixed strings, so callers can use the
 * pointers without freeing them. Each spelling matches the EnumNames table in the header, and a
 * renamed or added value has to be changed in both places.
 */
#include "platform/services/AdService.h"

namespace platform {

const char* AdErrorName(InitializationError error) {
    switch (error) {
        case InitializationError::InternalError: return "InternalError";
        case InitializationError::InvalidArgument: return "InvalidArgument";
        // Unknown shares the final return with values outside the enum. Leaving out a default
        // label lets a compiler warn when a new enumerator has no case.
        case InitializationError::Unknown: break;
    }
    return "Unknown";
}

const char* AdErrorName(LoadError error) {
    switch (error) {
        case LoadError::InitializeFailed: return "InitializeFailed";
        case LoadError::InternalError: return "InternalError";
        case LoadError::InvalidArgument: return "InvalidArgument";
        case LoadError::NoFill: return "NoFill";
        case LoadError::Timeout: return "Timeout";
        case LoadError::Unknown: break;
    }
    return "Unknown";
}

// NotInitialized here is a show error, distinct from InitializeFailed among the load errors; the
// argument's type picks the overload.
const char* AdErrorName(ShowError error) {
    switch (error) {
        case ShowError::NotInitialized: return "NotInitialized";
        case ShowError::NotReady: return "NotReady";
        case ShowError::VideoPlayerError: return "VideoPlayerError";
        case ShowError::InvalidArgument: return "InvalidArgument";
        case ShowError::AlreadyShowing: return "AlreadyShowing";
        case ShowError::InternalError: return "InternalError";
        case ShowError::Unknown: break;
    }
    return "Unknown";
}

const char* CompletionName(ShowCompletionState state) {
    switch (state) {
        case ShowCompletionState::Skipped: return "Skipped";
        case ShowCompletionState::Completed: return "Completed";
        // An unrecognised ending reads as "Unknown", never as "Completed".
        case ShowCompletionState::Unknown: break;
    }
    return "Unknown";
}

}  // namespace platform
