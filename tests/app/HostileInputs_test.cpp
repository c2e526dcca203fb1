// Hostile inputs given to the real game, each refused at once with its own clear error and a
// non-zero exit, never a hang, a crash or a run that reports success. How long each takes is shown
// by bench/hostile_inputs_bench.cpp, not timed here.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include "support/WriteFile.h"

namespace fs = std::filesystem;

namespace {

// exitCode stays -1 when popen fails or the shell does not exit normally. No case expects that
// value, so such a run fails the comparison.
struct GameRun {
    int exitCode = -1;
    std::string output;
};

// Every run keeps its data in a scratch folder unless the case names its own.
GameRun runGame(const std::string& args, const fs::path& scratch) {
    // The whole argument string is searched, so a case that names a data folder anywhere in it
    // does not get a second one.
    const std::string data = args.find("--data-dir") == std::string::npos ? " --data-dir '" + scratch.string() + "'" : "";
    // Errors are sent into standard output because popen reads only that stream. Taking DISPLAY
    // away keeps the child from the tester's X display.
    const std::string cmd = std::string("env -u DISPLAY '") + MP_BINARY + "' --headless " + args + data + " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    // The output has been read to its end by now. Waiting first could hang, since a child blocked
    // on a full pipe never exits.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

using mp::test::writeFile;

// Prefabs P1..P8, each holding ten instances of the next: ten million objects if expanded.
void writeNestedPrefabs(const fs::path& assets) {
    // P8 has an empty children list and ends the chain. Each level of the tree holds ten times the
    // objects of the one above, so the limit of 100000 is passed at the sixth: 1 + 10 + 100 + 1000
    // + 10000 + 100000 = 111111. Eight small files are enough for that.
    for (int level = 1; level <= 8; ++level) {
        std::string children;
        if (level < 8)
            for (int i = 0; i < 10; ++i)
                children += std::string(i ? "," : "") + R"({"prefab": "P)" + std::to_string(level + 1) + R"(", "name": "C)" +
                            std::to_string(i) + "\"}";
        writeFile(assets / "prefabs" / ("P" + std::to_string(level) + ".json"),
              R"({"name": "P)" + std::to_string(level) + R"(", "children": [)" + children + "]}");
    }
    writeFile(assets / "scenes/Nest.json", R"({"objects": [{"prefab": "P1"}]})");
}

// One object with 50,000 keys, each written twice: about 1 MB.
void writeManyKeys(const fs::path& assets) {
    std::string text = R"({"objects": [{"name": "Keys")";
    // The remainder gives k0 to k24999 and then the same names again, so the first repeat comes at
    // i = 25000 and is k0, the key the expected error names.
    for (int i = 0; i < 50000; ++i) text += ", \"k" + std::to_string(i % 25000) + "\": 0";
    writeFile(assets / "scenes/Keys.json", text + "}]}");
}

// One input and what must come back. error is a part of the output to look for, which for a run
// that succeeds is its success message. In the table 2 goes with refused options, settings or
// scripts, and 1 with a scene that cannot be loaded.
struct Case {
    const char* what;
    std::string args;
    int exitCode;
    const char* error;
};

TEST(HostileInputs, EachIsRefusedAtOnceWithItsOwnError) {
    const fs::path root = fs::temp_directory_path() / ("mp-hostile-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path assets = root / "assets";
    writeNestedPrefabs(assets);
    writeManyKeys(assets);
    writeFile(assets / "settings.json", R"({"startScene": "Nest"})");
    fs::create_directories(root / "scenario-folder");
    fs::create_directories(assets / "scenes/Folder.json");
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so
    // the game has to look at the kind of file before it opens it.
    ASSERT_EQ(::mkfifo((assets / "scenes/Pipe.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((root / "settings.fifo").c_str(), 0600), 0);
    const std::string common = "--assets '" + assets.string() + "' --data-dir '" + (root / "data").string() + "' ";
    const std::string level3 = (root / "level3.scn").string();
    // The script starts the scene itself and then expects level 3, so it passes only if the number
    // from --level is still in force at that point.
    writeFile(level3, "start GamePlay\nframes 2\nexpect GameConstants.activeLevel 3\n");

    // Only the cases that begin with common use the scratch assets; the others run on the default
    // ones. The last case is the counterpart to the refusals: --level together with a script is
    // allowed and must succeed.
    const Case cases[] = {
        {"prefabs nested ten wide and eight deep", common + "--scene Nest --frames 1", 1,
         "expands to more than 100000 objects"},
        {"50,000 keys in one object", common + "--scene Keys --frames 1", 1, "\"k0\" is written twice"},
        {"a device as settings", "--settings /dev/zero --frames 1", 2, "--settings: /dev/zero is a device, not a file"},
        {"a FIFO as settings", "--settings '" + (root / "settings.fifo").string() + "' --frames 1", 2,
         "is a FIFO, not a file"},
        {"a directory as scenario", "--scenario '" + (root / "scenario-folder").string() + "'", 2,
         "is a directory, not a file"},
        {"a FIFO as a scene file", common + "--scene Pipe --frames 1", 1, "is a FIFO, not a file"},
        {"a directory as a scene file", common + "--scene Folder --frames 1", 1, "is a directory, not a file"},
        {"an unknown scene", "--scene NoSuchScene --frames 1", 1, "NoSuchScene"},
        {"--level with another scene", "--level 3 --scene MainMenu", 2, "cannot be combined with --scene"},
        {"--level with a script that starts the gameplay scene",
         "--level 3 --scenario '" + level3 + "' --data-dir '" + (root / "data").string() + "'", 0, "passed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun r = runGame(c.args, root / "data");
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output.substr(0, 2000);
        EXPECT_NE(r.output.find(c.error), std::string::npos) << r.output.substr(0, 2000);
        EXPECT_LT(r.output.size(), 64u * 1024) << "one readable error, not a flood";
    }
    fs::remove_all(root);
}

// --fresh-data in a folder that holds other things removes only what the game wrote there.
TEST(HostileInputs, FreshDataInTheCurrentFolderLeavesOtherFilesAlone) {
    const fs::path dir = fs::temp_directory_path() / ("mp-fresh-cwd-" + std::to_string(getpid()));
    fs::remove_all(dir);
    writeFile(dir / "report.txt", "mine");
    writeFile(dir / "sub/log.txt", "mine too");
    writeFile(dir / "log.txt", "an old game log");
    // The data folder is given as a dot, so the cd decides which folder the game treats as its
    // own.
    const std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY '" + MP_BINARY +
                            "' --headless --fresh-data --data-dir . --frames 2 >/dev/null 2>&1";
    // system returns a wait status, not an exit code; 0 means a normal exit with code 0.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(fs::exists(dir / "report.txt"));
    EXPECT_TRUE(fs::exists(dir / "sub/log.txt"));
    // That log.txt exists would prove nothing, since the new run writes one too. Its first line
    // tells the old file from the new.
    std::ifstream log(dir / "log.txt");
    std::string first;
    std::getline(log, first);
    EXPECT_NE(first, "an old game log") << "the game's own log was started afresh";
    fs::remove_all(dir);
}

}  // namespace
