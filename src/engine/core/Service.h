#pragma once
// A part of the engine that lives beside the objects: physics, rendering, input, audio, the store.
// The engine calls these hooks at fixed points of its frame (see Engine::frame).
namespace mp {

class Engine;

class Service {
public:
    virtual ~Service() = default;
    virtual void beginFrame(Engine&) {}            // first in the frame: input
    virtual void fixedStep(Engine&, float) {}      // after fixedUpdate: the physics step and its callbacks
    // Once a frame after its fixed steps (even when there were none): `alpha` in [0, 1) is how far
    // game time has gone into the next step, for smoothing what moves at the fixed rate.
    virtual void afterFixedSteps(Engine&, float /*alpha*/) {}
    virtual void render(Engine&) {}                // after lateUpdate
    virtual void endFrame(Engine&) {}              // after the frame's removals
    virtual void sceneWillUnload(Engine&) {}       // before a scene's objects are destroyed
    virtual void sceneDidLoad(Engine&) {}          // after a new scene's objects exist
    virtual void applicationQuit(Engine&) {}       // after every component heard onApplicationQuit
    // Services run their hooks in ascending order, then in the order they were added.
    virtual int order() const { return 0; }
};

}  // namespace mp
