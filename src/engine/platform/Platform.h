#pragma once
// The running device as the game sees it: internet reachability, opening a link in the browser,
// quitting, and the screen orientation request.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Service.h"

namespace mp {

class Log;

class Platform : public Service {
public:
    explicit Platform(Log& log) : log_(log) {}
    ~Platform() override;

    bool internetReachable() const { return !offline_; }
    void setOffline(bool offline) { offline_ = offline; }

    // Opens an http or https link in the desktop's browser (xdg-open, started without a shell, the
    // link as its one argument). Anything else is refused with a log line. Returns whether it started.
    bool openUrl(const std::string& url);
    // When set (tests, scenarios), links go here instead of to a browser.
    std::function<void(const std::string&)> urlSink;
    const std::vector<std::string>& openedUrls() const { return opened_; }

    // The app quits at the end of this frame (the runner notices quitRequested on the engine).
    void quit(class Engine& engine);

    enum class Orientation { LandscapeLeft, LandscapeRight, Portrait, AutoRotation };
    // The window is always landscape; the request is accepted and logged.
    void setOrientation(Orientation o);

    static bool isWebLink(const std::string& url);

private:
    void reapLaunchers();

    Log& log_;
    bool offline_ = false;
    std::vector<std::string> opened_;
    std::vector<int> launchers_;  // browser launchers started and not yet reaped
};

}  // namespace mp
