#pragma once
// Draws the world each frame with OpenGL 3.3: the sky dome, every mesh renderer seen by the
// current camera (instanced by mesh), blob shadows and fog. Exists only when a window does.
//
// Order within a frame's render step: this service draws the world at kWorldOrder; overlays (the UI
// canvas) are services with a higher order() and draw over the finished world with the same GL
// context. The window runner presents the frame afterwards, so between frames the back buffer holds
// the last finished frame and screenshot() reads it.
#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "engine/render/RenderGrid.h"

struct SDL_Window;
union SDL_Event;

namespace mp {

class BlobShadow;
class Camera;
class Light;
class Log;
class MeshRenderer;
class RenderSettings;

class Renderer : public Service {
public:
    static constexpr int kWorldOrder = 20;
    static constexpr int kOverlayOrder = 50;  // the UI canvas draws here

    // The GL context must be current on this thread. Check ok() afterwards.
    Renderer(Log& log, SDL_Window* window, void* glContext);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool ok() const;
    // The window is about to close: frees the GL objects while the context is still current; from
    // then on render() draws nothing.
    void releaseContext();
    int order() const override { return kWorldOrder; }
    void render(Engine& engine) override;

    // The drawable size in pixels; the window runner sets it every frame.
    void setViewport(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    float aspect() const { return height_ > 0 ? float(width_) / float(height_) : 1.0f; }
    SDL_Window* window() const { return window_; }
    // The share of the drawable's width and height the 3D view is drawn at (1: full resolution).
    // Below 1 the world's image is smaller and stretched over the window; the overlays (the UI)
    // still draw at full resolution over it. Kept within kMinRenderScale..1.
    float renderScale() const { return renderScale_; }
    void setRenderScale(float scale);
    // The world is drawn into the renderer's own image (colour and depth, at the render scale) and
    // copied over the window in one pass (compositeWorld). The window itself has no depth buffer:
    // the rasteriser fills a colour-only target, with the simple shaders of the UI and the copy,
    // far faster. What draws over the world before the UI (particles, skid marks, the edge pass)
    // binds the world's image here, so it is tested against the world's depth at the world's scale.
    void bindWorldTarget() const;
    // True from the world's drawing until compositeWorld(): the frame's world is in the image.
    bool worldInImage() const { return worldInImage_; }
    int worldWidth() const { return worldInImage_ ? worldW_ : width_; }
    int worldHeight() const { return worldInImage_ ? worldH_ : height_; }
    // The world's colour image (a texture), for a pass that reads it (the edge pass).
    unsigned worldTexture() const;
    // Copies the world's image over the window, once a frame. The edge pass (FxaaPass), the last
    // over the world, calls it; without that service the renderer does it at the end of its own drawing.
    void compositeWorld();
    static constexpr float kMinRenderScale = 0.5f;
    // A factor every colour of the world is drawn times this frame (1: as lit), the effects over it
    // included. Something laid over the whole picture that only darkens it (a paused game's dim) costs
    // next to nothing folded in where the world's colours are made, where drawn afterwards it blends
    // every pixel of the window. The source is asked once a frame, before the world is drawn;
    // worldShade() is what this frame's world was given. Darkening is linear, so blending, adding and
    // fog commute with it; only what passes 1 is cut to 1 before it is darkened.
    void setWorldShadeSource(std::function<float()> source) { shadeSource_ = std::move(source); }
    float worldShade() const { return shade_; }
    // Auto: the scale follows how long frames take against their budget (the time between two
    // frames the window paces to), one step of kAutoScales at a time. frameTook() is told each
    // frame's work (everything but the wait for the next frame). A quarter second over budget drops
    // a step. Two seconds so far under budget that the frame would fit even if all of its work grew
    // with the step's pixels go up a step, so a step up is never undone by the same scene.
    static constexpr float kAutoScales[] = {1.0f, 0.75f, kMinRenderScale};
    void setAutoRenderScale(bool on) { autoScale_ = on; }
    bool autoRenderScale() const { return autoScale_; }
    void frameTook(double workMs, double budgetMs);
    void* glContext() const { return glContext_; }

    // Writes the last finished frame (world and overlays) to a PNG file. False, with a log line,
    // when no frame has been drawn yet or the file cannot be written.
    bool screenshot(const std::string& path);
    // Reads the last finished frame as RGBA rows, top row first.
    bool readPixels(std::vector<unsigned char>& rgba, int& width, int& height);

    // The window runner calls these around presenting, so screenshots know what the back buffer holds.
    bool frameReady() const { return frameReady_; }
    void framePresented() { frameReady_ = false; }

    // Finds the ground below a point (physics raycast when the app has physics); without it the
    // ground is the plane y = 0. Returns false when there is no ground below.
    std::function<bool(const glm::vec3& from, float& groundY)> groundProbe;

    // Window events for overlays that need them raw (ImGui's SDL backend); the runner forwards each.
    void addEventListener(std::function<void(const SDL_Event&)> fn) { listeners_.push_back(std::move(fn)); }
    void dispatchEvent(const SDL_Event& e) const;

    // The renderer's own lists of what it draws, fed by the components' onEnable and onDisable (the
    // ones enabled before this service existed are picked up at the first frame). A frame walks
    // these, never every component.
    void addToList(MeshRenderer& r);
    void removeFromList(MeshRenderer& r);
    void addToList(BlobShadow& s);
    void removeFromList(BlobShadow& s);
    size_t listedRenderers() const { return meshRenderers_.size(); }
    const RenderGrid& grid() const { return grid_; }
    size_t listedShadows() const { return blobShadows_.size(); }
    // Cameras, lights and render settings too, so a frame finds its camera, sun and sky without a
    // walk over every component.
    void addToList(Camera& c) { addOnce(cameras_, c); }
    void removeFromList(Camera& c) { removeIfThere(cameras_, c); }
    void addToList(Light& l) { addOnce(lights_, l); }
    void removeFromList(Light& l) { removeIfThere(lights_, l); }
    void addToList(RenderSettings& s) { addOnce(settings_, s); }
    void removeFromList(RenderSettings& s) { removeIfThere(settings_, s); }
    // The enabled camera of the highest depth, from the list. False when the list cannot tell: not
    // filled yet, or two at that depth (the first made wins then, which only a walk knows).
    bool listedCamera(Camera*& camera) const;

    struct Stats {
        int drawCalls = 0;
        int objects = 0;   // mesh renderers drawn
        int culled = 0;    // outside the view
        int shadows = 0;
        int instancesSent = 0;  // to the GL this frame; 0 when its buffer held them already
        double cpuMs = 0;     // time spent in render() on this thread
        double gatherMs = 0;  // of it: culling and batching, before any drawing call
    };
    const Stats& stats() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Log& log_;
    SDL_Window* window_;
    void* glContext_;
    int width_ = 1280, height_ = 720;
    bool frameReady_ = false;
    float renderScale_ = 1.0f;
    std::function<float()> shadeSource_;
    float shade_ = 1.0f;
    bool worldInImage_ = false;  // this frame's world is in the renderer's image, not yet on the window
    int worldW_ = 0, worldH_ = 0;
    bool autoScale_ = false;
    double workAverageMs_ = 0.0;
    int overBudgetFrames_ = 0, farUnderFrames_ = 0;  // in a row
    int settlingFrames_ = 0;  // after a change of scale, frames not counted (the image is made again)
    Stats stats_;
    std::vector<std::function<void(const SDL_Event&)>> listeners_;
    std::vector<MeshRenderer*> meshRenderers_;
    RenderGrid grid_;  // the same renderers, by where they stand
    std::vector<BlobShadow*> blobShadows_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<RenderSettings*> settings_;
    bool listsSeeded_ = false;
    void seedLists(Engine& engine);
    template <class T>
    static void listAdd(std::vector<T*>& list, T& c);
    template <class T>
    static void listRemove(std::vector<T*>& list, T& c);
    // The short lists (a camera or two, one sun): found by value.
    template <class T>
    static void addOnce(std::vector<T*>& list, T& c) {
        for (T* x : list)
            if (x == &c) return;
        list.push_back(&c);
    }
    template <class T>
    static void removeIfThere(std::vector<T*>& list, T& c) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == &c) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
};

}  // namespace mp
