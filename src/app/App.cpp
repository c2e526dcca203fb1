#include "app/App.h"

#include <cstdio>

namespace mp {

int runApp(int, char**) {
    std::puts("metro-patrol: nothing to run yet");
    return 0;
}

}  // namespace mp
