#include "app/DriverPreload.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace mp {

namespace {
// Where Mesa looks for its drivers: LIBGL_DRIVERS_PATH when set (its first folder), else the
// distribution's own folder. Every Mesa driver here is one library under several names; the
// software rasteriser's name is present on every machine with Mesa.
std::string driverPath() {
    std::string dir = "/usr/lib/x86_64-linux-gnu/dri";
    if (const char* env = std::getenv("LIBGL_DRIVERS_PATH"); env && *env) {
        dir = env;
        dir = dir.substr(0, dir.find(':'));
    }
    return dir + "/swrast_dri.so";
}
}  // namespace

DriverPreload::DriverPreload() {
    worker_ = std::thread([] {
        // The flags Mesa's loader opens it with, so its own later open finds this one.
        ::dlopen(driverPath().c_str(), RTLD_NOW | RTLD_GLOBAL);
    });
}

DriverPreload::~DriverPreload() {
    if (worker_.joinable()) worker_.join();
}

}  // namespace mp
