/*
 * Both ends are first snapped to open cells, then A* spreads over the eight neighbours of each
 * cell, and the parent links are walked back from the goal to build the way. Whether a cell is
 * open is asked of the physics world once and remembered in open_, which outlasts a single route,
 * so later searches reuse the answers until clear() is called.
 */
#include "game/bot/RoutePlanner.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace mp {

bool RoutePlanner::isObstacle(Collider& c) {
    const GameObject& go = c.gameObject();
    return go.tag == "obstacle";
}

// Floor, not a plain cast, which rounds towards zero: x = -1 belongs to cell -1, while a cast
// would put it in cell 0 along with x = 1.
RoutePlanner::Cell RoutePlanner::cellOf(const glm::vec3& p) {
    return {static_cast<int>(std::floor(p.x / kCell)), static_cast<int>(std::floor(p.z / kCell))};
}

glm::vec3 RoutePlanner::centre(Cell c, float y) { return {(c.x + 0.5f) * kCell, y, (c.z + 0.5f) * kCell}; }

// Probes a cell on first request only. The answer, open or not, is stored before returning.
bool RoutePlanner::isOpen(PhysicsWorld& world, Cell c) {
    const std::int64_t k = key(c);
    auto it = open_.find(k);
    if (it != open_.end()) return it->second;
    bool free = world.overlapSphere(centre(c, kProbeHeight), kClearance, QueryStatic).empty();
    // A road obstacle is only a trigger, but touching it fails the level: as good as a wall.
    if (free)
        for (Collider* t : world.overlapSphere(centre(c, 1.0f), kClearance + kObstacleMargin, QueryTriggers))
            if (isObstacle(*t)) {
                free = false;
                break;
            }
    open_.emplace(k, free);
    return free;
}

// Tries square rings outward from c, up to four cells (16 m), and stops at the first ring holding
// an open cell. When none is found, out is left untouched.
bool RoutePlanner::nearestOpen(PhysicsWorld& world, Cell c, Cell& out) {
    for (int r = 0; r <= 4; ++r) {
        float best = 1e9f;
        bool found = false;
        for (int dx = -r; dx <= r; ++dx)
            for (int dz = -r; dz <= r; ++dz) {
                if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
                const Cell n{c.x + dx, c.z + dz};
                if (!isOpen(world, n)) continue;
                const float d = static_cast<float>(dx * dx + dz * dz);
                if (d < best) {
                    best = d;
                    out = n;
                    found = true;
                }
            }
        if (found) return true;
    }
    return false;
}

std::vector<glm::vec3> RoutePlanner::route(PhysicsWorld& world, const glm::vec3& from, const glm::vec3& to) {
    Cell start, goal;
    if (!nearestOpen(world, cellOf(from), start) || !nearestOpen(world, cellOf(to), goal)) return {};

    struct Node {
        float f;
        std::int64_t k;
        Cell c;
        bool operator<(const Node& o) const { return f > o.f; }  // smallest first
    };
    // Straight-line distance in cells, the same unit as the step costs, so the search leans
    // towards the goal without overrating a cell beyond rounding.
    auto h = [&](Cell c) { return std::hypot(static_cast<float>(c.x - goal.x), static_cast<float>(c.z - goal.z)); };
    std::priority_queue<Node> frontier;
    std::unordered_map<std::int64_t, float> cost;
    std::unordered_map<std::int64_t, Cell> cameFrom;
    cost[key(start)] = 0.0f;
    frontier.push({h(start), key(start), start});
    int expanded = 0;
    bool reached = false;
    while (!frontier.empty() && expanded < kMaxExpanded) {
        const Node n = frontier.top();
        frontier.pop();
        if (n.c == goal) {
            reached = true;
            break;
        }
        // Stale entries count towards the limit too, as this comes before they are skipped.
        ++expanded;
        const float g = cost[n.k];
        if (n.f - h(n.c) > g + 1e-3f) continue;  // a stale entry: a cheaper way was found since
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                if (!dx && !dz) continue;
                const Cell m{n.c.x + dx, n.c.z + dz};
                if (!isOpen(world, m)) continue;
                // A diagonal step needs both of its sides open, or it would clip a corner.
                if (dx && dz && (!isOpen(world, {n.c.x + dx, n.c.z}) || !isOpen(world, {n.c.x, n.c.z + dz}))) continue;
                const float step = (dx && dz) ? 1.4142f : 1.0f;
                const std::int64_t mk = key(m);
                auto it = cost.find(mk);
                // An equal cost is refused as well, so the start, at cost 0, never gets a parent.
                if (it != cost.end() && it->second <= g + step) continue;
                cost[mk] = g + step;
                cameFrom[mk] = n.c;
                frontier.push({g + step + h(m), mk, m});
            }
    }
    if (!reached) return {};
    std::vector<glm::vec3> way;
    way.push_back(to);
    // The start cell's centre is left out: from cell (0,0) to (2,0) the way is from, centre (1,0),
    // centre (2,0), to.
    for (Cell c = goal; !(c == start);) {
        way.push_back(centre(c, to.y));
        c = cameFrom[key(c)];
    }
    way.push_back(from);
    std::reverse(way.begin(), way.end());
    return way;
}

}  // namespace mp
