/*
 * Owns the object tree and drives it through frames, scene loads and shutdown. Components enter
 * through registerComponent, and refresh then brings awake, onEnable and onDisable in line with
 * their activity and queues start for the next frame. Destruction has two stages: hooks run and
 * flags are set at once, while endOfFrame later drops the pointers and frees the memory. That
 * delay is what lets the raw component pointers in the work lists stay valid during a frame.
 * Generation counters tell the caches for tags, types and services when to search again.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <typeinfo>
#include <utility>

#include "engine/core/Guard.h"

namespace mp {

namespace {
// Runs one callback; whatever it throws is logged with the component's type and the hook's name.
// A null component names a hook that belongs to no component (a quit handler).
template <class F>
void call(Log& log, Component* c, const char* what, F&& f) {
    std::string error = guardCall(f);
    if (error.empty()) return;
    log.error((c ? c->typeName() + "." : std::string()) + what + " failed: " + error);
}
}  // namespace

Engine::Engine(const ComponentTypes& types) : types_(types) {}

Engine::~Engine() {
    // Routine frames go first, because their locals may still refer to components that the steps
    // below free.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // The copy holds every root while onDisable and onDestroy run, even if a hook changes roots_.
    auto roots = roots_;
    for (auto& go : roots) markDestroyed(*go);
    live_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    fixedUpdaters_.clear();
    ++liveGeneration_;
    pendingStart_.clear();
    roots_.clear();
    destroyedObjects_.clear();
    ++servicesAdded_;  // a service asking for another while they go finds only those still there
    services_.clear();
}

void Engine::guarded(Component* c, const char* what, const std::function<void()>& fn) { call(log_, c, what, fn); }

// A service may call game code (an SDK's callbacks on the main thread): what it throws is logged
// and the frame goes on with the next service.
template <class F>
void Engine::serviceHook(Service& s, const char* hook, F&& f) {
    std::string error = guardCall(f);
    if (!error.empty()) log_.error(std::string("service ") + typeid(s).name() + "." + hook + " failed: " + error);
}

// Each service type keeps its number in a function-local static, which may be first set on any
// thread, hence the atomic counter.
size_t Engine::nextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Engine::addServiceImpl(std::unique_ptr<Service> s, const std::type_info&) {
    services_.push_back(std::move(s));
    // Makes every cached service answer stale, including a null kept for a type that had not been
    // added yet.
    ++servicesAdded_;
    // The stable sort keeps services of equal order() in the sequence they were added, so their
    // hooks run in that sequence too.
    std::stable_sort(services_.begin(), services_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

// --- objects ---------------------------------------------------------------------------------

GameObject& Engine::createObject(const std::string& name, GameObject* parent) {
    auto go = std::make_shared<GameObject>(*this, name);
    GameObject& ref = *go;
    treeChanged();  // a new object is found by tag from now on
    // A destroyed parent is treated as no parent: its subtree is about to be freed, so the new
    // object becomes a root instead.
    if (parent && !parent->destroyed()) {
        ref.transform_.parent_ = &parent->transform();
        parent->transform().children_.push_back(std::move(go));
    } else {
        roots_.push_back(std::move(go));
    }
    return ref;
}

void Engine::registerComponent(Component& c) {
    live_.push_back(&c);
    if (c.hooks_ & Component::kUpdate) updaters_.push_back(&c);
    if (c.hooks_ & Component::kLateUpdate) lateUpdaters_.push_back(&c);
    if (c.hooks_ & Component::kFixedUpdate) fixedUpdaters_.push_back(&c);
    // The lists and the generation are up to date before refresh, so an awake that searches by
    // type already finds this component.
    ++liveGeneration_;
    refresh(c);
}

// Compares what the component was last told with what should hold now and runs only the hooks that
// differ. The awoken_ and enabledNotified_ flags are set before their callbacks, so a nested
// refresh does not run the same hook twice. Repeated calls with nothing changed do nothing.
void Engine::refresh(Component& c) {
    if (batchDepth_ > 0) {
        batch_.push_back(&c);
        return;
    }
    if (c.destroyed_) return;
    if (!c.awoken_ && c.owner_->activeInHierarchy()) {
        c.awoken_ = true;
        call(log_, &c, "awake", [&] { c.awake(); });
    }
    // Worked out after awake, which may have disabled or destroyed this component or switched its
    // object off.
    bool want = !c.destroyed_ && c.enabled_ && c.owner_->activeInHierarchy();
    if (want && !c.enabledNotified_) {
        c.enabledNotified_ = true;
        call(log_, &c, "onEnable", [&] { c.onEnable(); });
        // Switching off and on again before the next frame queues it twice; the started_ check in
        // frame still lets start run once.
        if (!c.started_) pendingStart_.push_back(&c);
    } else if (!want && c.enabledNotified_) {
        c.enabledNotified_ = false;
        call(log_, &c, "onDisable", [&] { c.onDisable(); });
    }
}

void Engine::refreshTree(GameObject& go) {
    // Raising the epoch makes routines begun before the deactivation stale, so they stay stopped
    // even if the object is active again before runRoutines looks.
    if (!go.activeInHierarchy())
        for (auto& c : go.components_) ++c->routineEpoch_;
    // The copied lists share ownership, so hooks may add, remove or reparent while this walk goes
    // on.
    auto comps = go.components_;
    for (auto& c : comps) refresh(*c);
    auto children = go.transform_.children_;
    for (auto& ch : children) refreshTree(*ch);
}

void Engine::beginBatch() { ++batchDepth_; }

void Engine::endBatch() {
    // Only the outermost close runs the batch, and a close without an open batch is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    std::vector<Component*> batch;
    // Swapped out first, so a callback that opens a batch of its own fills a fresh list rather
    // than the one being walked.
    batch.swap(batch_);
    // Every awake first, so that onEnable may rely on the whole batch being awake.
    for (Component* c : batch) {
        if (!c->destroyed_ && !c->awoken_ && c->owner_->activeInHierarchy()) {
            c->awoken_ = true;
            call(log_, c, "awake", [&] { c->awake(); });
        }
    }
    // With the depth back at zero, refresh now acts at once. A component queued more than once is
    // harmless, since its flags already match.
    for (Component* c : batch) refresh(*c);
}

void Engine::markDestroyed(GameObject& go) {
    if (go.destroyed_) return;
    // Activity is read before any flag changes, because the walk below marks each object destroyed
    // before its hooks run.
    markDestroyedTree(go, go.activeInHierarchy());
}

void Engine::markDestroyedTree(GameObject& go, bool wasActive) {
    if (go.destroyed_) return;
    go.destroyed_ = true;
    treeChanged();
    auto comps = go.components_;
    for (auto& c : comps) {
        if (c->destroyed_) continue;
        // A component whose object was already inactive gets no onDisable here, only onDestroy if
        // it ever woke.
        if (c->enabledNotified_ && wasActive) {
            c->enabledNotified_ = false;
            call(log_, c.get(), "onDisable", [&] { c->onDisable(); });
        }
        if (c->awoken_) call(log_, c.get(), "onDestroy", [&] { c->onDestroy(); });
        c->destroyed_ = true;
        // dead_ marks it for removal in endOfFrame; until then the pointer in live_ remains valid.
        c->dead_ = true;
    }
    auto children = go.transform_.children_;
    // Activity is handed down rather than asked again: a child was active only if its parent was
    // and its own activeSelf_ is set.
    for (auto& ch : children) markDestroyedTree(*ch, wasActive && ch->activeSelf_);
    componentsDied_ = true;
}

void Engine::destroy(GameObject& go) {
    if (go.destroyed_) return;
    markDestroyed(go);
    // Only the top of the subtree is queued, as its children are owned through it. The shared
    // pointer keeps the object alive until endOfFrame detaches it.
    destroyedObjects_.push_back(go.shared_from_this());
}

void Engine::destroy(Component& c) {
    if (c.destroyed_) return;
    if (c.enabledNotified_) {
        c.enabledNotified_ = false;
        call(log_, &c, "onDisable", [&] { c.onDisable(); });
    }
    if (c.awoken_) call(log_, &c, "onDestroy", [&] { c.onDestroy(); });
    c.destroyed_ = true;
    c.dead_ = true;
    componentsDied_ = true;
}

void Engine::dontDestroyOnLoad(GameObject& go) {
    // A scene load checks survives_ on roots alone, so a child has to become a root before the
    // flag can protect it.
    if (go.transform_.parent_) go.transform_.setParent(nullptr, true);
    go.survives_ = true;
}

std::vector<std::shared_ptr<GameObject>>& Engine::siblingList(GameObject& go) {
    return go.transform_.parent_ ? go.transform_.parent_->children_ : roots_;
}

// Erasing drops the list's owning pointer, so the caller must hold another one if it still needs
// the object.
void Engine::detachFromParentList(GameObject& go) {
    auto& list = siblingList(go);
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &go; });
    if (it != list.end()) list.erase(it);
}

// --- finding -----------------------------------------------------------------------------------

namespace {
// Every live object of the tree in order, inactive ones and their children too.
template <class F>
void walkLive(const std::vector<std::shared_ptr<GameObject>>& list, F& f) {
    for (auto& go : list) {
        if (go->destroyed()) continue;
        f(*go);
        walkLive(go->transform().children(), f);
    }
}
}  // namespace

const std::vector<GameObject*>& Engine::withTag(const std::string& tag) const {
    // Searched by a few components every frame. Lights that flash turn objects on and off many times a
    // second, but the tree and its tags change rarely: the walk over the whole tree is kept until the
    // tree changes, and only its finds are asked whether they are active.
    TagFound& entry = byTag_[tag];
    // New entries start at 0 while the engine's epochs start at 1, so a tag asked for the first
    // time is always searched. The returned reference is to the cache itself, and a later search
    // for the same tag may refill it.
    if (entry.epoch == activityEpoch_) return entry.objects;
    if (entry.tree != treeEpoch_) {
        entry.tagged.clear();
        auto f = [&](GameObject& go) {
            if (go.tag == tag) entry.tagged.push_back(&go);
        };
        walkLive(roots_, f);
        entry.tree = treeEpoch_;
    }
    entry.objects.clear();
    for (GameObject* go : entry.tagged)
        if (go->activeInHierarchy()) entry.objects.push_back(go);
    entry.epoch = activityEpoch_;
    return entry.objects;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    const auto& found = withTag(tag);
    return found.empty() ? nullptr : found.front();
}

// Returns a copy, so callers can switch objects on or off while looping without disturbing their
// list.
std::vector<GameObject*> Engine::findGameObjectsWithTag(const std::string& tag) const { return withTag(tag); }

GameObject* Engine::findByPath(const std::string& path) const {
    std::string p = path;
    if (!p.empty() && p[0] == '/') p.erase(0, 1);
    size_t slash = p.find('/');
    std::string head = p.substr(0, slash);
    // "/Root/Child" splits into head "Root" and rest "Child". If one root of that name lacks the
    // child, later roots of the same name are still tried.
    for (auto& go : roots_) {
        if (go->destroyed() || go->name != head) continue;
        if (slash == std::string::npos) return go.get();
        if (Transform* t = go->transform().find(p.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

std::vector<Component*> Engine::findComponentsByTypeName(const std::string& typeName, bool includeInactive) const {
    std::vector<Component*> out;
    for (Component* c : live_)
        if (!c->destroyed_ && c->componentType() && c->componentType()->isA(typeName) &&
            (includeInactive || c->isActiveAndEnabled()))
            out.push_back(c);
    return out;
}

// --- scheduling and routines -------------------------------------------------------------------

bool Engine::invoke(Component& target, const std::string& operation, float seconds) {
    return schedule_.invoke(log_, target, operation, seconds, time_.time);
}

void Engine::startRoutine(Component& owner, Routine routine) {
    // From here the raw handle is this function's to look after: it is either destroyed or kept in
    // routines_.
    Routine::Handle h = routine.release();
    if (!h) return;
    if (owner.destroyed_ || !owner.owner_->activeInHierarchy()) {
        log_.error("startRoutine: " + owner.typeName() + " on inactive object '" + owner.owner_->name +
                   "' cannot run a routine");
        h.destroy();
        return;
    }
    RunningRoutine r{owner.weak_from_this(), owner.routineEpoch_, h, 0.0, 0};
    if (resumeRoutine(r)) routines_.push_back(r);
}

// Runs the routine to its next wait or its end and records when it may go on. On false the handle
// has been destroyed and cleared, so the caller must not keep it.
bool Engine::resumeRoutine(RunningRoutine& r) {
    auto& promise = r.handle.promise();
    // Cleared before resuming, so a suspension that sets no wait of its own means "next frame"
    // instead of repeating the last wait.
    promise.wait = Routine::promise_type::Wait::None;
    r.handle.resume();
    if (promise.error) {
        // Rethrowing inside guardCall turns the stored exception into its message.
        log_.error("routine failed: " + guardCall([&] { std::rethrow_exception(promise.error); }));
        promise.error = nullptr;
    }
    if (r.handle.done()) {
        r.handle.destroy();
        r.handle = {};
        return false;
    }
    using W = Routine::promise_type::Wait;
    // Remembering the frame keeps even a zero-second wait from resuming again within the same
    // frame.
    r.frame = time_.frameCount;
    r.until = promise.wait == W::Game ? time_.time + promise.seconds
              : promise.wait == W::Real ? time_.unscaledTime + promise.seconds
                                        : 0.0;
    return true;
}

void Engine::runRoutines() {
    using W = Routine::promise_type::Wait;
    // The count is fixed up front, so routines started during this pass are first looked at in the
    // next frame.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // Worked on as a copy, because a resumed routine may start another and make the vector
        // move its elements.
        RunningRoutine r = routines_[i];
        if (!r.handle) continue;
        std::shared_ptr<Component> owner = r.owner.lock();
        bool alive = owner && !owner->destroyed_ && owner->routineEpoch_ == r.epoch &&
                     owner->owner_->activeInHierarchy();
        if (!alive) {
            // A stopped routine is destroyed without being resumed; its emptied slot is swept out
            // after the loop so indexes stay put.
            r.handle.destroy();
            routines_[i].handle = {};
            continue;
        }
        if (time_.frameCount <= r.frame) continue;
        W w = r.handle.promise().wait;
        bool ready = w == W::Game ? time_.time >= r.until : w == W::Real ? time_.unscaledTime >= r.until : true;
        if (!ready) continue;
        bool more = resumeRoutine(r);
        routines_[i] = more ? r : RunningRoutine{};  // re-fetch: resume may have grown the list
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r.handle; }),
                    routines_.end());
}

// --- scenes ------------------------------------------------------------------------------------

void Engine::loadScene(const std::string& name) {
    // A second request before the load replaces the first, so only the last name is loaded.
    pendingScene_ = name;
    hasPendingScene_ = true;
}

bool Engine::loadSceneNow(const std::string& name) {
    if (inFrame_) {
        // The frame's walks hold the current objects: destroying them now would pull the floor
        // from under the callbacks still to come, so the load waits for the end of the frame.
        loadScene(name);
        return true;
    }
    // doSceneLoad reports failure only to the log, so success is read from the load counter having
    // moved.
    long before = sceneLoads_;
    doSceneLoad(name);
    return sceneLoads_ != before;
}

void Engine::doSceneLoad(const std::string& name) {
    if (!sceneSource_) {
        log_.error("Scene \"" + name + "\" could not be loaded: no scene source");
        return;
    }
    std::string error;
    // Prepared before anything is torn down, so a missing or broken scene leaves the current one
    // untouched.
    std::unique_ptr<PreparedScene> prepared = sceneSource_->prepare(name, error);
    if (!prepared) {
        log_.error("Scene \"" + name + "\" could not be loaded: " + error);
        return;
    }
    for (auto& s : services_) serviceHook(*s, "sceneWillUnload", [&] { s->sceneWillUnload(*this); });
    auto roots = roots_;
    for (auto& go : roots)
        if (!go->survives_) destroy(*go);
    // Frees the old scene now, so that the new one is built with only the surviving objects beside
    // it.
    endOfFrame();
    activeScene_ = name;
    ++sceneLoads_;
    beginBatch();
    prepared->instantiate(*this);
    // The hook is taken out before it runs, so it serves one load only and may set another for the
    // next. The open batch is what keeps every new object asleep until it returns.
    if (auto fn = std::exchange(beforeWake_, nullptr)) fn();
    endBatch();
    for (auto& s : services_) serviceHook(*s, "sceneDidLoad", [&] { s->sceneDidLoad(*this); });
}

// --- the frame ---------------------------------------------------------------------------------

template <class F>
void Engine::forEachLive(Component::Hook hook, F&& f) {
    const auto& list = hook == Component::kUpdate ? updaters_ : hook == Component::kLateUpdate ? lateUpdaters_ : fixedUpdaters_;
    // scratch_ is shared by all three walks, so they must not nest: an inner one would overwrite
    // the list under the outer one.
    scratch_.assign(list.begin(), list.end());
    // The copy may outlive components destroyed during the walk; those are flagged, never freed mid-frame.
    for (Component* c : scratch_)
        if (c->started_ && c->isActiveAndEnabled()) f(c);
}

// Spends the frame's game time in whole steps and carries the rest over. With a step of 0.02, a
// frame of 0.05 starting from zero runs two steps, leaves 0.01 and gives an alpha of 0.5.
void Engine::runFixedSteps() {
    const float frameDelta = time_.deltaTime;
    fixedAccumulator_ += frameDelta;
    int steps = 0;
    const double fixed = time_.fixedDeltaTime;
    // The small tolerance lets a step run when rounding leaves the sum a hair short of it.
    while (fixedAccumulator_ + 1e-7 >= fixed && steps < time_.maxFixedStepsPerFrame) {
        fixedAccumulator_ -= fixed;
        ++steps;
        time_.inFixedStep = true;
        // Code run inside a step reads the step length from deltaTime; the frame's own value is
        // put back after the loop.
        time_.deltaTime = time_.fixedDeltaTime;
        forEachLive(Component::kFixedUpdate, [&](Component* c) { call(log_, c, "fixedUpdate", [&] { c->fixedUpdate(); }); });
        for (auto& s : services_) serviceHook(*s, "fixedStep", [&] { s->fixedStep(*this, time_.fixedDeltaTime); });
        time_.inFixedStep = false;
    }
    // When the cap is reached, at most one step of backlog is kept, so a slow frame does not pile
    // up work for the frames after it.
    if (steps == time_.maxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, fixed);
    time_.deltaTime = frameDelta;
    const float alpha = static_cast<float>(std::clamp(fixedAccumulator_ / fixed, 0.0, 0.999));
    for (auto& s : services_) serviceHook(*s, "afterFixedSteps", [&] { s->afterFixedSteps(*this, alpha); });
}

void Engine::frame(float realDelta) {
    inFrame_ = true;
    // A negative delta counts as zero and a long stall is cut to the maximum. Unscaled time uses
    // this clamped value too.
    realDelta = std::clamp(realDelta, 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = realDelta;
    time_.deltaTime = time_.suspended ? 0.0f : realDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += realDelta;
    ++time_.frameCount;

    for (auto& s : services_) serviceHook(*s, "beginFrame", [&] { s->beginFrame(*this); });
    runFixedSteps();

    std::vector<Component*> starting;
    // Components enabled during these starts land in the emptied queue and wait for the next
    // frame. Until started_ is set, forEachLive passes over them.
    starting.swap(pendingStart_);
    for (Component* c : starting) {
        if (c->started_ || c->destroyed_) continue;
        if (!c->isActiveAndEnabled()) continue;  // re-queued by its next onEnable
        c->started_ = true;
        call(log_, c, "start", [&] { c->start(); });
    }

    forEachLive(Component::kUpdate, [&](Component* c) { call(log_, c, "update", [&] { c->update(); }); });
    schedule_.runDue(log_, time_.time);
    runRoutines();
    forEachLive(Component::kLateUpdate, [&](Component* c) { call(log_, c, "lateUpdate", [&] { c->lateUpdate(); }); });
    for (auto& s : services_) serviceHook(*s, "render", [&] { s->render(*this); });

    endOfFrame();
    inFrame_ = false;
    if (hasPendingScene_) {
        // Cleared before loading, so a scene requested by the new scene's awake stays pending for
        // the next frame.
        hasPendingScene_ = false;
        doSceneLoad(pendingScene_);
    }
    for (auto& s : services_) serviceHook(*s, "endFrame", [&] { s->endFrame(*this); });
}

void Engine::endOfFrame() {
    // Most of the work below walks whole lists, so a frame in which nothing died skips it.
    if (!componentsDied_ && destroyedObjects_.empty()) return;
    componentsDied_ = false;
    // Routines of dead owners go first, while their owners' memory is still there.
    for (auto& r : routines_) {
        auto owner = r.owner.lock();
        if (r.handle && (!owner || owner->dead_)) {
            r.handle.destroy();
            r.handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r.handle; }),
                    routines_.end());
    auto dead = [](Component* c) { return c->dead_; };
    const size_t liveBefore = live_.size();
    live_.erase(std::remove_if(live_.begin(), live_.end(), dead), live_.end());
    if (live_.size() != liveBefore) {
        ++liveGeneration_;
        for (auto* list : {&updaters_, &lateUpdaters_, &fixedUpdaters_})
            list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    }
    // The starting queue holds raw pointers too, so the dead must leave it before their memory
    // goes.
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead), pendingStart_.end());
    // Components destroyed on their own leave their object's list.
    std::vector<std::shared_ptr<Component>> freed;
    auto prune = [&](auto& self, GameObject& go) -> void {
        // Destroyed objects are passed over with their whole subtree, which is released further
        // down.
        if (go.destroyed_) return;  // its components go with it
        auto& comps = go.components_;
        for (auto& c : comps)
            if (c->dead_) freed.push_back(c);
        comps.erase(std::remove_if(comps.begin(), comps.end(), [](const auto& c) { return c->dead_; }), comps.end());
        for (auto& ch : go.transform_.children_) self(self, *ch);
    };
    for (auto& go : roots_) prune(prune, *go);
    // Released only after the walk, so no component destructor runs while the lists are being
    // edited.
    freed.clear();
    // destroyedObjects_ still owns each object here, so leaving the parent's list does not free
    // it; the clear below drops that reference.
    for (auto& go : destroyedObjects_) detachFromParentList(*go);
    destroyedObjects_.clear();
}

void Engine::quit() {
    if (quitDone_) return;
    // Set before the callbacks, so a quit called from one of them returns at once.
    quitDone_ = true;
    // Copied because a callback may add components to live_.
    std::vector<Component*> all(live_.begin(), live_.end());
    for (Component* c : all)
        if (c->isActiveAndEnabled()) call(log_, c, "onApplicationQuit", [&] { c->onApplicationQuit(); });
    for (auto& s : services_) serviceHook(*s, "applicationQuit", [&] { s->applicationQuit(*this); });
}

}  // namespace mp
