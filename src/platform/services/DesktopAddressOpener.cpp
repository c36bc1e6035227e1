/*
 * Spawns a separate program for an address and collects it afterwards. Open admits the address,
 * starts the program and records the process in running_; ReapFinished polls those records without
 * blocking and drops the ones that have ended. It has to be called again and again, since only it
 * logs a failed exit and frees the finished process's entry in the system.
 */
#include "platform/services/DesktopAddressOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

extern char** environ;

namespace platform {

DesktopAddressOpener::DesktopAddressOpener(Log& log, std::string program)
    : log_(log), program_(std::move(program)) {}

DesktopAddressOpener::~DesktopAddressOpener() {
    // Openers still running are left alone; the game never waits for them.
    ReapFinished();
}

bool DesktopAddressOpener::Open(const std::string& address) {
    if (!Admit(address, log_)) return false;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The opener must not read the game's terminal, and starts with the
    // signal handling a fresh program expects.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Both the signal mask and ignored signals are inherited by a started program, so the mask is
    // emptied here and the same set is then reused to name the signals put back to their default
    // action.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    // The action of these two cannot be changed, so they are left out of the set.
    sigdelset(&signals, SIGKILL);
    sigdelset(&signals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The argument list takes writable pointers, hence the copies, which must live until
    // posix_spawnp returns.
    std::string argument0 = program_;
    std::string argument1 = address;
    char* arguments[] = {argument0.data(), argument1.data(), nullptr};
    pid_t pid = 0;
    const int error =
        posix_spawnp(&pid, program_.c_str(), &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    // posix_spawnp returns the error number itself; errno is not consulted.
    if (error != 0) {
        log_.Write("Address not opened (cannot start " + program_ + ": " + std::strerror(error) +
                   "): " + Printable(address));
        return false;
    }
    running_.push_back({static_cast<int>(pid), address});
    return true;
}

void DesktopAddressOpener::ReapFinished() {
    // The index moves on only past an entry that stays, because erasing brings the next one to the
    // same place.
    for (size_t i = 0; i < running_.size();) {
        int status = 0;
        const pid_t done = ::waitpid(static_cast<pid_t>(running_[i].pid), &status, WNOHANG);
        // 0 means still running; an interrupted call is simply tried again at the next
        // ReapFinished.
        if (done == 0 || (done < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        // done < 0 (ECHILD): someone else collected it; nothing more to learn.
        if (done > 0) {
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
                log_.Write(program_ + " failed (exit status " +
                           std::to_string(WEXITSTATUS(status)) +
                           "): " + Printable(running_[i].address));
            else if (WIFSIGNALED(status))
                log_.Write(program_ + " failed (signal " + std::to_string(WTERMSIG(status)) +
                           "): " + Printable(running_[i].address));
        }
        running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace platform
