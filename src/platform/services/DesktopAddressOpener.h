#pragma once

#include <string>
#include <vector>

#include "platform/services/AddressOpener.h"

namespace platform {

class Log;

// Starts the desktop's opener (xdg-open) for an address: the program gets the
// address as its one argument, through posix_spawnp, never through a shell,
// so nothing in the address is ever interpreted. The game does not wait for
// the opener: ReapFinished collects it later and logs a failed exit.
class DesktopAddressOpener : public AddressOpener {
public:
    // program: the opener to start, looked up in PATH unless it holds a '/'.
    explicit DesktopAddressOpener(Log& log, std::string program = "xdg-open");
    ~DesktopAddressOpener() override;
    DesktopAddressOpener(const DesktopAddressOpener&) = delete;
    DesktopAddressOpener& operator=(const DesktopAddressOpener&) = delete;

    // True when the opener was started; a missing or unstartable program is
    // a failure (logged), not a silent success.
    bool Open(const std::string& address) override;
    void ReapFinished() override;

    // Openers started and not yet collected.
    size_t Running() const { return running_.size(); }

private:
    struct Started {
        int pid;
        std::string address;
    };

    Log& log_;
    std::string program_;
    std::vector<Started> running_;
};

}  // namespace platform
