#pragma once

#include <string>

namespace platform {

class Log;

// Opens a web or store address with the operating system (the browser, the
// store app). Only "http://", "https://" and "market://" addresses are opened.
class AddressOpener {
public:
    virtual ~AddressOpener() = default;

    // True when the opener was started for the address; false, with a log
    // line, when the address is refused or the opener cannot be started.
    virtual bool Open(const std::string& address) = 0;

    // Collects openers that have finished; the loop calls this once a frame.
    virtual void ReapFinished() {}

    // Empty when the address may be opened, else why not. Refused: empty
    // addresses, other schemes, a scheme with nothing after it, and any space,
    // control character or DEL anywhere (an address never needs one raw).
    static std::string RefusalReason(const std::string& address);

protected:
    // RefusalReason, with the log line "Address refused (<reason>): <address>"
    // (control characters shown escaped) when there is one.
    static bool Admit(const std::string& address, Log& log);
    // The address as it may appear inside one log line.
    static std::string Printable(const std::string& address);
};

}  // namespace platform
