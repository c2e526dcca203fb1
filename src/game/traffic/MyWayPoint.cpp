/*
 * Walks an object along the children of path, which serve as its points in child order. Each
 * update finds the point numbered num and either steps toward it or, once within minDistance,
 * picks the next one. The choice is random, backward in a loop, or forward until the last point,
 * where the walk stops. Move takes a single step without choosing points.
 */
#include "game/traffic/MyWayPoint.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "game/gameplay/GamePlayManager.h"

namespace mp {

void MyWayPoint::bind(TypeBuilder<MyWayPoint>& t) {
    t.check(&MyWayPoint::validate);
    t.field("waypoints", &MyWayPoint::waypoints);
    t.field("path", &MyWayPoint::path, true);
    t.field("gpm", &MyWayPoint::gpm);
    t.field("num", &MyWayPoint::num);
    t.field("minDistance", &MyWayPoint::minDistance);
    t.field("speed", &MyWayPoint::speed);
    t.field("rand", &MyWayPoint::rand);
    t.field("go", &MyWayPoint::go);
    t.field("reverse", &MyWayPoint::reverse);
    t.op("Move", &MyWayPoint::Move);
}

// A missing path counts as no points, so callers need no null test of their own.
int MyWayPoint::pointCount() const { return path ? path->transform().childCount() : 0; }

std::string MyWayPoint::validate() const {
    const std::string where = "MyWayPoint on " + gameObject().transform().path();
    if (!path) return where + ": path: not set; give the object whose children are the points";
    if (pointCount() == 0) return where + ": path: " + path->transform().path() + " has no children to walk to";
    // A random walk draws its index from the size of waypoints but uses it on the children of
    // path, so more entries than children could pick a point that does not exist.
    if (rand && static_cast<int>(waypoints.size()) > pointCount())
        return where + ": waypoints: " + std::to_string(waypoints.size()) + " entries for a random walk over " +
               std::to_string(pointCount()) + " points; give at most as many as the path has";
    return {};
}

Transform* MyWayPoint::target() {
    const int n = pointCount();
    // num is also a bound field and can be set from outside, so it is checked at each use.
    if (n > 0 && num >= 0 && num < n) return &path->transform().child(num);
    // update asks every frame; the flag keeps a lasting fault to one log line for this walker.
    if (!badLogged_) {
        badLogged_ = true;
        engine().log().error("MyWayPoint on " + transform().path() + ": point " + std::to_string(num) + " of " +
                             std::to_string(n) + " does not exist; the walker stands still");
    }
    return nullptr;
}

// With no points a reverse walk starts at -1, which target turns away.
void MyWayPoint::start() { num = reverse ? pointCount() - 1 : 0; }

void MyWayPoint::update() {
    Transform* point = target();
    // Comes before the test of go, so a bad point is reported even while the walker is halted.
    if (!point) return;
    const glm::vec3 here = transform().position(), there = point->position();
    const float d = glm::distance(here, there);
    if (!go) return;
    if (d > minDistance) {
        moveToward(here, there);
        // Choosing a point and moving happen in separate frames: the frame that picks a new point
        // takes no step.
        return;
    }
    const int last = pointCount() - 1;
    if (rand) {
        num = engine().random().range(0, static_cast<int>(waypoints.size()));
    } else if (reverse) {
        // Wraps around, so four points are visited as 3, 2, 1, 0 and then 3 again, and go stays
        // true.
        num = num == 0 ? last : num - 1;
    } else if (num == last) {
        // A forward walk ends here. With num back at 0, setting go again sends the walker from the
        // last point to the first.
        go = false;
        num = 0;
    } else {
        num += 1;
    }
}

void MyWayPoint::Move() {
    Transform* point = target();
    if (!point) return;
    // Ignores go and minDistance and leaves num alone, so repeated calls keep heading for the same
    // point.
    moveToward(transform().position(), point->position());
}

void MyWayPoint::moveToward(const glm::vec3& here, const glm::vec3& point) {
    // Turning leaves the position where it was: `here` still holds after lookAt.
    transform().lookAt(point, {0.0f, 1.0f, 0.0f});
    // forward points at the target only after the turn above, so the order matters. At speed 2 and
    // a frame of 0.02 seconds the step is 0.04 units long.
    transform().setPosition(here + transform().forward() * speed * engine().time().deltaTime);
}

}  // namespace mp
