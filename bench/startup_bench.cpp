// Start-up as a player meets it: the game launched in an offscreen window, from the moment it is
// started to the moment its first frame is shown (the window's "first frame shown" log line), with
// an empty shader cache and data folder (cold) and then again with both left from the cold run
// (warm); and the peak resident memory of each run. Then the same for a level played for a few
// seconds, for the memory a played level holds.
//
//   build/startup_bench [runs]     (LP_NUM_THREADS=2 taskset -c 0,1 for the two-core figures)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Run {
    double firstFrameMs = -1;  // -1: the line never came
    double totalMs = 0;
    long peakRssKb = 0;
    int exitCode = -1;
};

// Starts the game with its stderr on a pipe and stamps the clock when the first-frame line arrives.
Run launch(const std::string& game, const std::vector<std::string>& args, const std::string& shaderCache) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDERR_FILENO);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(game.c_str())};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(game.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    Run run;
    std::string pending;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        pending.append(buf, size_t(n));
        if (run.firstFrameMs < 0 && pending.find("first frame shown") != std::string::npos)
            run.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (pending.size() > 8192) pending.erase(0, pending.size() - 256);
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.peakRssKb = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path self = fs::canonical("/proc/self/exe");
    std::string game = (self.parent_path() / "metro-patrol").string();
    if (!fs::exists(game)) game = (self.parent_path().parent_path() / "metro-patrol").string();
    if (!fs::exists(game)) {
        std::fprintf(stderr, "startup_bench: no metro-patrol beside %s\n", self.c_str());
        return 1;
    }
    const fs::path root = fs::temp_directory_path() / ("mp-startup-bench-" + std::to_string(getpid()));
    std::vector<double> cold, warm, coldRss, warmRss, levelRss;
    for (int i = 0; i < runs; ++i) {
        const fs::path dir = root / std::to_string(i);
        fs::remove_all(dir);
        fs::create_directories(dir / "shaders");
        const std::vector<std::string> args{"--offscreen", "--frames", "2", "--data-dir", (dir / "data").string()};
        Run c = launch(game, args, (dir / "shaders").string());
        Run w = launch(game, args, (dir / "shaders").string());
        if (c.firstFrameMs < 0 || w.firstFrameMs < 0) {
            std::fprintf(stderr, "startup_bench: no first frame (exit codes %d, %d)\n", c.exitCode, w.exitCode);
            fs::remove_all(root);
            return 1;
        }
        cold.push_back(c.firstFrameMs);
        warm.push_back(w.firstFrameMs);
        coldRss.push_back(c.peakRssKb / 1024.0);
        warmRss.push_back(w.peakRssKb / 1024.0);
        Run l = launch(game, {"--offscreen", "--level", "1", "--frames", "600", "--autoplay", "--data-dir",
                              (dir / "data").string()},
                       (dir / "shaders").string());
        levelRss.push_back(l.peakRssKb / 1024.0);
    }
    fs::remove_all(root);
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("startup: the start-up scene in an offscreen window, %d runs each, LP_NUM_THREADS=%s\n", runs,
                threads ? threads : "?");
    std::printf("startup: launch to first frame, cold (empty shader cache and data folder): median %.0f ms "
                "(%.0f..%.0f)\n",
                median(cold), *std::min_element(cold.begin(), cold.end()), *std::max_element(cold.begin(), cold.end()));
    std::printf("startup: launch to first frame, warm: median %.0f ms (%.0f..%.0f)\n", median(warm),
                *std::min_element(warm.begin(), warm.end()), *std::max_element(warm.begin(), warm.end()));
    std::printf("startup: peak resident memory: cold %.0f MB, warm %.0f MB; level 1 played for 600 frames %.0f MB\n",
                median(coldRss), median(warmRss), median(levelRss));
    std::printf("startup: goals: first frame at most 300 ms cold %s; at most 100 MB resident in a window %s\n",
                median(cold) <= 300.0 ? "met" : "NOT met", median(levelRss) <= 100.0 ? "met" : "NOT met");
    return 0;
}
