// The sanitizer build keeps every shared library loaded once it is: SDL unloads the
// graphics and sound libraries it opened when it shuts down, and LeakSanitizer can then
// neither name them in a report nor see what their own data still points at, so their
// memory reads as the game's leak. Loaded, they are named and suppressed by name
// (tools/lsan.supp). Other builds unload libraries as usual.
#ifdef VARNOK_SANITIZE
extern "C" int dlclose(void*) {
    return 0;
}
#endif
