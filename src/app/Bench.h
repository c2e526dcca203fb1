#pragma once
// `metro-patrol --bench`: a city of 1,000 objects drawn offscreen at 1280x720 for a few hundred
// frames, each finished with glFinish; prints frames per second and the cost of update, physics and
// render per frame.
#include "app/Options.h"

namespace mp {

class Bench {
public:
    // Returns the exit code: 0 when it ran, 1 when no GL context could be had.
    static int run(const Options& options);
};

}  // namespace mp
