#include "app/Bench.h"

#include <cstdio>

namespace mp {

int Bench::run(const Options&) {
    std::puts("bench: not ready yet");
    return 1;
}

}  // namespace mp
