// The resident-memory split the window logs at its close: its parts add up, and memory the game
// touches shows up as its own.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/ResidentMemory.h"

namespace {

TEST(ResidentMemory, PartsAddUpAndTouchedHeapCountsAsOurs) {
    const mp::ResidentMemory::Split before = mp::ResidentMemory::now();
    ASSERT_GT(before.totalKb, 0) << "/proc/self/smaps should be readable on Linux";
    EXPECT_EQ(before.heapKb + before.compilerKb + before.driverKb + before.gameKb + before.otherKb, before.totalKb);
    // A library's pages from its file are part of its share, never more.
    EXPECT_GT(before.otherFileKb, 0) << "the C library's code is mapped from its file";
    EXPECT_LE(before.gameFileKb, before.gameKb);
    EXPECT_LE(before.otherFileKb, before.otherKb);

    constexpr size_t kBytes = 32u << 20;
    std::unique_ptr<char[]> block(new char[kBytes]);
    std::memset(block.get(), 1, kBytes);
    const mp::ResidentMemory::Split after = mp::ResidentMemory::now();
    EXPECT_GE(after.heapKb - before.heapKb, long(kBytes / 1024) * 9 / 10);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's own allocator answers mallinfo2 with zeros
    EXPECT_GE(after.mallocInUseKb - before.mallocInUseKb, long(kBytes / 1024));
#endif
    EXPECT_GT(block[kBytes / 2], 0);

    const std::string text = mp::ResidentMemory::describe(after);
    EXPECT_NE(text.find(" MB resident: "), std::string::npos) << text;
    EXPECT_NE(text.find("heap and anonymous"), std::string::npos) << text;
}

}  // namespace
