#include "game/gameplay/HudVisibility.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/gameplay/GamePlayManager.h"

namespace mp {

void HudVisibility::bind(TypeBuilder<HudVisibility>& t) {
    t.field("gpm", &HudVisibility::gpm, true);
    t.field("keepShown", &HudVisibility::keepShown);
    t.field("carOnly", &HudVisibility::carOnly);
}

namespace {
bool listed(const std::vector<ObjectRef>& list, const GameObject* go) {
    return std::any_of(list.begin(), list.end(), [&](const ObjectRef& r) { return r.get() == go; });
}
bool under(const Camera* cam, const GameObject* root) {
    if (!cam || !root) return false;
    for (const Transform* t = &cam->transform(); t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}
}  // namespace

void HudVisibility::hide(GameObject& part, bool hidden) {
    if (!hidden && hiddenAt_.empty()) return;  // nothing of this component's to show again
    Found& f = found_[&part];
    if (f.epoch != engine().activityEpoch() || f.components != engine().componentsVersion()) {
        std::vector<Graphic*> graphics;
        std::vector<Selectable*> selectables;
        part.getComponentsInChildren<Graphic>(graphics, true);
        part.getComponentsInChildren<Selectable>(selectables, true);
        f.all.assign(graphics.begin(), graphics.end());
        f.all.insert(f.all.end(), selectables.begin(), selectables.end());
        f.epoch = engine().activityEpoch();
        f.components = engine().componentsVersion();
    }
    for (Component* c : f.all) {
        if (c->destroyed()) continue;  // destroyed since it was found, this frame
        if (hidden) {
            if (!c->enabled()) continue;
            c->setEnabled(false);
            // Once each: a component that turns its own graphic back on (the mini-map's dots) is
            // hidden again, not remembered again, frame after frame.
            if (hiddenAt_.insert(c).second) hidden_.push_back(c->weak_from_this());
            continue;
        }
        // Searched only for what this component hid (by address first, then for certain by its weak
        // reference: an address may have been reused): a search per component every frame was most
        // of a headless frame.
        if (!hiddenAt_.count(c)) continue;
        auto mine = std::find_if(hidden_.begin(), hidden_.end(), [&](const std::weak_ptr<Component>& w) { return w.lock().get() == c; });
        hiddenAt_.erase(c);
        if (mine != hidden_.end()) {
            c->setEnabled(true);
            hidden_.erase(mine);
        }
    }
}

void HudVisibility::lateUpdate() {
    GamePlayManager* m = gpm.get();
    if (!m) return;
    const Camera* cam = Camera::current(engine());
    cutScene_ = cam && !under(cam, m->mainCam.get()) && !under(cam, m->roboCam.get());
    // On foot while the robot is out and the car is not. Not read from isRoboActive: levels 9 and 10
    // leave the flag as the run left it (false on a fresh run) and play with the car.
    const GameObject* robot = m->robot.get();
    const GameObject* car = m->player.get();
    const bool onFoot = robot && robot->activeInHierarchy() && !(car && car->activeInHierarchy());
    const Transform& canvas = transform();
    for (int i = 0; i < canvas.childCount(); ++i) {
        GameObject& part = canvas.child(i).gameObject();
        bool hidden = cutScene_ && !listed(keepShown, &part);
        if (listed(carOnly, &part)) hidden = hidden || onFoot;
        hide(part, hidden);
    }
}

void HudVisibility::onDisable() {
    for (auto& w : hidden_)
        if (auto c = w.lock(); c && !c->destroyed()) c->setEnabled(true);
    hidden_.clear();
    hiddenAt_.clear();
}

}  // namespace mp
