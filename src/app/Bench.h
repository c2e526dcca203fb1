#pragma once
// `metro-patrol --bench`: a city of 1,000 objects drawn offscreen at 1280x720 for a few hundred
// frames, each finished with glFinish; prints frames per second and the frame split (update,
// physics, renderer CPU, rasterisation, UI), the render scale and the draw calls.
// `--bench --level N`: the same figures for level N of the gameplay scene as the built-in driver
// plays it, HUD included, then with the pause panel open.
#include "app/Options.h"

namespace mp {

class Bench {
public:
    // Returns the exit code: 0 when it ran, 1 when no GL context could be had.
    static int run(const Options& options);
    static int runLevel(const Options& options);
};

}  // namespace mp
