/*
 * Lays out the canvases, routes the pointer and hands the graphics to the drawer. Each layout
 * walks the object tree from the outermost canvases and rebuilds order_ back to front; hit tests
 * read that list from its end, so the topmost graphic wins. beginFrame lays out and then handles
 * the pointer, keeping the pressed element until release, and render lays out again before
 * drawing. The LaidOut calls use the last layout, so one must have run since the scene changed.
 * pressButton finds a button by its bound operation and taps it through Input.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawer.h"

namespace mp {

namespace {
// Why a button is not on screen, for a script's message: the outermost object above it that is
// switched off (a closed panel), its own component switched off, or no canvas to draw it.
std::string whyHidden(const Button& b) {
    const GameObject* off = nullptr;
    // Climbs to the root without stopping, so each inactive ancestor replaces the one below it and
    // the outermost remains.
    for (const Transform* t = &b.gameObject().transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) off = &t->gameObject();
    if (off) return " (" + off->transform().path() + " is inactive)";
    if (!b.enabled()) return " (the Button is disabled)";
    return " (no canvas above it)";
}
}  // namespace

namespace {

Selectable* selectableFor(Graphic& g) {
    // A disabled Selectable is passed over and the climb goes on, but a non-interactable one is
    // returned, so it can block the tap.
    for (GameObject* go = &g.gameObject(); go; go = go->parentObject())
        if (auto* s = go->getComponent<Selectable>(); s && s->enabled()) return s;
    return nullptr;
}

}  // namespace

const UISystem::Parts& UISystem::partsOf(GameObject& go) {
    // Only the first visit since parts_ was cleared scans the components. An object with no rects
    // or graphics keeps an empty entry, so it isn't scanned again either.
    auto [it, fresh] = parts_.try_emplace(&go);
    if (fresh)
        for (const auto& c : go.components()) {
            if (auto* rt = componentCast<RectTransform>(c.get())) it->second.rects.push_back(rt);
            if (auto* g = componentCast<Graphic>(c.get())) it->second.graphics.push_back(g);
        }
    return it->second;
}

// Places one object, then its children inside the resulting rectangle. Graphics are appended
// before the children's, which puts children on top. The caller has already checked that the
// object is active.
void UISystem::visit(GameObject& go, const UiRect& parentRect, float scale, bool isRoot, std::vector<Graphic*>& out) {
    UiRect r = parentRect;
    const Parts& parts = partsOf(go);
    for (RectTransform* rt : parts.rects)
        if (!rt->destroyed()) {
            // A root canvas fills the window whatever its own RectTransform says. Elsewhere the
            // first RectTransform not destroyed decides, and without one the parent's rectangle is
            // kept.
            if (!isRoot) r = rt->place(parentRect, scale);
            rt->screenRect_ = r;
            break;
        }
    for (Graphic* g : parts.graphics)
        if (!g->destroyed() && g->enabled()) {
            g->rect_ = r;
            g->scale_ = scale;
            out.push_back(g);
        }
    for (auto& child : go.transform().children())
        if (child->activeSelf() && !child->destroyed()) visit(*child, r, scale, false, out);
}

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

void UISystem::setScreenSize(int width, int height) { screen_ = {std::max(1, width), std::max(1, height)}; }

void UISystem::layout(Engine& engine) {
    order_.clear();
    // The cached raw pointers hold only while no component comes or goes, so they are dropped
    // before the walk can use them.
    if (partsVersion_ != engine.componentsVersion()) {
        parts_.clear();
        partsVersion_ = engine.componentsVersion();
    }
    if (!scanned_) {
        scanned_ = true;
        // Canvases that have already announced themselves are not listed twice, since addCanvas
        // skips duplicates.
        for (Canvas* c : engine.findObjectsOfType<Canvas>(true)) addCanvas(*c);
    }
    std::vector<Canvas*> roots;
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [](const std::weak_ptr<Component>& w) {
                                       auto c = w.lock();
                                       return !c || c->destroyed();
                                   }),
                    canvases_.end());
    for (auto& w : canvases_) {
        // The cast holds because addCanvas is the only place that fills canvases_.
        auto* c = static_cast<Canvas*>(w.lock().get());
        if (!c || !c->isActiveAndEnabled()) continue;
        // A canvas beneath another is reached by the outer one's walk and uses its scale; starting
        // a walk there too would list its graphics twice.
        GameObject* parent = c->gameObject().parentObject();
        if (!parent || !parent->getComponentInParent<Canvas>()) roots.push_back(c);
    }
    // Stable, so canvases with equal sortingOrder keep the order they were added in and don't swap
    // between frames.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const UiRect window{0.0f, 0.0f, float(screen_.x), float(screen_.y)};
    for (Canvas* c : roots) {
        c->scale_ = c->scaleFor(window.w, window.h);
        c->rect_ = window;
        visit(c->gameObject(), window, c->scale_, true, order_);
    }
}

Graphic* UISystem::hitTest(Engine& engine, glm::vec2 point) {
    layout(engine);
    return hitTestLaidOut(point);
}

Selectable* UISystem::tapTarget(Engine& engine, glm::vec2 point) {
    layout(engine);
    return tapTargetLaidOut(point);
}

Graphic* UISystem::hitTestLaidOut(glm::vec2 point) const {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Graphic* g = *it;
        const UiRect& r = g->screenRect();
        // The search stops at the first graphic that catches the tap, even if no Selectable
        // belongs to it.
        if (g->raycastTarget && r.w > 0.0f && r.h > 0.0f && r.contains(point)) return g;
    }
    return nullptr;
}

Selectable* UISystem::tapTargetLaidOut(glm::vec2 point) const {
    Graphic* g = hitTestLaidOut(point);
    Selectable* s = g ? selectableFor(*g) : nullptr;
    return s && s->interactable ? s : nullptr;
}

void UISystem::beginFrame(Engine& engine) { handlePointer(engine); }

void UISystem::handlePointer(Engine& engine) {
    Input* input = engine.service<Input>();
    // Without Input there is no pointer to route, but the rectangles are still brought up to date.
    if (!input) {
        layout(engine);
        return;
    }
    layout(engine);
    const glm::vec2 p = input->mousePosition();
    pointerOverUI_ = hitTestLaidOut(p) != nullptr;
    // Press is handled before release, so a tap whose two events arrive in the same frame still
    // completes.
    if (input->getMouseButtonDown(0)) {
        if (Selectable* s = tapTargetLaidOut(p)) {
            // A weak handle, so an element destroyed before the release is simply not found.
            pressedTarget_ = s->weak_from_this();
            s->pointerDown();
        }
    }
    if (input->getMouseButtonUp(0)) {
        auto pressed = pressedTarget_.lock();
        // Cleared before pointerUp, which may run a button's actions; the locked pointer keeps the
        // element alive during the call.
        pressedTarget_.reset();
        if (auto* s = dynamic_cast<Selectable*>(pressed.get()); s && !s->destroyed())
            s->pointerUp(tapTargetLaidOut(p) == s);
    }
}

void UISystem::render(Engine& engine) {
    if (!drawer_) return;
    const auto start = std::chrono::steady_clock::now();
    layout(engine);  // updates may have shown or hidden panels since the frame began
    const Renderer* renderer = engine.service<Renderer>();
    // Without a renderer the shade is 1, the same value the shade source gives when there is no
    // drawer.
    drawer_->draw(order_, screen_, renderer ? renderer->worldShade() : 1.0f);
    drawCpuMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Forgets the press, so a release after the scene change reaches no element of the old scene.
void UISystem::sceneWillUnload(Engine&) { pressedTarget_.reset(); }

void UISystem::applicationQuit(Engine&) { shutdownDrawing(); }

void UISystem::addCanvas(Canvas& canvas) {
    for (auto& w : canvases_)
        if (w.lock().get() == &canvas) return;
    canvases_.push_back(canvas.weak_from_this());
}

bool UISystem::initDrawing(Engine& engine, const std::string& assetsDir, const std::string& fontDir) {
    auto drawer = std::make_unique<UiDrawer>(engine.log(), assetsDir);
    if (!drawer->init(fontDir)) return false;
    // Stored only once init has succeeded; a failed start leaves drawer_ as it was.
    drawer_ = std::move(drawer);
    // The world is drawn before the UI lays itself out: it asks, once this frame's updates are done,
    // whether the last frame's full-screen dims are still shown, and is drawn darker by them if so.
    if (auto* renderer = engine.service<Renderer>())
        renderer->setWorldShadeSource([this, alive = std::weak_ptr<int>(alive_)] {
            // alive is tested first because the lambda holds a plain this: after the service is
            // gone, neither drawer_ nor screen_ may be read.
            return !alive.expired() && drawer_ ? drawer_->shadeAhead(screen_) : 1.0f;
        });
    return true;
}

void UISystem::shutdownDrawing() { drawer_.reset(); }

UISystem::DrawStats UISystem::drawStats() const {
    DrawStats s;
    if (!drawer_) return s;
    s.graphics = drawer_->drawn();
    s.rebuilt = drawer_->rebuilt();
    s.moved = drawer_->moved();
    s.triangles = static_cast<int>(drawer_->frame().vertices().size() / 3);
    s.kept = drawer_->drewKept();
    // A kept picture is laid over in one call, whatever number of runs the frame holds.
    s.drawCalls = s.kept ? 1 : static_cast<int>(drawer_->frame().runs().size());
    s.cpuMs = drawCpuMs_;
    return s;
}

// --- pressButton ------------------------------------------------------------------------------

namespace {

// True if at least one onClick binding passes every filter. A null arg or on leaves that filter
// out.
bool boundTo(const Button& b, const std::string& type, const std::string& op, const std::string* arg,
             const GameObject* on) {
    for (const ActionBinding& a : b.onClick) {
        if (!a.op || a.op->name != op) continue;
        Component* target = a.target.getBase();
        if (on && (!target || &target->gameObject() != on)) continue;
        // Either the operation's own type name or a type the target's component counts as will do.
        const bool typeMatches = a.op->typeName == type || (target && target->componentType() && target->componentType()->isA(type));
        if (!typeMatches) continue;
        if (!arg) return true;
        // The wanted text is parsed as the operation's argument type, then both values are
        // compared as text. An argument that doesn't parse matches nothing.
        auto parsed = parseArg(a.op->arg, *arg);
        if (parsed && valueToText(*parsed) == valueToText(a.arg)) return true;
    }
    return false;
}

// Where a tap on the button should land: its own graphic, else its rect.
bool buttonRect(const Button& b, UiRect& out) {
    // The first enabled graphic gives the area; the RectTransform serves only when there is none.
    for (Graphic* g : b.gameObject().getComponents<Graphic>()) {
        if (g->enabled()) {
            out = g->screenRect();
            return true;
        }
    }
    if (auto* rt = b.gameObject().getComponent<RectTransform>()) {
        out = rt->screenRect();
        return true;
    }
    return false;
}

}  // namespace

// Gathers the buttons with a matching binding, orders them by how reachable they are and taps the
// first that passes all checks. If none does, whyNot gets the first candidate's failure.
bool pressButton(Engine& engine, const std::string& type, const std::string& op, const std::string* arg,
                 std::string& whyNot, const GameObject* on) {
    const std::string what = type + (on ? "@" + on->transform().path() : "") + "." + op + (arg ? " " + *arg : "");
    UISystem* ui = engine.service<UISystem>();
    Input* input = engine.service<Input>();
    if (!ui || !input) {
        whyNot = "no user interface or input is running";
        return false;
    }
    // Brings rectangles and draw order up to date; the checks below read them without another
    // layout.
    ui->layout(engine);
    std::vector<Button*> bound;
    for (Button* b : engine.findObjectsOfType<Button>(true))
        if (boundTo(*b, type, op, arg, on)) bound.push_back(b);
    if (bound.empty()) {
        whyNot = "no button is bound to " + what;
        return false;
    }
    // Visible, interactable candidates first, so the message names the most telling failure.
    std::stable_sort(bound.begin(), bound.end(), [](Button* a, Button* b) {
        // 0 is shown and interactable, 1 shown but not interactable, 2 hidden.
        auto rank = [](Button* x) { return x->isActiveAndEnabled() ? (x->interactable ? 0 : 1) : 2; };
        return rank(a) < rank(b);
    });
    const glm::vec2 screen(ui->screenSize());
    std::string firstFailure;
    for (Button* b : bound) {
        const std::string name = "the button " + b->gameObject().transform().path() + " bound to " + what;
        std::string failure;
        UiRect r;
        if (!b->isActiveAndEnabled() || !b->gameObject().getComponentInParent<Canvas>()) {
            failure = name + " is not shown" + whyHidden(*b);
        } else if (!b->interactable) {
            failure = name + " is not interactable";
        } else if (!buttonRect(*b, r) || r.w <= 0.0f || r.h <= 0.0f) {
            failure = name + " has no area to tap";
        } else {
            const glm::vec2 c = r.centre();
            // Only the centre counts: a button 100 wide at x = -60 has its centre at -10 and is
            // off screen, though 40 pixels still show.
            if (c.x < 0.0f || c.y < 0.0f || c.x > screen.x || c.y > screen.y) {
                failure = name + " is off screen";
            } else {
                Graphic* hit = ui->hitTestLaidOut(c);
                // Resolves the hit as a real tap would, so a child graphic that catches it still
                // counts as the button.
                if (hit && selectableFor(*hit) == b) {
                    // The position goes in before the press, since pointer handling tests the
                    // place Input reports.
                    input->mouseMove(c, glm::vec2(0.0f));
                    input->mouseButtonEvent(0, true);
                    input->mouseButtonEvent(0, false);
                    return true;
                }
                failure = hit ? name + " is covered by " + hit->gameObject().transform().path()
                              : name + " has nothing that catches taps";
            }
        }
        if (firstFailure.empty()) firstFailure = failure;
    }
    whyNot = firstFailure;
    return false;
}

}  // namespace mp
