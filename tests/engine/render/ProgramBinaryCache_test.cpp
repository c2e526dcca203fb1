#include "engine/render/ProgramBinaryCache.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "OffscreenGl.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace mp::test {
namespace {

namespace fs = std::filesystem;

// A red box on grey ground under a camera, drawn by a renderer made while the cache is open.
struct Launch {
    Engine engine{test::typesOf<registerRenderTypes>()};
    Renderer* renderer = nullptr;

    // `folder` empty: no cache.
    std::vector<unsigned char> draw(OffscreenGl& gl, const fs::path& folder) {
        if (!folder.empty()) ProgramBinaryCache::open(folder.string(), engine.log());
        renderer = &engine.emplaceService<Renderer>(engine.log(), gl.window, gl.context);
        EXPECT_TRUE(renderer->ok());
        auto box = [&](const char* name, glm::vec3 at, glm::vec3 size, glm::vec4 colour) {
            auto& go = engine.createObject(name);
            go.transform().localPosition = at;
            go.transform().localScale = size;
            auto& r = go.addComponent<MeshRenderer>();
            r.mesh = "box";
            r.setMaterial(Material::fromColor(colour));
        };
        box("Ground", {0, -0.5f, 20}, {60, 1, 60}, {0.4f, 0.4f, 0.4f, 1});
        box("Box", {0, 0.5f, 6}, {2, 1, 2}, {0.9f, 0.1f, 0.1f, 1});
        auto& cam = engine.createObject("Camera");
        cam.transform().localPosition = {0, 2.0f, 0};
        cam.transform().setLocalEulerAngles({10, 0, 0});
        cam.addComponent<Camera>();
        engine.createObject("Sun").addComponent<Light>();
        engine.frame(1.0f / 60.0f);
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->readPixels(px, w, h));
        return px;
    }
    ~Launch() {
        if (renderer) renderer->releaseContext();
        ProgramBinaryCache::close();
    }
};

TEST(ProgramBinaryCache, ProgramsCompiledApartAndKeptDrawTheSamePictureAndADamagedOneIsCompiledAgain) {
    OffscreenGl gl;
    ASSERT_TRUE(gl.ok()) << gl.error;
    const fs::path folder = fs::temp_directory_path() / ("mp-program-cache-" + std::to_string(::getpid()));
    fs::remove_all(folder);

    // With no cache, every program is compiled in the window's own context.
    std::vector<unsigned char> first;
    {
        Launch launch;
        first = launch.draw(gl, "");
    }
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats == 0) GTEST_SKIP() << "this driver keeps no program binaries (its shader cache is off)";
    {
        // Compiled in a context of their own, kept, and loaded into the window's from their binaries.
        Launch launch;
        EXPECT_EQ(launch.draw(gl, folder), first);
        EXPECT_EQ(ProgramBinaryCache::loads(), 4) << "each program compiled apart is loaded here";
        EXPECT_EQ(SDL_GL_GetCurrentContext(), gl.context) << "the window's context is current again";
    }
    std::vector<fs::path> kept;
    // The renderer's own programs (the effects' are kept along with them, but this scene draws none).
    for (auto& entry : fs::directory_iterator(folder))
        for (const char* drawn : {"mesh-", "sky-", "shadow-", "stretch-"})
            if (entry.path().filename().string().rfind(drawn, 0) == 0) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 4u) << "each program the renderer linked is kept";

    {
        Launch launch;
        EXPECT_EQ(launch.draw(gl, folder), first) << "programs from their binaries draw what compiled ones drew";
        EXPECT_EQ(ProgramBinaryCache::loads(), int(kept.size())) << "none is compiled";
        EXPECT_FALSE(launch.engine.log().hasPart("Shaders:"));
    }

    // One file cut short, one with bytes changed inside (the driver never sees either): both are
    // compiled again, said so, and kept afresh.
    auto size = fs::file_size(kept[0]);
    fs::resize_file(kept[0], size / 2);
    {
        std::fstream f(kept[1], std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(40);
        f.write("garbage", 7);
    }
    {
        Launch launch;
        EXPECT_EQ(launch.draw(gl, folder), first);
        EXPECT_TRUE(launch.engine.log().hasPart("is damaged; compiling it again"));
        EXPECT_EQ(ProgramBinaryCache::loads(), int(kept.size())) << "the two compiled apart again, kept, then loaded";
    }
    {
        Launch launch;
        EXPECT_EQ(launch.draw(gl, folder), first);
        EXPECT_EQ(ProgramBinaryCache::loads(), int(kept.size()));
        EXPECT_FALSE(launch.engine.log().hasPart("Shaders:")) << "the programs compiled again were kept whole";
    }
    fs::remove_all(folder);
}

// A data folder that cannot hold the programs (read-only, full, or a file in the folder's place):
// once one compiled apart cannot be kept, and so not loaded here, the rest are compiled once each, in
// the window's context, not apart and then again.
TEST(ProgramBinaryCache, AFolderThatCannotKeepProgramsHasEachCompiledOnce) {
    OffscreenGl gl;
    ASSERT_TRUE(gl.ok()) << gl.error;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats == 0) GTEST_SKIP() << "this driver keeps no program binaries (its shader cache is off)";
    std::vector<unsigned char> first;
    {
        Launch launch;
        first = launch.draw(gl, "");
    }
    const fs::path blocked = fs::temp_directory_path() / ("mp-program-blocked-" + std::to_string(::getpid()));
    fs::remove_all(blocked);
    std::ofstream(blocked) << "not a folder";
    {
        Launch launch;
        EXPECT_EQ(launch.draw(gl, blocked), first);
        EXPECT_EQ(ProgramBinaryCache::loads(), 0);
        const Log& log = launch.engine.log();
        for (const char* later : {"sky", "shadow", "stretch"})
            EXPECT_EQ(log.countPart(std::string("cannot keep the program ") + later + " in"), 1u) << later;
        bool ran = false;
        EXPECT_FALSE(ProgramBinaryCache::apart([&] { ran = true; }));
        EXPECT_FALSE(ran);
        EXPECT_EQ(SDL_GL_GetCurrentContext(), gl.context);
    }
    fs::remove_all(blocked);
}

// An effect's program, drawn late in some scenes only, is compiled by a launch that compiles anyway
// (it builds the driver's compiler state in any case), and by no other.
TEST(ProgramBinaryCache, ALaunchThatCompilesKeepsTheProgramsNamedToGoAlong) {
    static const char* kVertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
    static const char* kFragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(0.25); }\n";
    ProgramBinaryCache::keepAlong("later effect", kVertex, kFragment);
    OffscreenGl gl;
    ASSERT_TRUE(gl.ok()) << gl.error;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats == 0) GTEST_SKIP() << "this driver keeps no program binaries (its shader cache is off)";
    const fs::path folder = fs::temp_directory_path() / ("mp-program-along-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::string later;
    {
        Launch launch;
        launch.draw(gl, folder);
        later = ProgramBinaryCache::pathFor("later effect", kVertex, kFragment);
        EXPECT_TRUE(fs::exists(later)) << "the first launch compiled the renderer's programs, and this one with them";
    }
    fs::remove(later);
    {
        Launch launch;
        launch.draw(gl, folder);
        EXPECT_FALSE(fs::exists(later)) << "a launch that found all its programs kept compiles nothing";
    }
    fs::remove_all(folder);
}

// Every driver update and every change to a program's sources leaves files behind: the folder must not
// grow with them, and nothing that is not ours, or that a launch could still load, may go.
TEST(ProgramBinaryCache, RemovesOnlyItsOwnFilesThatCanNeverBeLoadedAgain) {
    OffscreenGl gl;
    ASSERT_TRUE(gl.ok()) << gl.error;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats == 0) GTEST_SKIP() << "this driver keeps no program binaries (its shader cache is off)";
    const fs::path folder = fs::temp_directory_path() / ("mp-program-prune-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);

    // The name this driver gives the mesh program, less its build: "mesh-<vendor>-".
    Log probe;
    ProgramBinaryCache::open(folder.string(), probe);
    const std::string kept = fs::path(ProgramBinaryCache::pathFor("mesh", "a", "b")).filename().string();
    ProgramBinaryCache::close();
    const std::string thisVendor = kept.substr(0, kept.size() - 20);
    const std::string otherVendor = thisVendor == "mesh-00000000-" ? "mesh-00000001-" : "mesh-00000000-";
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 90);

    struct Case {
        std::string file;
        bool old;  // last written (or loaded) three months ago
        bool stays;
        const char* why;
    };
    const std::vector<Case> cases = {
        {thisVendor + "0000000000000000.bin", false, false, "an older build of a program stored again"},
        {"0123456789abcdef.bin", false, false, "the form this cache named its files in before"},
        {thisVendor + "0000000000000000.bin.tmp" + std::to_string(INT_MAX), false, false, "a write whose writer is gone"},
        {otherVendor + "00000000000000aa.bin", true, false, "another vendor's entry unused for three months"},
        {thisVendor + "0000000000000000.bin.tmp" + std::to_string(::getpid()), false, true, "a write under way"},
        {otherVendor + "00000000000000bb.bin", false, true, "another vendor's entry in use (a second GPU)"},
        {"notes.txt", true, true, "a file that is not ours"},
        {"mesh-xyz-0000000000000000.bin", true, true, "a name ours do not have"},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / c.file) << "x";
        if (c.old) fs::last_write_time(folder / c.file, longAgo);
    }
    {
        Launch launch;
        launch.draw(gl, folder);
        EXPECT_TRUE(launch.engine.log().hasPart("Shaders: removed ")) << "each removal is logged";
    }
    for (const Case& c : cases) EXPECT_EQ(fs::exists(folder / c.file), c.stays) << c.file << ": " << c.why;

    // The renderer's programs were stored; a second launch loads every one and removes none.
    const auto count = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    {
        Launch launch;
        launch.draw(gl, folder);
        EXPECT_GE(ProgramBinaryCache::loads(), 4);
        EXPECT_FALSE(launch.engine.log().hasPart("Shaders: removed "));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), count);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace mp::test
