/*
 * Settles on one folder for the game's files, creating it if absent, and leaves any failure as
 * text in error_, so callers check Ok() before joining names with PathOf.
 */
#include "platform/files/DataFolder.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace platform {

DataFolder::DataFolder(const std::string& overridePath) {
    std::string path;
    if (overridePath.empty()) {
        char* pref = SDL_GetPrefPath("varnok", "varnok");  // creates the folder too
        if (!pref) {
            error_ = std::string("cannot find the per-user data folder: ") + SDL_GetError();
            return;
        }
        path = pref;
        SDL_free(pref);
    } else {
        std::error_code ec;
        // Makes a relative override independent of later directory changes: "../b/" seen from
        // /home/a becomes /home/b/, trimmed below.
        path = std::filesystem::absolute(overridePath, ec).lexically_normal().string();
        if (ec) path = overridePath;
    }
    path = WithoutTrailingSlashes(path);

    std::error_code created, checked;
    std::filesystem::create_directories(path, created);
    // This test decides, not create_directories; the error in created only helps word the reason.
    if (!std::filesystem::is_directory(path, checked)) {
        std::string reason = std::filesystem::exists(path, checked) ? "it is not a folder"
                             : created                              ? created.message()
                                                                    : checked.message();
        error_ = "cannot use the data folder " + path + ": " + reason;
        return;
    }
    // Set only on success, so path_ stays empty after a failure.
    path_ = std::move(path);
    ok_ = true;
}

std::string DataFolder::PathOf(const std::string& name) const {
    return path_ + "/" + name;
}

std::string DataFolder::ExecutableFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return "";
    // Copied first, because SDL's buffer is freed next.
    std::string folder = WithoutTrailingSlashes(base);
    SDL_free(base);
    return folder;
}

}  // namespace platform
