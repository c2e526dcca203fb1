#pragma once
// Moves its object along a smooth path through a list of points at a steady speed, facing the way
// it travels. Traffic cars ride these; they can be paused (for a time, or until resumed) and resumed.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class SplineMover : public Component {
public:
    // Path points in world space. When empty, the children of `pathRoot` (in order) are used.
    std::vector<glm::vec3> points;
    ObjectRef pathRoot;
    float speed = 5.0f;          // metres per second along the path
    bool closed = false;         // the last point joins back to the first and the mover loops
    bool pingPong = false;       // an open path is driven back and forth instead of stopping at its end
    bool turnWithPath = true;    // face the direction of travel
    bool smooth = true;          // a curve through the points; false draws straight segments
    float startDistance = 0.0f;  // where along the path the mover starts, in metres
    bool playOnStart = true;

    // Stops the mover; after `seconds` of game time it drives on by itself. 0 means until resume().
    void pause(float seconds);
    void resume();
    bool isPaused() const { return paused_; }
    // An open path driven to its end (not ping-pong) has finished.
    bool finished() const { return finished_; }

    // Distance travelled along the path, metres from the first point.
    float distance() const { return distance_; }
    float pathLength() const { return length_; }
    // Sets the distance and puts the object there at once.
    void setDistance(float d);
    // Point and unit direction of the path at a distance along it.
    glm::vec3 pointAt(float d) const;
    glm::vec3 directionAt(float d) const;
    // Rebuilds the path from `points` or `pathRoot` (after changing them at run time).
    void rebuild();

    void start() override;
    void update() override;

    static void bind(TypeBuilder<SplineMover>& t);

private:
    float wrap(float d) const;
    void place();

    std::vector<glm::vec3> samples_;   // the path as a dense polyline
    std::vector<float> cumulative_;    // distance from the start to each sample
    float length_ = 0.0f;
    float distance_ = 0.0f;
    float direction_ = 1.0f;           // -1 on the way back of a ping-pong path
    bool paused_ = false;
    float pauseLeft_ = 0.0f;           // game seconds; 0 while paused until resumed
    bool finished_ = false;
    bool built_ = false;
    bool badSpeedLogged_ = false;
};

}  // namespace mp
