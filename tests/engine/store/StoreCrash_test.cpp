// A writer process is killed at random moments while it flushes; every reopen must find the last
// flush it reported or the one it was in the middle of, with both keys of that flush agreeing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace mp {
namespace {

// Runs in the forked child: flushes n and -n together, forever, telling the parent each success.
[[noreturn]] void writerLoop(const std::string& path, int reportFd) {
    Log log;
    log.setEcho(false);
    Store s(log);
    if (!s.open(path)) _exit(3);
    int32_t n = s.getInt("k", 0);
    for (;;) {
        ++n;
        s.setInt("k", n);
        s.setInt("minusK", -n);
        if (!s.flush()) _exit(4);
        if (write(reportFd, &n, sizeof n) != sizeof n) _exit(5);
    }
}

TEST(StoreCrash, KilledWriterLeavesTheLastOrTheNextFlushNeverAMix) {
    test::TempDir dir;
    const std::string path = dir.file("store.db");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Up to a few flushes' worth, so kills land before open, inside open and inside flushes.
    std::uniform_int_distribution<int> delayUs(0, 5000);

    int32_t expected = 0;  // value verified after the previous round
    int killedMidRun = 0;
    int advanced = 0;
    for (int round = 0; round < 250; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writerLoop(path, fds[1]);
        }
        close(fds[1]);
        // Every other round waits for the writer's first flush, so that kills land inside later
        // flushes however slow the machine is; the other rounds also catch it opening.
        int32_t reported = expected, n = 0;
        if (round % 2 == 1 && read(fds[0], &n, sizeof n) == sizeof n) reported = n;
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself with " << WEXITSTATUS(status) << " in round "
                                         << round;
        killedMidRun += WTERMSIG(status) == SIGKILL;

        while (read(fds[0], &n, sizeof n) == sizeof n) reported = n;
        close(fds[0]);

        Log log;
        log.setEcho(false);
        Store s(log);
        ASSERT_TRUE(s.open(path)) << "round " << round;
        ASSERT_EQ(log.size(), 0u) << "round " << round << ": " << log.lines()[0].text;
        const int32_t k = s.getInt("k", 0);
        ASSERT_EQ(s.getInt("minusK", 0), -k) << "round " << round << ": the two keys of one flush disagree";
        ASSERT_TRUE(k == reported || k == reported + 1)
            << "round " << round << ": read " << k << ", last reported flush " << reported;
        advanced += k > expected;
        expected = k;
    }
    EXPECT_EQ(killedMidRun, 250);
    // Enough rounds must get flushes done, or the kills never land inside one.
    EXPECT_GE(advanced, 20);
    RecordProperty("flushes", expected);
}

}  // namespace
}  // namespace mp
