#pragma once
// What this process holds resident, split by where it lives (from /proc/self/smaps): the game's own
// heap and anonymous memory, the GL driver's code and data (Mesa and the LLVM compiler it brings),
// and other libraries; for each library, how much is pages mapped from its file (clean, shared with
// every process that maps it, dropped and read again by the kernel at need) and how much is private
// (relocated data, copies written to). The window logs it when it closes, so a memory figure names
// its parts.
#include <string>

namespace mp {

class ResidentMemory {
public:
    struct Split {
        long totalKb = 0;
        long heapKb = 0;       // [heap] and anonymous mappings: ours, with the driver's buffers and code it compiled
        long compilerKb = 0;   // libLLVM: the driver's shader compiler, code and relocated data
        long driverKb = 0;     // the Mesa driver library itself
        long gameKb = 0;       // the game's own executable
        long otherKb = 0;      // every other mapping: libraries, stacks, shared buffers
        // Of each library bucket, the pages mapped unchanged from its file.
        long compilerFileKb = 0, driverFileKb = 0, gameFileKb = 0, otherFileKb = 0;
        // What malloc has handed out and not had back (its heap, its arenas, its large blocks): the
        // rest of heapKb is memory malloc keeps free, stacks, and the driver's own mappings.
        long mallocInUseKb = 0;
    };
    // Empty (all zero) where /proc is not there.
    static Split now();
    // "115 MB resident: 31 MB heap and anonymous, 55 MB LLVM, ..."
    static std::string describe(const Split& s);
};

}  // namespace mp
