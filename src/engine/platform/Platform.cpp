#include "engine/platform/Platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/Engine.h"

extern char** environ;

namespace mp {

bool Platform::isWebLink(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(starts("http://") || starts("https://"))) return false;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    return true;
}

bool Platform::openUrl(const std::string& url) {
    if (!isWebLink(url)) {
        log_.error("OpenURL refused (not an http or https link): " + url);
        return false;
    }
    if (urlSink) {
        opened_.push_back(url);
        urlSink(url);
        return true;
    }
    // No shell: the link is one argument of xdg-open and cannot become a command.
    reapLaunchers();
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        log_.error("OpenURL: could not start xdg-open for " + url);
        return false;
    }
    launchers_.push_back(pid);
    opened_.push_back(url);  // only what really started counts as opened
    log_.info("OpenURL: " + url);
    return true;
}

Platform::~Platform() { reapLaunchers(); }

// The launchers are never waited for; those that have finished are collected here. Ignoring
// SIGCHLD instead would take waitpid away from everything else in the process.
void Platform::reapLaunchers() {
    std::erase_if(launchers_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void Platform::quit(Engine& engine) {
    log_.info("Application.Quit");
    engine.requestQuit();
}

void Platform::setOrientation(Orientation o) {
    const char* names[] = {"LandscapeLeft", "LandscapeRight", "Portrait", "AutoRotation"};
    log_.info(std::string("Screen orientation requested: ") + names[static_cast<int>(o)] + " (the window stays landscape)");
}

}  // namespace mp
