#include "platform/services/PageAddressOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/Log.h"

namespace platform {

bool PageAddressOpener::Open(const std::string& address) {
    if (!Admit(address, log_)) return false;
#ifdef __EMSCRIPTEN__
    // The address goes to the browser as a string argument, never as code. With
    // noopener the browser gives back no handle on the tab, so there is nothing to check.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, address.c_str());
    log_.Write("Opened in a new tab: " + Printable(address));
    return true;
#else
    log_.Error("Cannot open " + Printable(address) + ": there is no browser page to open it in");
    return false;
#endif
}

}  // namespace platform
