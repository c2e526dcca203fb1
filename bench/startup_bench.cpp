// Start-up as a player meets it: the game launched in an offscreen window, from the moment it is
// started to the moment its first frame is shown (the window's "first frame shown" log line): cold,
// with an empty shader cache (a data folder from an earlier launch, as after a driver update), and
// with Mesa's shader cache switched off; the very first launch (empty shader cache and data folder,
// where the store and the analytics database are created); and warm (both left from the runs
// before); where that time went (the game's "Start-up:" line, step by step); and the peak resident
// memory of each run. Then the same for a level played for a few seconds, for the memory a played
// level holds (the first time, after one launch of the start-up scene, and again); and a
// level autoplayed headless from launch to the end of the attempt, as game seconds per wall second.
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
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Run {
    double firstFrameMs = -1;  // -1: the line never came
    double secondFrameMs = -1;
    double totalMs = 0;
    long peakRssKb = 0;
    int exitCode = -1;
    std::string output;  // what the game printed (its log lines)
};

// Starts the game with its stderr on a pipe and stamps the clock when the first-frame line arrives.
// shaderCache empty: Mesa's shader cache switched off altogether.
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
        if (shaderCache.empty()) setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        else setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 1);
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
        if (run.secondFrameMs < 0 && pending.find("second frame shown") != std::string::npos)
            run.secondFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (pending.size() > 8192) {
            run.output += pending.substr(0, pending.size() - 256);
            pending.erase(0, pending.size() - 256);
        }
    }
    run.output += pending;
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

// The steps of the game's "Start-up: window 40 ms, renderer 20 ms, ..." line, added to `steps` (in
// the order they first came, kept in `order`).
void addSteps(const std::string& output, std::vector<std::string>& order, std::map<std::string, std::vector<double>>& steps) {
    const std::string tag = "Start-up: ";
    const size_t at = output.find(tag);
    if (at == std::string::npos) return;
    const std::string line = output.substr(at + tag.size(), output.find('\n', at) - at - tag.size());
    size_t pos = 0;
    while (pos < line.size()) {
        size_t end = line.find(", ", pos);
        if (end == std::string::npos) end = line.size();
        const std::string item = line.substr(pos, end - pos);
        const size_t ms = item.rfind(" ms"), space = item.rfind(' ', ms - 1);
        if (ms != std::string::npos && space != std::string::npos) {
            const std::string name = item.substr(0, space);
            if (!steps.count(name)) order.push_back(name);
            steps[name].push_back(std::atof(item.c_str() + space + 1));
        }
        pos = end + 2;
    }
}

void printSteps(const char* label, const std::vector<std::string>& order,
                std::map<std::string, std::vector<double>>& steps) {
    std::printf("startup: %s, median of each step:", label);
    for (const auto& name : order) std::printf(" %s %.0f ms;", name.c_str(), median(steps[name]));
    std::printf("\n");
}

double minOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maxOf(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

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
    fs::create_directories(root);
    // Level 1 (the busiest) played by the built-in driver until the attempt ends.
    const std::string script = (root / "autoplay.scn").string();
    std::ofstream(script) << "start GamePlay\nautoplay 600\n";
    std::vector<double> coldSecond, noCacheSecond;
    std::vector<double> first, cold, noCache, warm, coldRss, warmRss, levelRss, levelAgainRss, autoplayRatio, autoplayGameS, autoplayWallS;
    std::vector<std::string> coldOrder, warmOrder;
    std::string levelSplit = "(not logged)", levelAgainSplit = "(not logged)";
    std::map<std::string, std::vector<double>> coldSteps, warmSteps;
    for (int i = 0; i < runs; ++i) {
        const fs::path dir = root / std::to_string(i);
        fs::remove_all(dir);
        fs::create_directories(dir / "shaders");
        const std::vector<std::string> args{"--offscreen", "--frames", "2", "--data-dir", (dir / "data").string()};
        // The first launch fills the data folder and the shader cache; cold runs use the folder with
        // a cache of their own, empty or switched off.
        Run f = launch(game, args, (dir / "shaders").string());
        fs::create_directories(dir / "shaders-cold");
        // After a driver update the game's own kept programs are refused as well: cold runs go without
        // them, and the warm run has those of the first launch back.
        const fs::path kept = dir / "data" / "shaders", aside = dir / "kept-programs";
        fs::rename(kept, aside);
        Run c = launch(game, args, (dir / "shaders-cold").string());
        fs::remove_all(kept);
        Run n = launch(game, args, "");
        fs::remove_all(kept);
        fs::rename(aside, kept);
        Run w = launch(game, args, (dir / "shaders").string());
        if (f.firstFrameMs < 0 || c.firstFrameMs < 0 || w.firstFrameMs < 0 || n.firstFrameMs < 0) {
            std::fprintf(stderr, "startup_bench: no first frame (exit codes %d, %d, %d, %d)\n", f.exitCode,
                         c.exitCode, w.exitCode, n.exitCode);
            fs::remove_all(root);
            return 1;
        }
        first.push_back(f.firstFrameMs);
        cold.push_back(c.firstFrameMs);
        warm.push_back(w.firstFrameMs);
        noCache.push_back(n.firstFrameMs);
        // How long the first frame stayed on screen while the next one built what it left out.
        if (c.secondFrameMs > 0) coldSecond.push_back(c.secondFrameMs - c.firstFrameMs);
        if (n.secondFrameMs > 0) noCacheSecond.push_back(n.secondFrameMs - n.firstFrameMs);
        coldRss.push_back(c.peakRssKb / 1024.0);
        warmRss.push_back(w.peakRssKb / 1024.0);
        addSteps(c.output, coldOrder, coldSteps);
        addSteps(w.output, warmOrder, warmSteps);
        Run l = launch(game, {"--offscreen", "--level", "1", "--frames", "600", "--autoplay", "--data-dir",
                              (dir / "data").string()},
                       (dir / "shaders").string());
        levelRss.push_back(l.peakRssKb / 1024.0);
        // Played again, as on any launch after a player's second.
        Run again = launch(game, {"--offscreen", "--level", "1", "--frames", "600", "--autoplay", "--data-dir",
                                  (dir / "data").string()},
                           (dir / "shaders").string());
        levelAgainRss.push_back(again.peakRssKb / 1024.0);
        // The window's "Memory: 125 MB resident: ..." line as it closes: where that memory lives.
        for (const Run* r : {&l, &again})
            if (const size_t at = r->output.find("Memory: "); at != std::string::npos)
                (r == &l ? levelSplit : levelAgainSplit) = r->output.substr(at + 8, r->output.find('\n', at) - at - 8);

        Run a = launch(game, {"--headless", "--level", "1", "--scenario", script, "--data-dir", (dir / "data-auto").string()},
                       (dir / "shaders").string());
        // "scenario ...: passed (2 commands, 1283 frames)": frames of 1/60 s of game time.
        const size_t at = a.output.find(" commands, ");
        const long frames = at == std::string::npos ? 0 : std::atol(a.output.c_str() + at + 11);
        if (a.exitCode != 0 || frames <= 0) {
            std::fprintf(stderr, "startup_bench: the headless autoplay run failed (exit code %d)\n", a.exitCode);
            fs::remove_all(root);
            return 1;
        }
        autoplayGameS.push_back(frames / 60.0);
        autoplayWallS.push_back(a.totalMs / 1000.0);
        autoplayRatio.push_back(frames / 60.0 / (a.totalMs / 1000.0));
    }
    fs::remove_all(root);
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("startup: the start-up scene in an offscreen window, %d runs each, LP_NUM_THREADS=%s\n", runs,
                threads ? threads : "?");
    std::printf("startup: launch to first frame, cold (empty shader cache): median %.0f ms (%.0f..%.0f)\n",
                median(cold), minOf(cold), maxOf(cold));
    std::printf("startup: launch to first frame, cold (MESA_SHADER_CACHE_DISABLE=true): median %.0f ms "
                "(%.0f..%.0f)\n",
                median(noCache), minOf(noCache), maxOf(noCache));
    std::printf("startup: launch to first frame, first launch (empty shader cache and data folder): median "
                "%.0f ms (%.0f..%.0f)\n",
                median(first), minOf(first), maxOf(first));
    std::printf("startup: launch to first frame, warm: median %.0f ms (%.0f..%.0f)\n", median(warm), minOf(warm),
                maxOf(warm));
    if (!coldSecond.empty() && !noCacheSecond.empty())
        std::printf("startup: the first frame held on screen, cold, until the second: median %.0f ms (cache disabled %.0f ms)\n",
                    median(coldSecond), median(noCacheSecond));
    printSteps("cold", coldOrder, coldSteps);
    printSteps("warm", warmOrder, warmSteps);
    std::printf("startup: peak resident memory: cold %.0f MB, warm %.0f MB; level 1 played for 600 frames %.0f MB the "
                "first time (after one launch of the start-up scene), %.0f MB again\n",
                median(coldRss), median(warmRss), median(levelRss), median(levelAgainRss));
    std::printf("startup: level 1 at its close, last run, the first time: %s\n", levelSplit.c_str());
    std::printf("startup: level 1 at its close, last run, again: %s\n", levelAgainSplit.c_str());
    std::printf("startup: headless autoplay of level 1 from launch to the attempt's end: %.1f game s in %.2f wall s, "
                "median %.0fx real time (%.0f..%.0f)\n",
                median(autoplayGameS), median(autoplayWallS), median(autoplayRatio), minOf(autoplayRatio),
                maxOf(autoplayRatio));
    std::printf("startup: goals: first frame at most 300 ms cold %s; at most 100 MB resident in a window %s; "
                "headless autoplay at least 300x real time %s\n",
                std::max(median(cold), median(noCache)) <= 300.0 ? "met" : "NOT met",
                std::max(median(levelRss), median(levelAgainRss)) <= 100.0 ? "met" : "NOT met", median(autoplayRatio) >= 300.0 ? "met" : "NOT met");
    return 0;
}
