#pragma once
// The application-quitting notification: handlers added here run once when the app quits, after
// every component has had its onApplicationQuit and while the last scene is still loaded.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Service.h"

namespace mp {

class QuitNotification : public Service {
public:
    using Handler = std::function<void(Engine&)>;

    // Adds a handler under a name; a second handler under the same name is ignored.
    // Returns whether it was added.
    bool add(const std::string& name, Handler handler);
    bool has(const std::string& name) const;

    // Runs before the other services hear of the quit, so they are all still there for the handlers.
    int order() const override { return -1000; }
    void applicationQuit(Engine& engine) override;

    // The service on this engine, added on first use.
    static QuitNotification& of(Engine& engine);

private:
    std::vector<std::pair<std::string, Handler>> handlers_;
    bool ran_ = false;
};

}  // namespace mp
