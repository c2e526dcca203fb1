#pragma once
// Loads the GL driver library on a worker thread while the session opens. Mesa's driver brings the
// LLVM compiler with it: some 25 ms of loading and relocating that the window's opening would otherwise
// wait for on the main thread. Nothing but the load happens early (the driver starts when the window
// opens, as before); where the library is not found nothing is done and the window loads it itself.
#include <thread>

namespace mp {

class DriverPreload {
public:
    DriverPreload();
    ~DriverPreload();  // waits for the load (it is never undone: the window uses the library)
    DriverPreload(const DriverPreload&) = delete;
    DriverPreload& operator=(const DriverPreload&) = delete;

private:
    std::thread worker_;
};

}  // namespace mp
