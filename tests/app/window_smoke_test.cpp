// The game in a real window on a private X server: it starts, draws 120 frames, and quits cleanly
// when its window is closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Runs the built game as a child process and judges it by its exit status and the text it logs.
// One test starts its own X server, passes the display name to the game through the environment
// and expects a normal exit after 120 frames. The other supplies no display and lets a time limit
// end the run. Both go through runGame, which copies this process's environment, minus its display
// settings, into the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// An empty result means neither path holds an executable, and the window test then skips itself.
std::string findXvfb() {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (access(p, X_OK) == 0) return p;
    return {};
}

// Starts Xvfb on a display it picks itself (-displayfd), and stops it again.
class XServer {
public:
    // The child inherits the write end of a pipe and the constructor blocks reading the other end
    // until a newline or end of file, so a filled display_ means the server is ready. On failure
    // display_ stays empty, which the test checks.
    explicit XServer(const std::string& binary) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {binary, "-displayfd", fd, "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        // The pointers refer to the strings inside args, so args must stay alive and unchanged
        // until the spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its own write end: while that is open, a server that dies early
        // would never produce end of file and the read loop would hang.
        close(fds[1]);
        std::string number;
        char c;
        // Xvfb writes the display number once it accepts connections.
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        // Reading "7" and a newline gives ":7".
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ > 0) {
            // The wait after the signal reaps the child, so no zombie is left behind.
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    // Stays -1 when nothing was started. The destructor tests for that because kill with -1
    // signals every process it may reach.
    pid_t pid_ = -1;
    std::string display_;
};

// Runs the game with the given environment additions; returns its exit status (-1: killed after the
// time limit) and its stderr.
int runGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const fs::path& errFile,
            std::chrono::seconds limit) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        // rfind at position 0 is a prefix test. Dropping these two keeps the developer's own
        // display out of the child and leaves the caller's additions as the only values.
        if (kv.rfind("DISPLAY=", 0) == 0 || kv.rfind("SDL_VIDEODRIVER=", 0) == 0) continue;
        env.push_back(kv);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp, argv;
    // Pointers are taken only once env is complete, since growing the vector could move the
    // strings they refer to.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = {MP_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, MP_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // A distinct value separates a game that could not be spawned from one stopped at the limit.
    if (rc != 0) return -2;
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so this polls every 20 ms.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGTERM);  // the game's quit path runs on SIGTERM
            // A game still alive three seconds after SIGTERM is killed outright, which bounds the
            // whole call.
            auto grace = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (waitpid(pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > grace) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Death by a signal is reported the way shells do it: signal 11 gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file that cannot be opened yields an empty string, so a search in it finds nothing.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WindowSmoke, StartsDrawsAHundredAndTwentyFramesAndQuitsWhenTheWindowCloses) {
    std::string xvfb = findXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb): no window test";
    // Declared before the game runs and destroyed at the end of the test, so the display outlives
    // the game using it.
    XServer x(xvfb);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";

    fs::path dir = fs::temp_directory_path() / ("mp-window-smoke-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path err = dir / "stderr.txt";
    int status = runGame({"--data-dir", (dir / "data").string(), "--fresh-data", "--frames", "120"},
                         {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"}, err,
                         std::chrono::seconds(20));
    std::string log = readAll(err);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("Window 1280x720"), std::string::npos) << log;
    EXPECT_EQ(log.find("(offscreen)"), std::string::npos) << "it should have used the X display";
    EXPECT_NE(log.find("Window closed: quitting"), std::string::npos) << log;
    // The quit event goes out after frame 120 and is seen at the start of the next one.
    EXPECT_NE(log.find("Window: 120 frames drawn"), std::string::npos) << log;
    // The same message must also reach the log file in the data directory, not just stderr.
    EXPECT_NE(readAll(dir / "data" / "log.txt").find("Window closed: quitting"), std::string::npos);
    fs::remove_all(dir);
}

TEST(WindowSmoke, WithNoDisplayTheGameSaysSoAndPlaysOnHeadless) {
    fs::path dir = fs::temp_directory_path() / ("mp-window-nodisplay-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path err = dir / "stderr.txt";
    // Headless in real time would play forever; the time limit ends it, and what was logged is checked.
    runGame({"--data-dir", (dir / "data").string(), "--fresh-data"}, {}, err, std::chrono::seconds(2));
    // The exit status is ignored here, because the time limit is the expected way for this run to
    // end.
    std::string log = readAll(err);
    EXPECT_NE(log.find("No display ("), std::string::npos) << log;
    fs::remove_all(dir);
}

}  // namespace
