/*
 * Records an address only once Admit accepts it and startSucceeds is true; a simulated failed
 * start is logged and leaves opened unchanged.
 */
#include "platform/services/RecordingAddressOpener.h"

#include "platform/core/Log.h"

namespace platform {

bool RecordingAddressOpener::Open(const std::string& address) {
    if (!Admit(address, log_)) return false;
    if (!startSucceeds) {
        log_.Write("Address not opened (no opener): " + Printable(address));
        return false;
    }
    opened.push_back(address);
    return true;
}

}  // namespace platform
