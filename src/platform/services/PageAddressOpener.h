#pragma once

#include <string>

#include "platform/services/AddressOpener.h"

namespace platform {

class Log;

// The web build's opener: an admitted address opens in a new tab of the browser,
// with no hold on the game's page (noopener). Outside a browser it opens nothing and
// says so.
class PageAddressOpener : public AddressOpener {
public:
    explicit PageAddressOpener(Log& log) : log_(log) {}

    // True when the browser was asked to open the address.
    bool Open(const std::string& address) override;

private:
    Log& log_;
};

}  // namespace platform
