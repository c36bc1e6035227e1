/*
 * Decides whether an address may be opened and words the log line when it may not: Admit takes an
 * empty RefusalReason as consent and otherwise logs the reason with the address made Printable.
 */
#include "platform/services/AddressOpener.h"

#include <cstdio>
#include <string_view>

#include "platform/core/Log.h"

namespace platform {

std::string AddressOpener::RefusalReason(const std::string& address) {
    if (address.empty()) return "empty address";
    // Read as unsigned, bytes from 0x80 up are not negative and so do not count as control
    // characters.
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7F) return "space or control character in the address";
    for (std::string_view scheme : {"http://", "https://", "market://"}) {
        if (address.compare(0, scheme.size(), scheme) == 0)
            return address.size() > scheme.size() ? "" : "nothing after the scheme";
    }
    return "only http, https and market addresses are opened";
}

bool AddressOpener::Admit(const std::string& address, Log& log) {
    const std::string reason = RefusalReason(address);
    if (reason.empty()) return true;
    log.Write("Address refused (" + reason + "): " + Printable(address));
    return false;
}

std::string AddressOpener::Printable(const std::string& address) {
    std::string shown;
    shown.reserve(address.size());
    for (unsigned char c : address) {
        if (c < ' ' || c == 0x7F) {
            // Room for a backslash, x, two hex digits and the terminating null: a newline becomes
            // \x0A.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

}  // namespace platform
