#pragma once

#include <string>

#include "platform/core/Declaration.h"

namespace varnok {

// Buttons that open the store's page and the maker's pages; the addresses are
// settings of the build (assets/build.json).
class WebLinks : public platform::Component {
public:
    void RateUs();
    void HomePage();
    void Twitter();
    void Youtube();
    void Tiktok();
    void Facebook();
    static void Declare(platform::Declaration<WebLinks>& d);

private:
    void Open(const std::string& address, const char* logLine);
};

}  // namespace varnok
