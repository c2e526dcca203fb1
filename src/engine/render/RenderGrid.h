#pragma once
// Where the renderer keeps its mesh renderers between frames, so that a frame need not look at each
// one. Renderers that have not moved for kSettleFrames are filed into square cells of the ground
// plane; a frame tests each cell's box (round its members' world boxes) against the view and walks
// only the cells it can see. Cells come in kLevels sizes, each four times the last, and a thing goes
// into the smallest its box fits half of, so a long road does not swell the box of a cell of small
// things. Those that move, and those too large for any cell, stay in a list walked every frame.
//
// A moving renderer well out of view is looked at again only after the frames it needs, at four
// times the pace it went at since its last look, to cover half the way to the view (at most
// kRecheckFrames). Something still jumping into view (a respawn) shows up to kRecheckFrames late.
//
// Transforms are written directly, so a filed renderer cannot say that it moved: a frame checks the
// members of a seen cell that were in view (or near it) where they were last checked, and every
// member of one cell in kRecheckFrames whether it is seen or not. Cells and members count as seen
// kCellMargin metres beyond their bounds, so a filed thing that starts to move is checked again
// before it can come into view (unless it covers kCellMargin within kRecheckFrames frames: a jump,
// which shows up to kRecheckFrames frames late).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

namespace mp {

class MeshRenderer;

class RenderGrid {
public:
    static constexpr float kCellSize = 32.0f;  // metres along x and z, of the smallest cells
    static constexpr int kLevels = 3;          // 32, 128 and 512 m
    static constexpr float kCellMargin = 4.0f;
    static constexpr int kSettleFrames = 60;
    static constexpr int kRecheckFrames = 8;
    static constexpr float kMinPace = 0.1f;  // metres a frame taken for anything moving slower

    // What the renderer found when it looked at a renderer again (it refreshes the renderer's bounds
    // sphere first).
    enum class Look { Nothing, Moved, Still };  // Nothing: no mesh to draw

    // Makes the renderer's world bounds again from its mesh's (centre, box and sphere radius, in the
    // mesh's own space) when its transform's world version or its mesh changed since last time.
    static Look refreshBounds(MeshRenderer& r, const glm::vec3& meshCenter, const glm::vec3& meshHalfSize,
                              float meshRadius, const void* mesh);
    static bool sphereSeen(const glm::vec3& center, float radius, const glm::vec4 (&planes)[6]);
    // How far a sphere is out of view beyond the furthest of the planes (0: not out beyond any).
    static float outsideBy(const glm::vec3& center, float radius, const glm::vec4 (&planes)[6]);
    // The world bounds sphere the renderer was last looked at with.
    static glm::vec3 centerOf(const MeshRenderer& r);

    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);

    // One frame: `look` is called for every renderer walked (each moving one and each member of a
    // cell seen or due its check), `draw` for those of them with something to draw, which then do
    // their own view test. Returns how many filed renderers were passed over in unseen cells.
    int walk(const glm::vec4 (&planes)[6], const std::function<Look(MeshRenderer&)>& look,
             const std::function<void(MeshRenderer&)>& draw);

    size_t moving() const { return moving_.size(); }
    size_t filed() const;
    size_t cells() const { return cells_.size(); }
    // The cell a renderer is filed in (-1: in the moving list or not here), for tests.
    static int cellOf(const MeshRenderer& r);
    // Whether cell `cell` counts as seen through these view planes.
    bool cellSeen(int cell, const glm::vec4 (&planes)[6]) const;

private:
    struct Cell {
        std::vector<MeshRenderer*> members;
        glm::vec3 lo{0.0f}, hi{0.0f};  // grows to hold every member's sphere
        bool empty = true;
    };
    std::vector<MeshRenderer*> moving_;
    std::vector<Cell> cells_;
    std::unordered_map<std::int64_t, int> cellAt_;  // by packed cell coordinates
    unsigned frame_ = 0;

    // The size of cell a renderer goes into (0: the smallest); -1: none, it stays moving.
    static int levelFor(const MeshRenderer& r);
    void file(MeshRenderer& r, int level);  // moving list -> its cell
    void unfile(MeshRenderer& r);    // its cell -> moving list
    void takeOut(MeshRenderer& r);   // from whichever list holds it
};

}  // namespace mp
