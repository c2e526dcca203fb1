#pragma once
// Draws laid-out graphics through one UiShapeBatch a frame: generated shapes (rectangles, rounded
// boxes, circles, rings, arrows) and their radial or horizontal fills as flat triangles, text as
// quads from one atlas of the DejaVu fonts (built with ImGui's font baker), and sprites loaded from
// PNG files into textures. Each graphic's triangles are kept from one frame to the next and made
// again only when what decides them changed (its rectangle, colour, tint, sprite, fill or text);
// runs that paint alike are gathered where nothing between them overlaps, so a frame takes a few
// draw calls; the frame's vertices go to the GL only when they differ from the last frame's.
// Needs the GL context current for its whole life.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/UiRect.h"
#include "engine/ui/UiShapeBatch.h"

struct ImFont;
struct ImGuiContext;

namespace mp {

class Component;
class Graphic;
class Image;
class Text;
class Log;

class UiDrawer {
public:
    UiDrawer(Log& log, std::string assetsDir);
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    // False (logged) when the fonts or the GL programs cannot start.
    bool init(const std::string& fontDir);
    // `worldShade`: what the world under the UI was drawn times this frame (Renderer::worldShade).
    // When it is the shade of the frame's full-screen dims (black see-through boxes over the whole
    // window), they are taken as drawn into the world: not drawn, and what the UI paints under them
    // is painted in colours darkened the same way. Straight-alpha blending commutes with scaling
    // both colours, so the picture is the dims' own within a level of rounding, with none of their
    // window-wide blending.
    void draw(const std::vector<Graphic*>& graphics, glm::ivec2 screen, float worldShade = 1.0f);
    // The shade the next frame's world should be drawn with: the last frame's full-screen dims, if
    // each is still there (alive, shown, the same colour), else 1. Asked before the world is drawn,
    // after the frame's updates, so a dim that just appeared is drawn by the UI for one frame, and
    // one just hidden never darkens the world.
    float shadeAhead(glm::ivec2 screen);

    // The last frame: its batch, the graphics drawn in it, how many of them had to be made again,
    // and how many only moved (their kept triangles shifted, not made again).
    const UiShapeBatch& frame() const { return frame_; }
    int drawn() const { return static_cast<int>(cache_.size()); }
    int rebuilt() const { return rebuilt_; }
    int moved() const { return moved_; }
    // The last frame was laid over from the kept picture of the one before (UiShapeBatch::keep).
    bool drewKept() const { return drewKept_; }

private:
    struct Sprite {
        unsigned texture = 0;
        int width = 0, height = 0;
        bool ok = false;
    };
    // Everything a graphic's triangles follow from.
    struct Key {
        bool isText = false;
        UiRect rect;
        glm::vec4 color{0.0f};
        float scale = 0.0f, fill = 0.0f, fontSize = 0.0f;
        std::string what, fillMethod, alignment;  // sprite or text
        bool preserveAspect = false, wrap = false, bold = false;
        UiRect cut;  // a dim's hole, where a later graphic paints opaque
        bool operator==(const Key& o) const;
        // Equal but for where the rectangle is: a shape (never text, whose glyphs snap to whole
        // pixels from where the line starts) of the same size, colour and everything else.
        bool movedFrom(const Key& o) const;
    };
    struct Cached {
        Key key;
        UiShapeBatch piece;
        glm::vec4 bounds{0.0f};  // of the piece's vertices: min x, min y, max x, max y
        std::uint64_t frame = 0;
    };
    // Runs that paint alike, drawn together, and the boxes of the graphics they came from.
    // A full-screen dim seen in the last frame, by a handle that reads null once it is destroyed.
    struct WorldDim {
        std::weak_ptr<Component> graphic;
        glm::vec4 color;
    };
    struct Group {
        UiShapeBatch::Paint paint;
        unsigned texture;
        std::vector<std::pair<const UiShapeBatch*, const UiShapeBatch::Run*>> parts;
        std::vector<glm::vec4> boxes;
    };
    void assemble(glm::ivec2 screen);
    void foldVeils(const std::vector<Graphic*>& graphics);
    void foldDims(const std::vector<Graphic*>& graphics, glm::ivec2 screen, float worldShade);
    const Sprite& sprite(const std::string& name);
    void build(const Graphic& g, const Key& key, UiShapeBatch& out);
    void drawImage(UiShapeBatch& out, const Image& img, const UiRect& r, glm::vec4 color, const UiRect& cut);
    void drawShape(UiShapeBatch& out, const std::string& name, const UiRect& r, float fill, bool radial,
                   bool horizontal, glm::vec4 color);
    void drawText(UiShapeBatch& out, const Text& text, const UiRect& r, glm::vec4 color);

    Log& log_;
    std::string assetsDir_;
    ImGuiContext* ctx_ = nullptr;  // owns the font atlas
    void* glContext_ = nullptr;    // the GL context the textures and buffers belong to
    ImFont* regular_ = nullptr;
    ImFont* bold_ = nullptr;
    unsigned atlas_ = 0;  // the fonts' texture
    std::map<std::string, Sprite> sprites_;
    std::set<std::string> unknownShapes_;
    UiShapeBatch frame_;
    bool drawing_ = false;
    std::unordered_map<const Graphic*, Cached> cache_;  // the pointer is a name only, never followed
    std::vector<const Cached*> drawn_, lastDrawn_;  // this frame's and the last one's, in order
    std::vector<Group> groups_;
    std::vector<glm::vec4> colors_;   // this frame's, tint included
    std::vector<UiRect> laterCover_;  // for each graphic, the largest opaque box drawn after it
    std::vector<WorldDim> worldDims_;  // the last frame's full-screen dims, in drawing order
    std::vector<std::pair<const Component*, glm::vec4>> ahead_;  // what shadeAhead() found, for this frame
    std::vector<size_t> dims_, folded_;  // this frame's full-screen dims, and those drawn into the world
    float lift_ = 1.0f;  // this frame's world is darker than its UI expects by this factor's inverse
    std::uint64_t frameNumber_ = 0;
    int rebuilt_ = 0, moved_ = 0;
    bool drewKept_ = false;
};

}  // namespace mp
