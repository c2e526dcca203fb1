#include "engine/ui/UiDrawer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL_video.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stb_image.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace mp {

namespace {

constexpr float kPi = 3.14159265358979f;
// Glyphs are rasterised once at this size; text is scaled from it.
constexpr float kFontPixels = 48.0f;

bool readable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool isPng(const std::string& name) {
    return name.size() > 4 &&
           (name.compare(name.size() - 4, 4, ".png") == 0 || name.compare(name.size() - 4, 4, ".PNG") == 0);
}

// The tint of the button (or hold button) on the graphic's own object: pressed or disabled look.
glm::vec4 tintOf(const Graphic& g) {
    if (auto* s = g.gameObject().getComponent<Selectable>(); s && s->enabled()) return s->tint();
    return glm::vec4(1.0f);
}

// Distance from the centre of a box with half-extents `half` to its edge along direction d.
float toBoxEdge(glm::vec2 half, glm::vec2 d) {
    float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : FLT_MAX;
    float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : FLT_MAX;
    return std::min(tx, ty);
}

// A clockwise sweep from the top over `fill` of a turn, as a fan of triangles from the centre.
// Points reach the box's edge (or the circle of `radius` when positive); each triangle goes to `out`.
template <class Out>
void radialFan(const UiRect& r, float fill, float radius, Out&& out) {
    const glm::vec2 c = r.centre();
    const glm::vec2 half(r.w * 0.5f, r.h * 0.5f);
    const float a0 = -kPi * 0.5f;
    const float a1 = a0 + fill * 2.0f * kPi;
    std::vector<float> angles;
    const int perTurn = radius > 0.0f ? UiShapeBatch::segmentsFor(radius) : 4;
    const int steps = std::max(2, int(std::ceil(fill * float(perTurn))));
    for (int i = 0; i <= steps; ++i) angles.push_back(a0 + (a1 - a0) * float(i) / float(steps));
    if (radius <= 0.0f) {  // keep the box's corners sharp
        const float corner = std::atan2(half.y, half.x);
        for (float k : {-kPi + corner, -corner, corner, kPi - corner, kPi + corner, 2.0f * kPi - corner})
            if (k > a0 && k < a1) angles.push_back(k);
        std::sort(angles.begin(), angles.end());
    }
    auto point = [&](float a) {
        glm::vec2 d(std::cos(a), std::sin(a));
        return c + d * (radius > 0.0f ? radius : toBoxEdge(half, d));
    };
    for (size_t i = 0; i + 1 < angles.size(); ++i) out(c, point(angles[i]), point(angles[i + 1]));
}

void arrowShape(UiShapeBatch& out, const UiRect& r, const std::string& dir, glm::vec4 col) {
    // A right-pointing arrow in a unit square, turned for the other directions.
    static const glm::vec2 shape[] = {{0.0f, 0.35f}, {0.55f, 0.35f}, {0.55f, 0.1f}, {1.0f, 0.5f},
                                      {0.55f, 0.9f}, {0.55f, 0.65f}, {0.0f, 0.65f}};
    auto place = [&](glm::vec2 p) {
        glm::vec2 q = p;
        if (dir == "left") q = {1.0f - p.x, p.y};
        else if (dir == "up") q = {p.y, 1.0f - p.x};
        else if (dir == "down") q = {p.y, p.x};
        return glm::vec2(r.x + q.x * r.w, r.y + q.y * r.h);
    };
    // Head and shaft are convex on their own.
    out.triangle(place(shape[2]), place(shape[3]), place(shape[4]), col);
    out.triangle(place(shape[0]), place(shape[1]), place(shape[5]), col);
    out.triangle(place(shape[0]), place(shape[5]), place(shape[6]), col);
}

// The box an image is sure to paint opaque, or an empty one: a whole, opaque, plain or rounded
// image large enough to be drawn without blending.
UiRect opaqueCover(const Image& img, const UiRect& r, glm::vec4 color) {
    const bool whole = img.fillMethod == "none" || img.fill() >= 1.0f;
    if (!whole || UiShapeBatch::paintFor(color) != UiShapeBatch::Paint::Opaque ||
        r.w * r.h < UiShapeBatch::kOwnRunArea)
        return {};
    if (img.sprite.empty()) return r;
    if (img.sprite != "rounded") return {};
    // The larger arm of the cross a rounded box is filled with.
    const float radius = std::min({std::min(r.w, r.h) * 0.25f, r.w * 0.5f, r.h * 0.5f});
    const UiRect tall{r.x + radius, r.y, r.w - 2.0f * radius, r.h}, wide{r.x, r.y + radius, r.w, r.h - 2.0f * radius};
    return tall.w * tall.h >= wide.w * wide.h ? tall : wide;
}

// A see-through plain box as large as a screen's dim, which may leave out what is painted over later.
bool isDim(const Image& img, const UiRect& r, glm::vec4 color) {
    const bool whole = img.fillMethod == "none" || img.fill() >= 1.0f;
    return whole && img.sprite.empty() && UiShapeBatch::paintFor(color) != UiShapeBatch::Paint::Opaque &&
           r.w * r.h >= 200000.0f;
}

// A black see-through plain box over the whole window: it darkens everything under it by one
// factor, which the world can be drawn times instead (Renderer::worldShade).
bool isWorldDim(const Image& img, const UiRect& r, glm::vec4 color, glm::ivec2 screen) {
    const bool whole = img.fillMethod == "none" || img.fill() >= 1.0f;
    return whole && img.sprite.empty() && UiShapeBatch::paintFor(color) == UiShapeBatch::Paint::Darken &&
           r.x <= 0.0f && r.y <= 0.0f && r.x + r.w >= float(screen.x) && r.y + r.h >= float(screen.y);
}

// What a dim of this colour leaves of what is under it, as its drawing would (its 8-bit alpha).
float keptUnder(glm::vec4 color) { return 1.0f - float(UiShapeBatch::alphaByte(color)) / 255.0f; }

// A see-through plain or rounded image drawn whole: what is under it turns into
// alpha * its colour + (1 - alpha) * what was there.
bool isVeil(const Image& img, glm::vec4 color) {
    const bool whole = img.fillMethod == "none" || img.fill() >= 1.0f;
    return whole && (img.sprite.empty() || img.sprite == "rounded") && color.a > 0.0f && color.a < 1.0f;
}

// The box (min x, min y, max x, max y) lies inside the plain or rounded shape drawn over r; the
// shape is convex, so its four corners tell.
bool insideShape(const glm::vec4& b, const UiRect& r, bool rounded) {
    if (b.x < r.x || b.y < r.y || b.z > r.x + r.w || b.w > r.y + r.h) return false;
    if (!rounded) return true;
    const float radius = std::min({std::min(r.w, r.h) * 0.25f, r.w * 0.5f, r.h * 0.5f});
    const glm::vec2 lo(r.x + radius, r.y + radius), hi(r.x + r.w - radius, r.y + r.h - radius);
    for (const glm::vec2 p : {glm::vec2(b.x, b.y), glm::vec2(b.z, b.y), glm::vec2(b.x, b.w), glm::vec2(b.z, b.w)}) {
        const glm::vec2 d = glm::max(glm::max(lo - p, p - hi), glm::vec2(0.0f));
        if (glm::dot(d, d) > radius * radius) return false;
    }
    return true;
}

bool inside(const UiRect& in, const UiRect& out) {
    return in.w > 0.0f && in.h > 0.0f && in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w &&
           in.y + in.h <= out.y + out.h;
}

}  // namespace

bool UiDrawer::Key::operator==(const Key& o) const {
    auto tie = [](const Key& k) {
        return std::tie(k.isText, k.rect.x, k.rect.y, k.rect.w, k.rect.h, k.color.r, k.color.g, k.color.b,
                        k.color.a, k.scale, k.fill, k.fontSize, k.what, k.fillMethod, k.alignment,
                        k.preserveAspect, k.wrap, k.bold, k.cut.x, k.cut.y, k.cut.w, k.cut.h);
    };
    return tie(*this) == tie(o);
}

bool UiDrawer::Key::movedFrom(const Key& o) const {
    if (isText || o.isText || cut.w > 0.0f || o.cut.w > 0.0f || rect.w != o.rect.w || rect.h != o.rect.h) return false;
    Key k = o;
    k.rect.x = rect.x;
    k.rect.y = rect.y;
    return k == *this;
}

UiDrawer::UiDrawer(Log& log, std::string assetsDir) : log_(log), assetsDir_(std::move(assetsDir)) {}

UiDrawer::~UiDrawer() {
    // GL names belong to our context: never delete them in another one that happens to be current.
    // With no context current the calls do nothing; the context took its objects with it.
    void* current = SDL_GL_GetCurrentContext();
    if (drawing_ && (current == glContext_ || current == nullptr)) {
        for (auto& [name, s] : sprites_)
            if (s.texture) glDeleteTextures(1, &s.texture);
        if (atlas_) glDeleteTextures(1, &atlas_);
        frame_.release();
    }
    if (ctx_) ImGui::DestroyContext(ctx_);
}

bool UiDrawer::init(const std::string& fontDir) {
    glContext_ = SDL_GL_GetCurrentContext();
    ctx_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    auto load = [&](const char* file) -> ImFont* {
        const std::string path = fontDir + "/" + file;
        if (!readable(path)) {
            log_.error("UI: cannot load font " + path + "; using the built-in font");
            return nullptr;
        }
        return io.Fonts->AddFontFromFileTTF(path.c_str(), kFontPixels);
    };
    regular_ = load("DejaVuSans.ttf");
    bold_ = load("DejaVuSans-Bold.ttf");
    if (!regular_) regular_ = io.Fonts->AddFontDefault();
    if (!bold_) bold_ = regular_;
    // One byte a pixel, the glyphs' coverage, read back as white with that alpha: the same look as
    // an RGBA atlas of white in a quarter of the memory.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    if (!pixels || !frame_.init()) {
        log_.error("UI: the drawing programs or the font atlas did not start; the interface will not be drawn");
        frame_.release();
        return false;
    }
    atlas_ = UiShapeBatch::coverageTexture(w, h, pixels);
    // The glyphs' places stay; the pixels live in the texture now, and the font files (1.4 MB) are
    // needed only to build the atlas, which is never built again in this context.
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
    drawing_ = true;
    return true;
}

const UiDrawer::Sprite& UiDrawer::sprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    Sprite s;
    const std::string path = assetsDir_ + "/" + name;
    // Sprites come from the game's own folder only: no absolute paths, no climbing out of it.
    const bool inside = !name.empty() && name[0] != '/' && name.find("..") == std::string::npos;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = inside ? stbi_load(path.c_str(), &w, &h, &n, 4) : nullptr;
    if (!inside) {
        log_.error("UI: sprite '" + name + "' is not a file under " + assetsDir_);
    } else if (!pixels) {
        const char* why = stbi_failure_reason();
        log_.error("UI: cannot load sprite " + path + ": " + (why ? why : "unreadable"));
    } else {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glGenTextures(1, &s.texture);
        glBindTexture(GL_TEXTURE_2D, s.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        stbi_image_free(pixels);
        s.width = w;
        s.height = h;
        s.ok = true;
    }
    return sprites_.emplace(name, s).first->second;
}

float UiDrawer::shadeAhead(glm::ivec2 screen) {
    ahead_.clear();
    float shade = 1.0f;
    for (const WorldDim& d : worldDims_) {
        const std::shared_ptr<Component> c = d.graphic.lock();
        auto* img = componentCast<Image>(c.get());
        const bool shown = img && !img->destroyed() && img->isActiveAndEnabled();
        const glm::vec4 color = shown ? img->color * tintOf(*img) : glm::vec4(0.0f);
        if (!shown || color != d.color || !isWorldDim(*img, img->screenRect(), color, screen)) {
            ahead_.clear();
            return 1.0f;
        }
        shade *= keptUnder(color);
        ahead_.push_back({img, color});
    }
    return shade;
}

void UiDrawer::draw(const std::vector<Graphic*>& graphics, glm::ivec2 screen, float worldShade) {
    if (!drawing_) return;
    ++frameNumber_;
    rebuilt_ = moved_ = 0;
    drawn_.clear();
    // The largest box painted opaque by a graphic after each one: a dim under it need not darken
    // what will be painted over anyway (a panel over a dimmed screen).
    colors_.resize(graphics.size());
    laterCover_.assign(graphics.size(), UiRect{});
    UiRect cover;
    for (size_t i = graphics.size(); i-- > 0;) {
        colors_[i] = graphics[i]->color * tintOf(*graphics[i]);
        laterCover_[i] = cover;
        if (auto* img = componentCast<Image>(graphics[i]); img && colors_[i].a > 0.0f) {
            const UiRect c = opaqueCover(*img, graphics[i]->screenRect(), colors_[i]);
            if (c.w * c.h > cover.w * cover.h) cover = c;
        }
    }
    foldVeils(graphics);
    const float lastLift = lift_;
    foldDims(graphics, screen, worldShade);
    Key key;
    for (size_t i = 0; i < graphics.size(); ++i) {
        Graphic* g = graphics[i];
        const glm::vec4 color = colors_[i];
        if (color.a <= 0.0f) continue;
        key.color = color;
        key.rect = g->screenRect();
        key.scale = g->canvasScale();
        if (auto* img = componentCast<Image>(g)) {
            key.isText = false;
            key.what = img->sprite;
            key.fill = img->fill();
            key.fillMethod = img->fillMethod;
            key.preserveAspect = img->preserveAspect;
            key.cut = isDim(*img, key.rect, color) && inside(laterCover_[i], key.rect) ? laterCover_[i] : UiRect{};
            key.fontSize = 0.0f;
            key.alignment.clear();
            key.wrap = key.bold = false;
        } else if (auto* text = componentCast<Text>(g)) {
            if (text->text.empty()) continue;
            key.isText = true;
            key.what = text->text;
            key.fill = 0.0f;
            key.fillMethod.clear();
            key.preserveAspect = false;
            key.cut = {};
            key.fontSize = text->fontSize;
            key.alignment = text->alignment;
            key.wrap = text->wrap;
            key.bold = text->bold;
        } else {
            continue;
        }
        Cached& c = cache_[g];
        if (c.frame != 0 && !(c.key == key) && key.movedFrom(c.key)) {
            // A map's dot or a sliding panel: the same triangles, somewhere else.
            const glm::vec2 d(key.rect.x - c.key.rect.x, key.rect.y - c.key.rect.y);
            c.key.rect = key.rect;
            c.piece.translate(d);
            c.bounds += glm::vec4(d, d);
            ++moved_;
        } else if (c.frame == 0 || !(c.key == key)) {
            c.key = key;
            c.piece.clear();
            c.piece.ownRuns(key.rect.w * key.rect.h >= UiShapeBatch::kOwnRunArea);
            build(*g, key, c.piece);
            c.bounds = c.piece.bounds();
            ++rebuilt_;
        }
        c.frame = frameNumber_;
        if (!c.piece.empty()) drawn_.push_back(&c);
    }
    // Graphics not drawn this frame (hidden, gone) give their place back.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = it->second.frame == frameNumber_ ? std::next(it) : cache_.erase(it);
    const bool assembled = rebuilt_ > 0 || moved_ > 0 || drawn_ != lastDrawn_ || lift_ != lastLift;
    if (assembled) assemble(screen);
    lastDrawn_.swap(drawn_);
    drawn_.clear();
    // Over a world darkened for a panel (a paused game, a finished mission) the UI stands still for
    // seconds: a frame like the last (the same runs, the same vertices) is laid over from the picture
    // kept of it, the first such frame keeping it. Elsewhere a still frame is a brief lull, not worth
    // a window-sized picture held in memory.
    const bool changed = frame_.upload() || assembled;
    if (folded_.empty()) frame_.releaseKept();
    else if (changed) frame_.dropKept();
    drewKept_ = !changed && !folded_.empty() && (frame_.kept(screen) || frame_.keep(screen));
    if (drewKept_) frame_.drawKept();
    else frame_.draw(screen);
}

void UiDrawer::foldVeils(const std::vector<Graphic*>& graphics) {
    // A see-through box laid exactly over an opaque one of the same shape (a locked tile's shade)
    // blends every pixel under it with one colour: the same as drawing the opaque box, and all that
    // lies on it, in colours already blended with the veil's, and the veil not at all. Its pixels
    // are then written once instead of twice. Only what surely lies inside the veil may be between:
    // flat shapes and text (white glyphs, so their colour carries the blend), never a picture.
    for (size_t j = graphics.size(); j-- > 0;) {
        auto* veil = componentCast<Image>(graphics[j]);
        if (!veil || !isVeil(*veil, colors_[j])) continue;
        const UiRect& o = veil->screenRect();
        const bool rounded = veil->sprite == "rounded";
        size_t base = j;
        for (size_t i = j; i-- > 0;) {
            const glm::vec4 c = colors_[i];
            if (c.a <= 0.0f) continue;
            Graphic* g = graphics[i];
            const UiRect& r = g->screenRect();
            if (auto* img = componentCast<Image>(g)) {
                if (isPng(img->sprite)) break;
                const bool whole = img->fillMethod == "none" || img->fill() >= 1.0f;
                if (whole && c.a >= 1.0f && img->sprite == veil->sprite && r.x == o.x && r.y == o.y &&
                    r.w == o.w && r.h == o.h) {
                    base = i;
                    break;
                }
                if (!insideShape({r.x, r.y, r.x + r.w, r.y + r.h}, o, rounded)) break;
            } else if (componentCast<Text>(g)) {
                // Where its glyphs went last frame, if it is drawn as it was then (bar its colour).
                auto it = cache_.find(g);
                const auto* text = static_cast<const Text*>(g);
                if (it == cache_.end() || !it->second.key.isText || it->second.key.what != text->text ||
                    it->second.key.rect.x != r.x || it->second.key.rect.y != r.y || it->second.key.rect.w != r.w ||
                    it->second.key.rect.h != r.h || it->second.key.fontSize != text->fontSize ||
                    it->second.key.scale != g->canvasScale() || it->second.key.alignment != text->alignment ||
                    it->second.key.wrap != text->wrap || it->second.key.bold != text->bold ||
                    !insideShape(it->second.bounds, o, rounded))
                    break;
            } else {
                break;
            }
        }
        if (base == j) continue;
        const glm::vec3 veilColor(colors_[j]);
        const float a = colors_[j].a;
        for (size_t i = base; i < j; ++i)
            if (colors_[i].a > 0.0f) colors_[i] = glm::vec4(veilColor * a + glm::vec3(colors_[i]) * (1.0f - a), colors_[i].a);
        colors_[j].a = 0.0f;  // drawn into the colours under it
    }
}

void UiDrawer::foldDims(const std::vector<Graphic*>& graphics, glm::ivec2 screen, float worldShade) {
    lift_ = 1.0f;
    dims_.clear();
    folded_.clear();
    worldDims_.clear();
    for (size_t i = 0; i < graphics.size(); ++i) {
        auto* img = componentCast<Image>(graphics[i]);
        if (img && colors_[i].a > 0.0f && isWorldDim(*img, img->screenRect(), colors_[i], screen)) {
            dims_.push_back(i);
            worldDims_.push_back({img->weak_from_this(), colors_[i]});
        }
    }
    if (worldShade >= 1.0f) return;  // the world is as lit: the dims are drawn
    // The world was drawn darker for the dims shadeAhead() found: each must still be here, as it was;
    // if one is not (nothing the frame's updates do hides it unseen), the world is brightened back and
    // every dim drawn.
    float shade = 1.0f;
    for (const auto& dim : ahead_) {  // a pair, not a structured binding: clang 14 cannot capture those
        auto it = std::find_if(dims_.begin(), dims_.end(),
                               [&](size_t i) { return graphics[i] == dim.first && colors_[i] == dim.second; });
        if (it == dims_.end()) break;
        folded_.push_back(*it);
        shade *= keptUnder(dim.second);
    }
    if (folded_.size() != ahead_.size() || shade != worldShade) {
        folded_.clear();
        lift_ = 1.0f / std::max(worldShade, 1e-3f);
        return;
    }
    std::sort(folded_.begin(), folded_.end());
    // From the top down: each graphic in its colour times what the folded dims over it leave.
    float over = 1.0f;
    for (size_t i = graphics.size(); i-- > 0;) {
        if (std::binary_search(folded_.begin(), folded_.end(), i)) {
            over *= keptUnder(colors_[i]);
            colors_[i].a = 0.0f;  // drawn into the world
        } else if (colors_[i].a > 0.0f) {
            colors_[i] = glm::vec4(glm::vec3(colors_[i]) * over, colors_[i].a);
        }
    }
}

void UiDrawer::assemble(glm::ivec2 screen) {
    // Each run joins the latest group that paints alike, as long as nothing in the groups after
    // that one overlaps it: what it moves in front of never shares a pixel with it, so the picture
    // is the painter's order's, drawn with a few calls instead of one for every change of paint
    // between shapes and their labels.
    auto overlaps = [](const glm::vec4& a, const glm::vec4& b) {
        return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
    };
    groups_.clear();
    for (const Cached* c : drawn_)
        for (const UiShapeBatch::Run& run : c->piece.runs()) {
            int target = -1;
            for (int i = static_cast<int>(groups_.size()) - 1; i >= 0; --i) {
                const Group& g = groups_[size_t(i)];
                if (g.paint == run.paint && g.texture == run.texture) target = i;
                if (std::any_of(g.boxes.begin(), g.boxes.end(), [&](const glm::vec4& b) { return overlaps(b, c->bounds); }))
                    break;
            }
            if (target < 0) {
                groups_.push_back({run.paint, run.texture, {}, {}});
                target = static_cast<int>(groups_.size()) - 1;
            }
            Group& g = groups_[size_t(target)];
            g.parts.push_back({&c->piece, &run});
            g.boxes.push_back(c->bounds);
        }
    frame_.clear();
    if (lift_ > 1.0f) frame_.brighten({0.0f, 0.0f}, glm::vec2(screen), lift_);
    for (const Group& g : groups_)
        for (const auto& [piece, run] : g.parts) frame_.append(*piece, *run);
}

void UiDrawer::build(const Graphic& g, const Key& key, UiShapeBatch& out) {
    if (key.isText) drawText(out, static_cast<const Text&>(g), key.rect, key.color);
    else drawImage(out, static_cast<const Image&>(g), key.rect, key.color, key.cut);
}

void UiDrawer::drawImage(UiShapeBatch& out, const Image& img, const UiRect& rect, glm::vec4 color, const UiRect& cut) {
    const float fill = img.fill();
    const bool radial = img.fillMethod == "radial";
    const bool horizontal = img.fillMethod == "horizontal";
    if ((radial || horizontal) && fill <= 0.0f) return;
    UiRect r = rect;
    const std::string& name = img.sprite;
    const Sprite* tex = isPng(name) ? &sprite(name) : nullptr;
    if (tex && tex->ok && img.preserveAspect && tex->width > 0 && tex->height > 0) {
        const float aspect = float(tex->width) / float(tex->height);
        const float w = std::min(r.w, r.h * aspect), h = w / aspect;
        r = {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
    }
    if (!(tex && tex->ok)) {
        if (cut.w > 0.0f) {
            // Round the box painted over later: above, below, left and right of it.
            out.rect(r.min(), {r.x + r.w, cut.y}, color);
            out.rect({r.x, cut.y + cut.h}, r.max(), color);
            out.rect({r.x, cut.y}, {cut.x, cut.y + cut.h}, color);
            out.rect({cut.x + cut.w, cut.y}, {r.x + r.w, cut.y + cut.h}, color);
            return;
        }
        drawShape(out, name, r, fill, radial, horizontal, color);
        return;
    }
    if (horizontal) out.clipRight(r.x + r.w * fill);
    if (radial && fill < 1.0f) {
        // UVs follow position over the sprite's rectangle.
        auto uv = [&](glm::vec2 p) {
            return glm::vec2((p.x - r.x) / std::max(r.w, 1e-3f), (p.y - r.y) / std::max(r.h, 1e-3f));
        };
        radialFan(r, fill, 0.0f, [&](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
            const glm::vec2 p[3] = {a, b, c}, t[3] = {uv(a), uv(b), uv(c)};
            out.texturedTriangle(p, t, color, tex->texture);
        });
    } else {
        out.texturedQuad(r.min(), r.max(), {0.0f, 0.0f}, {1.0f, 1.0f}, color, tex->texture);
    }
    out.clipRight(1e30f);
}

void UiDrawer::drawShape(UiShapeBatch& out, const std::string& name, const UiRect& r, float fill, bool radial,
                         bool horizontal, glm::vec4 color) {
    const bool known = name.empty() || isPng(name) || name == "rounded" || name == "ring" || name == "circle" ||
                       name.rfind("arrow", 0) == 0;
    if (!known && unknownShapes_.insert(name).second)
        log_.error("UI: unknown sprite '" + name + "' (a .png under assets/, or rounded, circle, ring, arrow); "
                   "drawing a plain rectangle");
    const float side = std::min(r.w, r.h);
    const bool partial = radial && fill < 1.0f;
    const glm::vec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h), c = r.centre();
    if (horizontal) out.clipRight(r.x + r.w * fill);
    auto tri = [&](glm::vec2 p, glm::vec2 q, glm::vec2 s) { out.triangle(p, q, s, color); };
    if (name == "ring") {
        const float thickness = std::max(1.0f, side * 0.12f);
        const float radius = side * 0.5f - thickness * 0.5f;
        const float a0 = -kPi * 0.5f;
        out.arc(c, radius, thickness, a0, a0 + (partial ? fill : 1.0f) * 2.0f * kPi, color);
    } else if (name == "circle") {
        if (partial) radialFan(r, fill, side * 0.5f, tri);
        else out.circle(c, side * 0.5f, color);
    } else if (name.rfind("arrow", 0) == 0) {
        const std::string dir = name.size() > 6 ? name.substr(6) : "right";  // "arrow-left"
        arrowShape(out, r, dir, color);
    } else if (partial) {
        radialFan(r, fill, 0.0f, tri);
    } else if (name == "rounded") {
        out.roundedRect(a, b, side * 0.25f, color);
    } else {
        out.rect(a, b, color);
    }
    out.clipRight(1e30f);
}

void UiDrawer::drawText(UiShapeBatch& out, const Text& text, const UiRect& r, glm::vec4 color) {
    if (text.text.empty()) return;
    ImFont* font = text.bold ? bold_ : regular_;
    const float size = std::max(1.0f, text.fontSize * text.canvasScale());
    const float scale = size / font->FontSize;
    // Break into lines first so each line can be aligned on its own.
    std::vector<std::pair<const char*, const char*>> lines;
    const char* s = text.text.c_str();
    const char* end = s + text.text.size();
    while (s < end) {
        const char* eol = std::find(s, end, '\n');
        const char* p = s;
        while (p < eol) {
            const char* brk = eol;
            if (text.wrap && r.w > 0.0f) {
                brk = font->CalcWordWrapPositionA(scale, p, eol, r.w);
                // A word wider than the box: one character at least, never half of one.
                if (brk == p) {
                    brk = p + 1;
                    while (brk < eol && (static_cast<unsigned char>(*brk) & 0xC0) == 0x80) ++brk;
                }
            }
            lines.emplace_back(p, brk);
            p = brk;
            while (p < eol && *p == ' ') ++p;
        }
        if (eol == s) lines.emplace_back(s, s);
        s = eol < end ? eol + 1 : end;
    }
    const float lineH = size * 1.15f;
    const float total = lineH * float(lines.size());
    // The alignment is text to read: once per draw, not once per line.
    const int hAlign = text.horizontalAlign(), vAlign = text.verticalAlign();
    float y = r.y;
    if (vAlign == 0) y = r.y + (r.h - total) * 0.5f;
    else if (vAlign > 0) y = r.y + r.h - total;
    for (auto& [b, e] : lines) {
        const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, b, e).x;
        float x = r.x;
        if (hAlign == 0) x = r.x + (r.w - w) * 0.5f;
        else if (hAlign > 0) x = r.x + r.w - w;
        // Each glyph's quad from the atlas, placed from a whole-pixel start.
        float gx = std::floor(std::round(x));
        const float gy = std::floor(std::round(y));
        for (const char* c = b; c < e;) {
            unsigned int ch = static_cast<unsigned char>(*c);
            if (ch < 0x80) {
                ++c;
            } else {
                c += ImTextCharFromUtf8(&ch, c, e);
                if (ch == 0) break;
            }
            if (ch == '\r') continue;
            const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(ch));
            if (!glyph) continue;
            if (glyph->Visible)
                out.texturedQuad({gx + glyph->X0 * scale, gy + glyph->Y0 * scale},
                                 {gx + glyph->X1 * scale, gy + glyph->Y1 * scale}, {glyph->U0, glyph->V0},
                                 {glyph->U1, glyph->V1}, color, atlas_);
            gx += glyph->AdvanceX * scale;
        }
        y += lineH;
    }
}

}  // namespace mp
