#pragma once
// Finds a drivable way through the city for the built-in driver: a grid of open ground, probed in
// the physics world only where the search needs it, and an A* search over it. The driver steers at
// the farthest point of the route it can see, so the grid's corners never show in its driving.
//
//   RoutePlanner planner;
//   std::vector<glm::vec3> way = planner.route(world, carPosition, target);  // empty: no way found
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace mp {

class Collider;
class PhysicsWorld;

class RoutePlanner {
public:
    // Grid step, m: a street is about three cells wide, so a lane always has open cells.
    static constexpr float kCell = 4.0f;
    // Room the car needs round a cell's centre, m: half its length with a little to spare.
    static constexpr float kClearance = 1.6f;
    // The probe's centre height, m: above kerbs and the ground, through anything a car hits.
    static constexpr float kProbeHeight = 2.0f;
    // Extra room kept from a road obstacle, m: the car swings wide of what would fail the level.
    static constexpr float kObstacleMargin = 1.0f;
    // The search gives up after this many cells (a target walled in would otherwise flood the city).
    static constexpr int kMaxExpanded = 40000;

    // Cell centres from `from` to `to` (both included, at their own heights), or empty.
    std::vector<glm::vec3> route(PhysicsWorld& world, const glm::vec3& from, const glm::vec3& to);
    // Whether a trigger is a road obstacle (tagged "obstacle"), which the car must never touch.
    static bool isObstacle(Collider& c);
    // Forgets every probed cell: the city has changed (a new scene).
    void clear() { open_.clear(); }

private:
    struct Cell {
        int x = 0, z = 0;
        bool operator==(const Cell& o) const { return x == o.x && z == o.z; }
    };
    static Cell cellOf(const glm::vec3& p);
    static glm::vec3 centre(Cell c, float y);
    static std::int64_t key(Cell c) { return (static_cast<std::int64_t>(c.x) << 32) ^ static_cast<std::uint32_t>(c.z); }
    bool isOpen(PhysicsWorld& world, Cell c);
    // The open cell nearest to c within a few cells (a target may sit against a wall).
    bool nearestOpen(PhysicsWorld& world, Cell c, Cell& out);

    std::unordered_map<std::int64_t, bool> open_;
};

}  // namespace mp
