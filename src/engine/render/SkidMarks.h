#pragma once
// Dark tyre marks left on the road behind skidding wheels. Each wheel lays a trail of flat segments
// that join edge to edge; a mark stays for `hold` seconds, then fades out over `fade`. All marks
// live in one ring of kCapacity segments (the budget: when it is full the oldest mark gives way) and
// are drawn in one batch after the opaque world and before the particles.
//
// Like the particles, nothing is laid or stepped where nothing is drawn (headless runs).
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Service.h"

namespace mp {

class QuadStream;

class Engine;

class SkidMarks : public Service {
public:
    static constexpr int kCapacity = 1024;       // segments: about 250 m of two trails
    static constexpr int kOrder = 25;            // after the world (20), before the particles (30)
    static constexpr float kSegmentLength = 0.25f;  // m of trail a segment covers
    static constexpr float kBreakLength = 3.0f;     // m: a point farther from the last starts a new trail

    float hold = 8.0f;  // s a mark stays at full strength
    float fade = 4.0f;  // s it then takes to go

    SkidMarks();
    ~SkidMarks() override;

    // Marks are only made where they are drawn: false in headless runs.
    bool active(const Engine& engine) const;
    // Continues the trail of (`owner`, `wheel`) to `point` on the road, `width` m wide and
    // `strength` (0..1) dark; the first point of a trail only starts it. Only where marks are drawn.
    void lay(Engine& engine, const void* owner, int wheel, const glm::vec3& point, float width, float strength = 1.0f);
    // The same without the check, for tests and benchmarks.
    void lay(const void* owner, int wheel, const glm::vec3& point, float width, float strength = 1.0f);
    // The wheel stopped skidding: its next point starts a new trail.
    void lift(const void* owner, int wheel);

    void step(float dt);
    int segments() const { return count_; }
    int trails() const { return static_cast<int>(trails_.size()); }
    // How dark the newest segment is now (0..1), or 0 with none: what a test reads of the fading.
    float newestStrength() const;
    // Builds the quads of every mark into the vertex array; returns quads.
    int buildQuads();

    int order() const override { return kOrder; }
    void render(Engine& engine) override;
    void sceneWillUnload(Engine&) override { clear(); }
    void applicationQuit(Engine&) override;
    void clear();

    struct Stats {
        int quads = 0;
        double cpuMs = 0.0;
    };
    const Stats& stats() const { return stats_; }

private:
    struct Segment {
        glm::vec3 corner[4];  // last left, last right, new right, new left
        float strength, age;
    };
    struct Trail {
        glm::vec3 point, left, right;
    };
    struct Vertex {
        glm::vec3 position;
        float across;  // -1 at one edge, 1 at the other: the soft rim
        float alpha;
    };
    void releaseGpu();
    float strengthOf(const Segment& s) const;

    std::vector<Segment> ring_;
    int head_ = 0;   // where the next segment goes
    int count_ = 0;  // live segments, the newest just before head_
    std::map<std::pair<const void*, int>, Trail> trails_;
    std::vector<Vertex> vertices_;
    std::unique_ptr<QuadStream> gpu_;  // made at the first frame with something to draw
    Stats stats_;
};

}  // namespace mp
