#pragma once

#include <string>
#include <vector>

#include "platform/services/AddressOpener.h"

namespace platform {

class Log;

// Test and headless double: refuses exactly what the desktop opener refuses,
// with the same log line, and records the addresses it would have opened.
class RecordingAddressOpener : public AddressOpener {
public:
    explicit RecordingAddressOpener(Log& log) : log_(log) {}

    bool Open(const std::string& address) override;

    std::vector<std::string> opened;  // admitted addresses, in order
    bool startSucceeds = true;        // false: act as if the opener were missing

private:
    Log& log_;
};

}  // namespace platform
