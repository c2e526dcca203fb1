#pragma once
// Everything the user interface draws in a frame, as one list of triangles in painter's order:
// flat shapes (rectangles, rounded boxes, circles, rings, arrows, radial and horizontal fills) and
// textured quads (text glyphs from the font atlas, sprites). A software rasteriser pays for each
// pixel (under llvmpipe about 1 ns to write one opaque, 1.6 to darken one, 2.3 to blend one and
// 5 more to read a texture for it), for each triangle's edges, and for each draw call (about
// 30 us, as much as blending 20,000 pixels), so:
//   - consecutive triangles that paint alike form one run, drawn with one call;
//   - shapes are never textured, and small ones are all blended, so that whatever their opacity
//     they share one run;
//   - large shapes keep the cheap ways to write pixels: opaque ones without blending, see-through
//     black ones (a dim) only darkening what is under them;
//   - shapes are cut into few, large triangles, with no anti-aliased fringe.
// The geometry part needs no GL (a batch can be filled and read in a test); init(), upload() and
// draw() need the context. upload() sends the vertices only when they differ from the last ones.
//
// Each way of writing pixels is a program the rasteriser builds the first time it is used (20 to
// 45 ms each on llvmpipe), so a fresh context's first frame would wait for four of them. Until the
// three flat paints are built, every run is drawn the textured, blended way (flat shapes over a
// white texel: the same pixels), and each frame after the first builds one more of them with a
// draw that covers no pixel. The first frame pays for one program, the next three for one each.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace mp {

class UiShapeBatch {
public:
    // How a run's pixels are written.
    enum class Paint : std::uint8_t {
        Opaque,    // flat colour, no blending
        Blended,   // flat colour over what is there
        Darken,    // black at some opacity: what is there times (1 - alpha)
        Textured,  // colour times a texture (glyphs, sprites), blended
        Brighten,  // what is there times (1 + colour): puts back a world drawn darker than wanted
    };
    struct Vertex {
        float x, y, u, v;
        std::uint32_t rgba;
        bool operator==(const Vertex&) const = default;
    };
    struct Run {
        std::uint32_t first, count;  // vertices
        Paint paint;
        unsigned texture;  // Textured only
    };

    UiShapeBatch() = default;
    ~UiShapeBatch();
    UiShapeBatch(const UiShapeBatch&) = delete;
    UiShapeBatch& operator=(const UiShapeBatch&) = delete;

    // GL side. False when a program cannot be built.
    bool init();
    // Frees the GL objects; the context they belong to must be current.
    void release();
    // A texture of one byte a pixel read back as white with that alpha (the font atlas, and the white
    // texel flat shapes are drawn over); the bound texture and the unpack alignment are left as found.
    static unsigned coverageTexture(int width, int height, const unsigned char* coverage);
    bool ok() const { return flatProgram_ != 0 && texturedProgram_ != 0; }
    // Sends the vertices if they changed since the last upload; true when it sent them.
    bool upload();
    // Draws every run over the bound framebuffer, covering `screen` pixels, and puts back the GL
    // state it changed.
    void draw(glm::ivec2 screen);
    // Whether the flat paints are all built, so runs are drawn each their own way.
    bool warm() const { return warmed_ == kAllFlat; }

    // A still UI (the same triangles frame after frame: a paused game's panel) is drawn once into a
    // picture of its own, see-through where nothing is painted and with its colours times their
    // cover, and from then on laid over the window in one pass of rectangles round what is painted.
    // llvmpipe lays such a picture over in its fast 8-bit path, for less than drawing it again costs.
    // keep() draws the runs into the picture (false when the driver refuses it); drawKept() lays it
    // over the bound framebuffer; dropKept() forgets it (the triangles changed).
    // The picture is as large as the window (4 bytes a pixel): held only while it serves.
    bool keep(glm::ivec2 screen);
    void drawKept();
    void dropKept() { keptValid_ = false; }
    void releaseKept();  // and frees its picture
    bool kept(glm::ivec2 screen) const { return keptValid_ && keptSize_ == screen; }

    // Geometry. Shapes in screen pixels, origin top-left; colours sRGB with straight alpha.
    void clear();
    // Shapes drawn after ownRuns(false) are all Blended, opaque and dark ones too (the same pixels,
    // one run with their neighbours); with true (the default) opaque and dark ones keep their
    // cheaper paint. Worth it from about this many pixels.
    void ownRuns(bool on) { ownRuns_ = on; }
    static constexpr float kOwnRunArea = 24000.0f;
    void triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color);
    void rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
    void roundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color);
    void circle(glm::vec2 centre, float radius, glm::vec4 color);
    // A convex outline, filled with few large triangles (never a fan of slivers from one point).
    void convex(const std::vector<glm::vec2>& outline, glm::vec4 color);
    // A band between radius - thickness / 2 and radius + thickness / 2, from angle a0 to a1
    // (radians, clockwise on screen from +x).
    void arc(glm::vec2 centre, float radius, float thickness, float a0, float a1, glm::vec4 color);
    // Textured: a quad with its texture rectangle, and single triangles with their own coordinates.
    void texturedQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
                      unsigned texture);
    void texturedTriangle(const glm::vec2 p[3], const glm::vec2 uv[3], glm::vec4 color, unsigned texture);
    // What is under the box made `factor` (above 1) times brighter, in as many passes as it takes,
    // each at most doubling it.
    void brighten(glm::vec2 min, glm::vec2 max, float factor);
    // Triangles after this are cut at x = maxX (a horizontal fill); infinity lifts it.
    void clipRight(float maxX) { clipX_ = maxX; }
    // Appends another batch's triangles (all, or one run of them) after these, joining runs where
    // they paint alike.
    void append(const UiShapeBatch& other);
    void append(const UiShapeBatch& other, const Run& run);

    // Moves every triangle by d pixels (a shape whose rectangle moved and nothing else).
    void translate(glm::vec2 d);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Run>& runs() const { return runs_; }
    bool empty() const { return vertices_.empty(); }
    // The smallest box round every vertex (empty when there are none).
    glm::vec4 bounds() const;

    // Points on a circle of this radius: enough that no edge strays more than half a pixel inside it.
    static int segmentsFor(float radius);
    static Paint paintFor(glm::vec4 color);
    // The alpha a colour is drawn with, in the 8 bits it is sent in.
    static unsigned alphaByte(glm::vec4 color);

private:
    static void layOutVertices();  // the Vertex layout on the bound vertex array and buffer
    void emit(const Vertex* v, int n, Paint paint, unsigned texture);
    void add(Paint paint, unsigned texture, std::uint32_t count);
    void warmNextPaint();

    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    float clipX_ = 1e30f;
    bool ownRuns_ = true;

    // GL objects and what was last sent.
    unsigned flatProgram_ = 0, texturedProgram_ = 0, vao_ = 0, vbo_ = 0;
    // The warm-up's white texel and its draw that covers no pixel; which flat paints are built.
    unsigned white_ = 0, warmVao_ = 0, warmVbo_ = 0;
    static constexpr unsigned kAllFlat = 7;  // a bit for each of Opaque, Blended, Darken
    unsigned warmed_ = 0;
    bool drewOnce_ = false;
    int flatScale_ = -1, texturedScale_ = -1, sampler_ = -1;
    std::vector<Vertex> uploaded_;
    size_t capacity_ = 0;
    // The kept picture: its texture and framebuffer, the program and rectangles that lay it over.
    unsigned keptTexture_ = 0, keptFbo_ = 0, keptProgram_ = 0, keptVao_ = 0, keptVbo_ = 0;
    int keptScale_ = -1, keptSampler_ = -1;
    glm::ivec2 keptSize_{0, 0};
    bool keptValid_ = false, keptFailed_ = false;
    int keptVertices_ = 0;
};

}  // namespace mp
