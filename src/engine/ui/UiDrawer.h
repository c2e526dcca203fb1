#pragma once
// Draws laid-out graphics: text (the DejaVu fonts) and sprites loaded from PNG files into textures
// with ImGui draw lists and its OpenGL 3 backend; generated shapes (rectangles, rounded boxes,
// circles, rings, arrows) and their radial or horizontal fills through UiShapeBatch, the cheap path
// of flat, untextured triangles, unblended where opaque.
// Needs the GL context current for its whole life.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace mp {

class Graphic;
class Image;
class Text;
class Log;
class UiShapeBatch;
struct UiRect;

class UiDrawer {
public:
    UiDrawer(Log& log, std::string assetsDir);
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    // False (logged) when the fonts or the GL backend cannot start.
    bool init(const std::string& fontDir);
    void draw(const std::vector<Graphic*>& graphics, glm::ivec2 screen);

private:
    struct Sprite {
        unsigned texture = 0;
        int width = 0, height = 0;
        bool ok = false;
    };
    const Sprite& sprite(const std::string& name);
    void drawImage(ImDrawList& dl, const Image& img, const UiRect& r, glm::vec4 color);
    void drawShape(ImDrawList& dl, const std::string& name, const UiRect& r, float fill, bool radial,
                   bool horizontal, glm::vec4 color);
    void drawText(ImDrawList& dl, const Text& text, const UiRect& r, glm::vec4 color);

    Log& log_;
    std::string assetsDir_;
    ImGuiContext* ctx_ = nullptr;
    void* glContext_ = nullptr;  // the GL context the textures and buffers belong to
    ImFont* regular_ = nullptr;
    ImFont* bold_ = nullptr;
    bool backend_ = false;
    std::map<std::string, Sprite> sprites_;
    std::set<std::string> unknownShapes_;
    std::unique_ptr<UiShapeBatch> shapes_;  // null when its program would not build
};

}  // namespace mp
