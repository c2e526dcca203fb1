/*
 * Draws one banner on its own overlay canvas and keeps it in step with the network's answers.
 * LoadAd passes the request to the network object, and the answer comes back through
 * contentArrived. The first good answer builds the canvas; later ones just rewrite the label with
 * the new load count. Whether the banner is seen is worked out from the loaded, hidden and
 * destroyed flags together, and is pushed to the canvas root after content arrives and after Show
 * or Hide.
 */
#include "sdk/ads_primary/BannerView.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "sdk/ads_primary/OverlayUi.h"
#include "sdk/ads_primary/PrimaryAds.h"

namespace mp {

namespace {
// Anchors are fractions of the parent with y = 1 at the top, so TopLeft is (0, 1). The same point
// becomes the pivot, which keeps the banner flush with the screen edge it is pinned to.
glm::vec2 anchorOf(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return {0.5f, 1.0f};
        case AdPosition::Bottom: return {0.5f, 0.0f};
        case AdPosition::TopLeft: return {0.0f, 1.0f};
        case AdPosition::TopRight: return {1.0f, 1.0f};
        case AdPosition::BottomLeft: return {0.0f, 0.0f};
        case AdPosition::BottomRight: return {1.0f, 0.0f};
        case AdPosition::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0.0f};
}
}  // namespace

BannerView::BannerView(PrimaryAds& sdk, std::string unitId, AdSize size, AdPosition position)
    : PrimaryAdObject(sdk, size == AdSize::MediumRectangle() ? "Medium rectangle" : "Banner", std::move(unitId)),
      size_(size),
      position_(position) {}

BannerView::~BannerView() {
    // The view's drawing belongs to the engine; it goes with the view unless the engine went first.
    if (GameObject* go = overlay_.get()) go->engine().destroy(*go);
}

glm::ivec2 BannerView::drawnSize() const {
    if (size_.kind == AdSize::Kind::Standard) return {size_.width, size_.height};
    // A smart banner spans the layout's width; the canvas lays out on a 1280 x 720 reference.
    glm::ivec2 screen{1280, 720};
    // Without a UI system the reference size stands in for the screen.
    if (auto* ui = sdk_->engine().service<UISystem>()) screen = ui->screenSize();
    const Canvas probe;  // the overlay canvas's defaults
    const float scale = probe.scaleFor(float(screen.x), float(screen.y));
    // Pixels divided by the canvas scale give layout units: at a scale of 1.5, 1920 pixels are
    // 1280 units. Adding 0.5 before the cast rounds to the nearest unit.
    return {static_cast<int>(screen.x / scale + 0.5f), AdSize::smartHeightFor(static_cast<int>(screen.y / scale + 0.5f))};
}

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    sdk_->requestBannerContent(*this);
}

void BannerView::contentArrived(const AdError* error) {
    // An answer may still be on its way when the banner is destroyed; it is dropped without
    // raising an event.
    if (destroyed_) return;
    if (error) {
        // A failed refresh leaves loaded_ and the drawing as they were, so earlier content stays
        // up.
        if (OnBannerAdLoadFailed) OnBannerAdLoadFailed(*error);
        return;
    }
    loaded_ = true;
    // Counted before build, because the label prints this number.
    ++loads_;
    build();
    applyVisibility();
    if (OnBannerAdLoaded) OnBannerAdLoaded();
}

// Creates the objects once, then calls itself so that the first branch fills in the label. Later
// calls go straight to that branch.
void BannerView::build() {
    if (overlay_.get()) {
        if (label_) label_->text = "Test Ad · " + kind_ + " · content " + std::to_string(loads_);
        return;
    }
    Engine& engine = sdk_->engine();
    GameObject& root = overlay::canvas(engine, kind_ + " (" + unitId_ + ")", kBannerCanvasOrder);
    const glm::ivec2 s = drawnSize();
    const glm::vec2 anchor = anchorOf(position_);
    OverlayRect rect = OverlayRect::pinned(anchor, glm::vec2(s));
    if (size_.kind == AdSize::Kind::Smart) {  // the whole width, whatever the window does later
        rect.anchorMin.x = 0.0f;
        rect.anchorMax.x = 1.0f;
        // With the anchors at 0 and 1, size.x is added to the parent's width, so 0 means exactly
        // that width.
        rect.size.x = 0.0f;
    }
    GameObject& box = overlay::box(engine, root, "Ad", rect, glm::vec4(0.98f, 0.85f, 0.25f, 1.0f));
    const bool big = s.y >= 100;
    // A size of -6 on a stretched rect leaves 3 units free on each side, so the yellow box shows
    // as a border: 320 x 50 gets a 314 x 44 frame.
    overlay::box(engine, box, "Frame", OverlayRect{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-6, -6}},
                 glm::vec4(0.12f, 0.12f, 0.16f, 1.0f));
    label_ = &overlay::text(engine, box, "Label", OverlayRect::fill(), "", big ? 26.0f : 16.0f,
                            glm::vec4(1.0f, 0.9f, 0.3f, 1.0f), true);
    overlay::text(engine, box, "Size",
                  OverlayRect{{0, 0}, {1, big ? 0.3f : 0.45f}, {0.5f, 0.0f}, {0, 2}, {0, 0}},
                  std::to_string(s.x) + " x " + std::to_string(s.y), big ? 20.0f : 11.0f, glm::vec4(0.85f));
    // Must be set before the call below, which would otherwise build a second canvas.
    overlay_ = &root;
    build();
}

bool BannerView::visible() const { return loaded_ && !hidden_ && !destroyed_; }

void BannerView::applyVisibility() {
    if (GameObject* go = overlay_.get()) go->setActive(visible());
}

void BannerView::Show() {
    hidden_ = false;
    applyVisibility();
}

// Before the first content there is no overlay to switch, so the flag is just remembered until
// contentArrived applies it.
void BannerView::Hide() {
    hidden_ = true;
    applyVisibility();
}

void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (GameObject* go = overlay_.get()) sdk_->engine().destroy(*go);
    overlay_ = ObjectRef();
    // The label was part of the tree just destroyed, so the plain pointer must not be kept.
    label_ = nullptr;
}

std::string BannerView::state() const {
    if (destroyed_) return "destroyed";
    if (!loaded_) return "loading";
    return std::string(hidden_ ? "hidden" : "showing") + " (" + std::to_string(loads_) + " loads)";
}

}  // namespace mp
