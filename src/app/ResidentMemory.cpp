/*
 * Adds up the resident memory of this process by kind of mapping and words the result for a log
 * line. now() walks smaps with a little state: a header line picks the buckets, and the field
 * lines after it add to them. The malloc figure comes from the C library instead and overlaps the
 * heap bucket, so it is not added to the total.
 */
#include "app/ResidentMemory.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace mp {

ResidentMemory::Split ResidentMemory::now() {
    Split s;
    std::ifstream in("/proc/self/smaps");
    std::string line;
    long* bucket = &s.otherKb;
    long* fileBucket = nullptr;  // null for anonymous mappings
    long rss = 0;
    // Needs the Rss of the same mapping, which smaps lists before Anonymous. With Rss 400 and
    // Anonymous 60, the file bucket gains 340.
    auto closeMapping = [&](long anonymousKb) {
        if (fileBucket) *fileBucket += rss - anonymousKb;
    };
    while (std::getline(in, line)) {
        // A mapping's header: "start-end perms offset dev inode [path]"; its fields follow it.
        unsigned long from = 0, to = 0, offset = 0, inode = 0;
        char perms[8] = {0}, dev[16] = {0};
        int pathAt = 0;
        // Only a header yields all six values. "Rss:" yields none, and "Anonymous:" one at most,
        // as its "A" reads as a hex digit. %n is not counted in the result.
        if (std::sscanf(line.c_str(), "%lx-%lx %7s %lx %15s %lu %n", &from, &to, perms, &offset, dev, &inode, &pathAt) >= 6) {
            const std::string path = pathAt > 0 ? line.substr(size_t(pathAt)) : "";
            rss = 0;
            fileBucket = nullptr;
            // The first match wins, so each mapping lands in one bucket.
            if (path.empty() || path == "[heap]") bucket = &s.heapKb;
            else if (path.find("libLLVM") != std::string::npos) bucket = &s.compilerKb, fileBucket = &s.compilerFileKb;
            else if (path.find("_dri.so") != std::string::npos) bucket = &s.driverKb, fileBucket = &s.driverFileKb;
            else if (path.find("metro-patrol") != std::string::npos) bucket = &s.gameKb, fileBucket = &s.gameFileKb;
            else {
                bucket = &s.otherKb;
                if (inode != 0) fileBucket = &s.otherFileKb;  // not stacks, [vdso] and the like
            }
            continue;
        }
        if (line.compare(0, 4, "Rss:") == 0) {
            rss = std::atol(line.c_str() + 4);
            *bucket += rss;
            s.totalKb += rss;
        } else if (line.compare(0, 10, "Anonymous:") == 0) {
            // Private copies of a file's pages (relocations, writes) count as anonymous here.
            closeMapping(std::atol(line.c_str() + 10));
        }
    }
    const struct mallinfo2 m = mallinfo2();
    // uordblks covers blocks in use inside the arenas and hblkhd those mapped on their own; both
    // are in bytes.
    s.mallocInUseKb = long((m.uordblks + m.hblkhd) / 1024);
    return s;
}

std::string ResidentMemory::describe(const Split& s) {
    char text[512];
    // Rounds to the nearest MB: 1535 kB gives 1, 1536 gives 2. Each figure is rounded by itself,
    // so the parts may not add up to the total.
    auto mb = [](long kb) { return (kb + 512) / 1024; };
    std::snprintf(text, sizeof text,
                  "%ld MB resident: %ld MB heap and anonymous (%ld MB of it in use by malloc), %ld MB the driver's "
                  "LLVM compiler (%ld MB pages of its file, %ld MB private), %ld MB the GL driver (%ld MB pages of "
                  "its file), %ld MB the game's code, %ld MB other mappings (libraries, stacks, shared buffers; %ld "
                  "MB pages of files)",
                  mb(s.totalKb), mb(s.heapKb), mb(s.mallocInUseKb), mb(s.compilerKb), mb(s.compilerFileKb),
                  mb(s.compilerKb - s.compilerFileKb), mb(s.driverKb), mb(s.driverFileKb), mb(s.gameKb),
                  mb(s.otherKb), mb(s.otherFileKb));
    return text;
}

}  // namespace mp
