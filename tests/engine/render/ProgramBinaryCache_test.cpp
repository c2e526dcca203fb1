#include "engine/render/ProgramBinaryCache.h"

#include <GL/gl.h>
#include <GL/glext.h>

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

    std::vector<unsigned char> draw(OffscreenGl& gl, const fs::path& folder) {
        ProgramBinaryCache::open(folder.string(), engine.log());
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

TEST(ProgramBinaryCache, ALaterLaunchDrawsTheSamePictureFromKeptProgramsAndADamagedOneIsCompiledAgain) {
    OffscreenGl gl;
    ASSERT_TRUE(gl.ok()) << gl.error;
    const fs::path folder = fs::temp_directory_path() / ("mp-program-cache-" + std::to_string(::getpid()));
    fs::remove_all(folder);

    std::vector<unsigned char> first;
    {
        Launch launch;
        first = launch.draw(gl, folder);
        EXPECT_EQ(ProgramBinaryCache::loads(), 0) << "an empty folder has nothing to load";
    }
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats == 0) GTEST_SKIP() << "this driver keeps no program binaries (its shader cache is off)";
    std::vector<fs::path> kept;
    for (auto& entry : fs::directory_iterator(folder)) kept.push_back(entry.path());
    ASSERT_GE(kept.size(), 4u) << "each program the renderer linked is kept";

    {
        Launch launch;
        EXPECT_EQ(launch.draw(gl, folder), first) << "programs from their binaries draw what compiled ones drew";
        EXPECT_EQ(ProgramBinaryCache::loads(), int(kept.size()));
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
        EXPECT_EQ(ProgramBinaryCache::loads(), int(kept.size()) - 2);
    }
    {
        Launch launch;
        EXPECT_EQ(launch.draw(gl, folder), first);
        EXPECT_EQ(ProgramBinaryCache::loads(), int(kept.size())) << "the programs compiled again were kept";
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace mp::test
