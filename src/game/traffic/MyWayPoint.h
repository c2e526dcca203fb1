#pragma once
// Walks its object along a path of points without physics: each frame it faces the current point
// and steps forward; a reached point gives way to the next one, forward, backward or at random.
// The points are the children of `path`, in child order. Other components steer it by `go` and
// `reverse`.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class GamePlayManager;

class MyWayPoint : public Component {
public:
    std::vector<ObjectRef> waypoints;  // only its length is used: the range of the random choice
    ObjectRef path;
    Ref<GamePlayManager> gpm;  // kept for the scenes that set it
    int num = 0;
    float minDistance = 0.5f;  // metres; at or below this the point counts as reached
    float speed = 2.0f;        // metres per second
    bool rand = false;
    bool go = true;
    bool reverse = false;

    // One step towards the current point.
    void Move();

    void start() override;
    void update() override;

    std::string validate() const;
    static void bind(TypeBuilder<MyWayPoint>& t);

private:
    // The current point, or null (logged once) when the path or the index does not lead to one.
    Transform* target();
    // Move, with the walker's and the point's positions already known this frame.
    void moveToward(const glm::vec3& here, const glm::vec3& point);
    int pointCount() const;
    bool badLogged_ = false;
};

}  // namespace mp
