// Opening links: only web links, never through a shell, and without changing how the rest of the
// process waits for its own children.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace mp {
namespace {

TEST(Platform, OnlyWebLinksWithoutSpacesOrControlCharactersOpen) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/game?id=1", true},
        {"http://example.org", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"", false},
    };
    Log log;
    log.setEcho(false);
    Platform platform(log);
    std::vector<std::string> sunk;
    platform.urlSink = [&](const std::string& url) { sunk.push_back(url); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        log.clear();
        EXPECT_EQ(platform.openUrl(c.url), c.opens);
        if (!c.opens) {
            EXPECT_TRUE(log.hasPart("OpenURL refused"));
        }
    }
    EXPECT_EQ(sunk, (std::vector<std::string>{"https://example.org/game?id=1", "http://example.org"}));
}

// A stand-in xdg-open on PATH: the real one would start a browser.
TEST(Platform, StartingTheBrowserLeavesChildWaitingAlone) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "mp-platform-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nexit 0\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", dir.c_str(), 1);

    Log log;
    log.setEcho(false);
    {
        Platform platform(log);
        EXPECT_TRUE(platform.openUrl("https://example.org"));
        EXPECT_TRUE(log.hasPart("OpenURL: https://example.org"));
    }
    setenv("PATH", oldPath.c_str(), 1);

    struct sigaction now {};
    sigaction(SIGCHLD, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_IGN);
    // A child of this process can still be waited for and its exit status read.
    pid_t child = fork();
    if (child == 0) _exit(7);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 7);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mp
