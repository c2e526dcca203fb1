#pragma once
// The engine context: the live objects, the clock, the log, scheduled operations, routines, scenes
// and the services (physics, rendering, input, audio, store). Passed to everything; no globals.
//
// One frame (Engine::frame), in this order:
// While time().suspended is set no game time passes (see Time::suspended).
//   1. services' beginFrame (input)
//   2. fixed steps of 0.02 s game time: fixedUpdate, then services' fixedStep (physics and its
//      collision, trigger and joint callbacks); none while timeScale is 0; then services'
//      afterFixedSteps with how far time has gone into the next step
//   3. start for components that became active since the last frame
//   4. update
//   5. scheduled operations that are due
//   6. routines whose wait is over
//   7. lateUpdate
//   8. services' render
//   9. end of frame: destroyed objects removed, a requested scene load carried out, services' endFrame
// Every list is copied before it is walked, so a callback may activate, deactivate or destroy anything.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Schedule.h"
#include "engine/core/SceneSource.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"

namespace mp {

class Engine {
public:
    // `types` (the type registry every component is looked up in) must outlive the engine.
    explicit Engine(const ComponentTypes& types);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    const ComponentTypes& componentTypes() const { return types_; }

    // --- services -------------------------------------------------------------------------
    template <class S>
    S& addService(std::unique_ptr<S> s) {
        S& ref = *s;
        addServiceImpl(std::move(s), typeid(S));
        return ref;
    }
    template <class S, class... Args>
    S& emplaceService(Args&&... args) {
        return addService(std::make_unique<S>(std::forward<Args>(args)...));
    }
    // The service registered as S (or derived from S), or null. Asked for many times a frame, so the
    // answer for each S is kept until a service is added.
    template <class S>
    S* service() const {
        static const size_t slot = nextServiceSlot();
        if (slot >= serviceCache_.size()) serviceCache_.resize(slot + 1);
        Service*& found = serviceCache_[slot].found;
        if (serviceCache_[slot].generation == servicesAdded_) return static_cast<S*>(found);
        found = nullptr;
        for (auto& s : services_)
            if (auto* p = dynamic_cast<S*>(s.get())) {
                found = p;
                break;
            }
        serviceCache_[slot].generation = servicesAdded_;
        return static_cast<S*>(found);
    }

    // --- objects --------------------------------------------------------------------------
    GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
    // Marks the object and its subtree destroyed at once (handles read null, onDisable and
    // onDestroy run); the memory goes at the end of the frame.
    void destroy(GameObject& go);
    void destroy(Component& c);
    // Keeps a top-level object (and its subtree) across scene loads.
    void dontDestroyOnLoad(GameObject& go);

    // While a batch is open, awake and onEnable wait; closing it runs them in creation order.
    // Scene loading uses this so every reference is set before any awake runs.
    void beginBatch();
    void endBatch();

    // --- finding (live scene and survivors) -----------------------------------------------
    GameObject* findWithTag(const std::string& tag) const;  // active objects only
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    GameObject* findByPath(const std::string& path) const;  // "/Root/Child", active or not
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : ofType<T>())
            if (!c->destroyed_ && (includeInactive || c->isActiveAndEnabled())) return ofTypeCast<T>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : ofType<T>())
            if (!c->destroyed_ && (includeInactive || c->isActiveAndEnabled())) out.push_back(ofTypeCast<T>(c));
        return out;
    }
    // Components whose registered type is, or derives from, typeName.
    std::vector<Component*> findComponentsByTypeName(const std::string& typeName, bool includeInactive) const;
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    size_t liveComponentCount() const { return live_.size(); }
    // Changes whenever a component comes or goes (at once when one is added, at the end of the frame
    // when one was destroyed).
    unsigned long componentsVersion() const { return liveGeneration_; }
    // Counts changes to any object's activity, parent, tag or life, and new objects; GameObject keeps
    // its activeInHierarchy, and the engine what it found by tag, until it moves on.
    unsigned long activityEpoch() const { return activityEpoch_; }
    void activityChanged() { ++activityEpoch_; }
    // A change to the tree itself: a new object, a parent, a tag or a life. It is an activity change
    // too; turning objects on and off (a flashing light) is not a change to the tree.
    void treeChanged() {
        ++treeEpoch_;
        ++activityEpoch_;
    }

    // --- scheduling and routines ----------------------------------------------------------
    bool invoke(Component& target, const std::string& operation, float seconds);
    void startRoutine(Component& owner, Routine routine);
    size_t runningRoutines() const { return routines_.size(); }
    Schedule& schedule() { return schedule_; }

    // --- scenes ---------------------------------------------------------------------------
    void setSceneSource(std::shared_ptr<SceneSource> source) { sceneSource_ = std::move(source); }
    SceneSource* sceneSource() const { return sceneSource_.get(); }
    // Requests a scene by name; it loads at the end of this frame. A scene that cannot be
    // prepared is logged as an error and the current scene goes on.
    void loadScene(const std::string& name);
    // Loads at once (start-up, tests). Returns false when the scene could not be prepared.
    // Called inside a frame, it is a loadScene: the load happens at the end of that frame.
    bool loadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    long sceneLoadCount() const { return sceneLoads_; }
    // Runs once, when the next scene's objects stand with the fields their files give and none of
    // them has woken: how a test script sets a field as the scene file would have.
    void beforeNextSceneWakes(std::function<void()> fn) { beforeWake_ = std::move(fn); }

    // --- the frame --------------------------------------------------------------------------
    // Runs one whole frame that took realDelta seconds of real time.
    void frame(float realDelta);
    // The application is quitting: onApplicationQuit on every component, then the services.
    void quit();
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Calls fn and logs, instead of propagating, anything it throws. Used around every callback.
    void guarded(Component* c, const char* what, const std::function<void()>& fn);

private:
    template <class F>
    void serviceHook(Service& s, const char* hook, F&& f);
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void addServiceImpl(std::unique_ptr<Service> s, const std::type_info&);
    void registerComponent(Component& c);
    void refresh(Component& c);          // brings awake/onEnable/onDisable in line with activity
    void refreshTree(GameObject& go);    // refresh for a subtree; bumps routine epochs on deactivation
    void markDestroyed(GameObject& go);
    void markDestroyedTree(GameObject& go, bool wasActive);
    void runFixedSteps();
    void runRoutines();
    void endOfFrame();
    void doSceneLoad(const std::string& name);
    // f for each started, active and enabled live component whose class has the hook.
    template <class F>
    void forEachLive(Component::Hook hook, F&& f);
    void detachFromParentList(GameObject& go);
    std::vector<std::shared_ptr<GameObject>>& siblingList(GameObject& go);

    // A number of its own for each service type asked for, shared by every engine of the process.
    static size_t nextServiceSlot();
    struct ServiceSlot {
        unsigned long generation = 0;  // servicesAdded_ when found was looked for
        Service* found = nullptr;
    };
    mutable std::vector<ServiceSlot> serviceCache_;
    unsigned long servicesAdded_ = 1;
    // What findGameObjectsWithTag found for each tag: every live object with the tag in the order of
    // the tree, kept until the tree changes, and of those the active ones, kept until any activity does.
    struct TagFound {
        unsigned long tree = 0;
        std::vector<GameObject*> tagged;
        unsigned long epoch = 0;
        std::vector<GameObject*> objects;
    };
    mutable std::unordered_map<std::string, TagFound> byTag_;
    const std::vector<GameObject*>& withTag(const std::string& tag) const;
    const ComponentTypes& types_;
    Log log_;
    Time time_;
    Random random_;
    Schedule schedule_;
    std::vector<std::unique_ptr<Service>> services_;
    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<Component*> live_;
    std::function<void()> beforeWake_;
    // live_'s components whose class has update, lateUpdate or fixedUpdate, in live_'s order.
    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
    // The live components of each type asked for (in live_'s order), made again after live_ changes:
    // finding by type is then a walk over that type's few components, not a cast of every one. A game
    // asks for the current camera, the colliders and the like many times a frame.
    struct OfType {
        unsigned long generation = 0;
        std::vector<Component*> list;
    };
    mutable std::unordered_map<std::type_index, OfType> ofType_;
    unsigned long liveGeneration_ = 1;
    unsigned long activityEpoch_ = 1;
    unsigned long treeEpoch_ = 1;
    // A component of ofType<T>'s list as a T: it is known to be one, so a component class needs no
    // cast worked out at run time; an interface beside Component does.
    template <class T>
    static T* ofTypeCast(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
        else return componentCast<T>(c);
    }
    template <class T>
    const std::vector<Component*>& ofType() const {
        OfType& entry = ofType_[std::type_index(typeid(T))];
        if (entry.generation != liveGeneration_) {
            entry.list.clear();
            for (Component* c : live_)
                if (componentCast<T>(c)) entry.list.push_back(c);
            entry.generation = liveGeneration_;
        }
        return entry.list;
    }
    std::vector<Component*> scratch_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> batch_;
    int batchDepth_ = 0;
    std::vector<std::shared_ptr<GameObject>> destroyedObjects_;
    bool componentsDied_ = false;
    double fixedAccumulator_ = 0.0;

    struct RunningRoutine {
        std::weak_ptr<Component> owner;
        unsigned epoch;
        Routine::Handle handle;
        double until;     // game or real time, by kind
        long frame;       // for next-frame waits
    };
    std::vector<RunningRoutine> routines_;
    bool resumeRoutine(RunningRoutine& r);  // false when finished

    std::shared_ptr<SceneSource> sceneSource_;
    std::string activeScene_;
    std::string pendingScene_;
    bool hasPendingScene_ = false;
    long sceneLoads_ = 0;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    bool quitDone_ = false;
};

}  // namespace mp
