#include <cstdio>
#include <exception>

#include "app/GameMain.h"

int main(int argc, char** argv) {
    // Every failure the game knows of is reported where it happens; this only
    // keeps an unforeseen one from ending the run without its reason.
    try {
        return app::GameMain(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnok: unexpected failure: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "varnok: unexpected failure\n");
    }
    return 1;
}
