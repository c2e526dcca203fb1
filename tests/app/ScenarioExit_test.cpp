// Runs the built game on small scenario files and checks what a person running them would see:
// the exit code, and the file and line named in the message.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace mp {
namespace {

// What one run left behind. -1 means that popen failed or the shell did not exit normally, which
// no case accepts as a result.
struct ProcessResult {
    int exitCode = -1;
    std::string output;
};

// Runs one script to its end and returns what it printed. extra goes last on the command line and
// reaches the shell unquoted, so it can hold several words, such as --level 11.
ProcessResult runScenario(const std::string& file, const std::string& extra = "") {
    // The name depends only on the process id, so the runs of one test process share this folder
    // one after another. --fresh-data and the removal at the end keep the store of one run from
    // reaching the next.
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("mp-scn-" + std::to_string(getpid()))).string();
    const std::string cmd = std::string("env -u DISPLAY '") + MP_BINARY + "' --headless --scenario '" + file +
                            "' --data-dir '" + dataDir + "' --fresh-data " + extra + " 2>&1";
    ProcessResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    // pclose waits for the child, so it comes after the output has been drained; a child stuck on
    // a full pipe would never finish.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(dataDir);
    return r;
}

std::string scenario(const char* name) { return std::string(MP_SOURCE_DIR "/tests/app/scenarios/") + name; }

TEST(ScenarioExit, CodesAndLineNumbers) {
    struct Case {
        const char* file;
        int exitCode;
        int line;  // 0: no line expected in the message
        const char* messagePart;
    };
    // 0 is a script that passed, 1 one that failed while it was carried out, and 2 one that is
    // malformed or does not exist. The line numbers count lines in the .scn files, comments and
    // blanks included, so an edit near the top of a script means changing its number here.
    const Case cases[] = {
        {"passing_minimal.scn", 0, 0, "passed"},
        {"malformed_unknown_command.scn", 2, 3, "unknown command 'jump'"},
        {"malformed_late_start.scn", 2, 2, "first command"},
        {"malformed_quote.scn", 2, 3, "unterminated quote"},
        {"malformed_bad_number.scn", 2, 3, "not a whole number"},
        {"failing_expectation.scn", 1, 4, "expect SandboxTicker.ticks 4: found 3"},
        {"failing_paused_wait.scn", 1, 5, "time scale is 0"},
        {"failing_ambiguous_call.scn", 1, 3, "2 live SandboxVolley"},
        {"failing_missing_scene.scn", 1, 1, "could not be loaded"},
        {"failing_no_object_at_path.scn", 1, 4, "no object at /Middle"},
        {"failing_ambiguous_path.scn", 1, 4, "could mean 6 objects (/GamePlay/Levels/Level1/Content/CutScene, "},
        {"failing_behind_advert.scn", 1, 4, "(a primary appopen advert is open and game time stands still at "},
        {"failing_path_lead.scn", 1, 5, "/GamePlay/Levels/Level4 has DestinationPoint on /GamePlay/Levels/Level4/Content/HavocCar"},
        {"failing_set_checked.scn", 1, 4, "middle is refused: _bannerPosition1 'middle' is not a banner position"},
        {"failing_autoplay_paused.scn", 1, 6, "the time scale is 0 (the game is paused), so the driver cannot play"},
        {"failing_autoplay_advert.scn", 1, 7, "a full-screen advert is open and holds the game, so the driver cannot play"},
        {"failing_autoplay_no_level.scn", 1, 3, "no level is played in scene \"MainMenu\""},
        {"failing_position.scn", 1, 4, "it is at 2.000 0.500 0.000, 2.000 away"},
        {"malformed_path_address.scn", 2, 3, "'Left' is not an object path"},
        {"malformed_unknown_field.scn", 2, 4, "SandboxTicker has no field 'tikcs' (its fields: ticks, fixedTicks, logEvery, enabled)"},
        {"malformed_object_reference_member.scn", 2, 4, "GamePlayManager.robot is not a reference to a component, so write <Type>@GamePlayManager.robot.enabled"},
        {"failing_component_below.scn", 1, 4, "/GamePlay/PoliceCar has no MeshRenderer component; the objects below it with one: /GamePlay/PoliceCar/Body, "},
        {"no_such_file.scn", 2, 0, "the script does not exist"},
        {"passing_autoplay_huge.scn", 0, 0, "passed"},
    };
    for (const auto& c : cases) {
        const std::string file = scenario(c.file);
        ProcessResult r = runScenario(file);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.file << "\n" << r.output;
        const std::string where = "scenario " + file + (c.line ? ":" + std::to_string(c.line) + ":" : "");
        // A passing run has no error to place, so only its message and exit code are checked.
        if (c.exitCode != 0) {
            EXPECT_NE(r.output.find(where), std::string::npos) << c.file << "\n" << r.output;
        }
        EXPECT_NE(r.output.find(c.messagePart), std::string::npos) << c.file << "\n" << r.output;
    }
}

// The command is built here and not by runScenario, because the bad level has to be refused with
// no script involved. The message must name the option at fault.
TEST(ScenarioExit, BadOptionsExitWithTwo) {
    const std::string cmd = std::string("'") + MP_BINARY + "' --headless --level nine 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::array<char, 1024> buf;
    std::string out;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(out.find("--level"), std::string::npos) << out;
}

// --level outside 1 to 10 plays the gameplay scene as "any other level": nothing of a level is
// switched on, the timer gives 300 s, and nothing crashes.
TEST(ScenarioExit, LevelOutsideTheTenPlaysAsAnyOtherLevel) {
    // 0 and 11 are the nearest values on either side of the range. -3 also shows that a word with
    // a leading dash is taken as the value of --level and not as another option.
    for (const char* level : {"0", "11", "-3"}) {
        // The script holds the expectations about the level, so an exit code of 0 is all that
        // needs checking here.
        ProcessResult r = runScenario(scenario("any_other_level.scn"), std::string("--level ") + level);
        EXPECT_EQ(r.exitCode, 0) << "--level " << level << "\n" << r.output;
    }
}

}  // namespace
}  // namespace mp
