#pragma once
// A GL 3.3 context on SDL's offscreen driver (EGL + llvmpipe, no display), and an engine with a
// Renderer drawing into it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "support/TestTypes.h"

namespace mp::test {

class OffscreenGl {
public:
    OffscreenGl(int width = 640, int height = 360) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        // As the game's window: no depth buffer (the renderer's own image has one).
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) error = SDL_GetError();
    }
    ~OffscreenGl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return context != nullptr; }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
};

// An engine whose renderer draws into an offscreen context.
struct RenderFixture : ::testing::Test {
    OffscreenGl gl;
    Engine engine{test::typesOf<registerRenderTypes>()};
    Renderer* renderer = nullptr;

    void SetUp() override {
        engine.log().setEcho(getenv("MP_ECHO") != nullptr);
        ASSERT_TRUE(gl.ok()) << "no offscreen GL context: " << gl.error;
        int depthBits = -1;
        SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
        ASSERT_EQ(depthBits, 0) << "the tests' window, like the game's, has no depth buffer: the world's "
                                   "depth test must come from the renderer's own image";
        renderer = &engine.emplaceService<Renderer>(engine.log(), gl.window, gl.context);
        ASSERT_TRUE(renderer->ok());
    }
    void TearDown() override {
        if (renderer) renderer->releaseContext();
    }
    void frame() { engine.frame(1.0f / 60.0f); }

    // The pixel at (x, y), origin top-left, as 0..255 RGB.
    glm::ivec3 pixel(const std::vector<unsigned char>& rgba, int width, int x, int y) const {
        const unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

}  // namespace mp::test
