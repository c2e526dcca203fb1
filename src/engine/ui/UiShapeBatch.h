#pragma once
// The user interface's cheap path for plain shapes (rectangles, rounded boxes, circles, rings,
// arrows, radial and horizontal fills): untextured triangles of one flat colour each, no
// anti-aliased fringes, and no blending where a shape is opaque. A software rasteriser fills such
// pixels at a fraction of the cost of ImGui's textured, blended path. Text and sprites still go
// through ImGui; the shapes keep their place among them through ImGui draw callbacks, so the
// painter's order of the graphics holds.
//
// Each frame: begin(), shapes added while the ImGui draw list is built (each shape placed with
// place()), upload() before ImGui draws, and the callbacks draw the runs. Needs the GL context.
#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <vector>

struct ImDrawCmd;
struct ImDrawList;

namespace mp {

class UiShapeBatch {
public:
    UiShapeBatch() = default;
    ~UiShapeBatch();
    UiShapeBatch(const UiShapeBatch&) = delete;
    UiShapeBatch& operator=(const UiShapeBatch&) = delete;

    // False when the program cannot be built (the caller then draws the shapes through ImGui).
    bool init();
    // Frees the GL objects; the context they belong to must be current.
    void release();
    bool ok() const { return program_ != 0; }

    void begin(glm::ivec2 screen);
    // Shapes in screen pixels, origin top-left. Colours are sRGB with straight alpha.
    void triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color);
    void rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
    void roundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color);
    void circle(glm::vec2 centre, float radius, glm::vec4 color);
    // A band between radius - thickness / 2 and radius + thickness / 2, from angle a0 to a1
    // (radians, clockwise on screen from +x).
    void arc(glm::vec2 centre, float radius, float thickness, float a0, float a1, glm::vec4 color);
    // Triangles after this are cut at x = maxX (a horizontal fill); infinity lifts it.
    void clipRight(float maxX) { clipX_ = maxX; }
    // Ends the shape just added: it joins the run before it when nothing else was drawn in between
    // and it blends alike, otherwise a new run starts here in the draw list.
    void place(ImDrawList& list);
    // Something else (text, a sprite) was added to the draw list: the next shape starts a run.
    void interrupted() { open_ = nullptr; }
    void upload();

    // Points on a circle of this radius: enough that no edge strays more than a third of a pixel.
    static int segmentsFor(float radius);

    struct Run {
        UiShapeBatch* batch;
        std::uint32_t first, count;
        bool blended;
    };
    int runs() const { return static_cast<int>(runs_.size()); }

private:
    struct Vertex {
        float x, y;
        std::uint32_t rgba;
    };
    void emit(glm::vec2 a, glm::vec2 b, glm::vec2 c, std::uint32_t rgba);
    void draw(const Run& run) const;
    static void callback(const ImDrawList* list, const ImDrawCmd* cmd);

    unsigned program_ = 0, vao_ = 0, vbo_ = 0;
    int screenUniform_ = -1;
    size_t capacity_ = 0;
    glm::ivec2 screen_{1, 1};
    std::vector<Vertex> vertices_;
    std::deque<Run> runs_;  // the callbacks hold pointers into it
    Run* open_ = nullptr;
    std::uint32_t shapeStart_ = 0;
    bool shapeBlended_ = false;
    float clipX_;
};

}  // namespace mp
