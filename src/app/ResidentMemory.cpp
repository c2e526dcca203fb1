#include "app/ResidentMemory.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace mp {

ResidentMemory::Split ResidentMemory::now() {
    Split s;
    std::ifstream in("/proc/self/smaps");
    std::string line;
    long* bucket = &s.otherKb;
    while (std::getline(in, line)) {
        // A mapping's header: "start-end perms offset dev inode [path]"; its fields follow it.
        unsigned long from = 0, to = 0, offset = 0, inode = 0;
        char perms[8] = {0}, dev[16] = {0};
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %7s %lx %15s %lu %n", &from, &to, perms, &offset, dev, &inode, &pathAt) >= 6) {
            const std::string path = pathAt > 0 ? line.substr(size_t(pathAt)) : "";
            if (path.empty() || path == "[heap]") bucket = &s.heapKb;
            else if (path.find("libLLVM") != std::string::npos) bucket = &s.compilerKb;
            else if (path.find("_dri.so") != std::string::npos) bucket = &s.driverKb;
            else if (path.find("metro-patrol") != std::string::npos) bucket = &s.gameKb;
            else bucket = &s.otherKb;
            continue;
        }
        if (line.compare(0, 4, "Rss:") == 0) {
            const long kb = std::atol(line.c_str() + 4);
            *bucket += kb;
            s.totalKb += kb;
        }
    }
    return s;
}

std::string ResidentMemory::describe(const Split& s) {
    char text[256];
    auto mb = [](long kb) { return (kb + 512) / 1024; };
    std::snprintf(text, sizeof text,
                  "%ld MB resident: %ld MB heap and anonymous, %ld MB the driver's LLVM compiler, %ld MB the GL "
                  "driver, %ld MB the game's code, %ld MB other mappings (libraries, stacks, shared buffers)",
                  mb(s.totalKb), mb(s.heapKb), mb(s.compilerKb), mb(s.driverKb), mb(s.gameKb), mb(s.otherKb));
    return text;
}

}  // namespace mp
