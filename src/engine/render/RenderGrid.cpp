#include "engine/render/RenderGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace mp {

namespace {

// Swap-and-pop, keeping each renderer's slot right.
void popFrom(std::vector<MeshRenderer*>& list, int slot, int MeshRenderer::*slotField) {
    list[slot] = list.back();
    list[slot]->*slotField = slot;
    list.pop_back();
}

}  // namespace

bool RenderGrid::sphereSeen(const glm::vec3& c, float radius, const glm::vec4 (&planes)[6]) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
    return true;
}

float RenderGrid::outsideBy(const glm::vec3& c, float radius, const glm::vec4 (&planes)[6]) {
    float out = 0.0f;
    for (const glm::vec4& p : planes) out = std::max(out, -(glm::dot(glm::vec3(p), c) + p.w) - radius);
    return out;
}

RenderGrid::Look RenderGrid::refreshBounds(MeshRenderer& r, const glm::vec3& meshCenter, const glm::vec3& meshHalfSize,
                                           float meshRadius, const void* mesh) {
    const Transform& t = r.transform();
    const std::uint64_t version = t.worldVersion();
    if (version == r.boundsVersion_ && r.boundsMesh_ == mesh) return Look::Still;
    const glm::mat4& model = t.worldMatrix();
    r.boundsVersion_ = version;
    r.boundsMesh_ = mesh;
    r.boundsCenter_ = glm::vec3(model * glm::vec4(meshCenter, 1.0f));
    r.boundsRadius_ = meshRadius * std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                             glm::length(glm::vec3(model[2]))});
    // The world box round the turned mesh box: each axis gathers the box's reach along it.
    const glm::mat3 axes(model);
    for (int i = 0; i < 3; ++i)
        r.boundsHalfSize_[i] = std::fabs(axes[0][i]) * meshHalfSize.x + std::fabs(axes[1][i]) * meshHalfSize.y +
                               std::fabs(axes[2][i]) * meshHalfSize.z;
    return Look::Moved;
}

void RenderGrid::add(MeshRenderer& r) {
    if (r.gridSlot_ >= 0) return;
    r.gridCell_ = -1;
    r.unlooked_ = r.unlookedLeft_ = 0;
    r.gridSlot_ = static_cast<int>(moving_.size());
    r.quietFrames_ = 0;
    moving_.push_back(&r);
}

void RenderGrid::remove(MeshRenderer& r) {
    if (r.gridSlot_ < 0) return;
    takeOut(r);
    r.gridCell_ = -1;
    r.gridSlot_ = -1;
}

void RenderGrid::takeOut(MeshRenderer& r) {
    if (r.gridCell_ < 0) {
        popFrom(moving_, r.gridSlot_, &MeshRenderer::gridSlot_);
        return;
    }
    Cell& cell = cells_[r.gridCell_];
    popFrom(cell.members, r.gridSlot_, &MeshRenderer::gridSlot_);
    cell.empty = cell.members.empty();  // its box starts again from the next member
}

int RenderGrid::levelFor(const MeshRenderer& r) {
    const glm::vec3 c = r.boundsCenter_, h = r.boundsHalfSize_;
    // Far out or not a number: the cell coordinates would not fit.
    constexpr float kFar = 1.0e9f;
    if (!(std::fabs(c.x) < kFar && std::fabs(c.z) < kFar && std::isfinite(c.y) && std::isfinite(h.y))) return -1;
    const float reach = std::max(h.x, h.z);
    float size = kCellSize;
    for (int level = 0; level < kLevels; ++level, size *= 4.0f)
        if (reach <= size * 0.5f) return level;
    return -1;
}

void RenderGrid::file(MeshRenderer& r, int level) {
    const glm::vec3 c = r.boundsCenter_;
    const float size = kCellSize * float(1 << (2 * level));
    const auto ix = static_cast<std::int32_t>(std::floor(c.x / size));
    const auto iz = static_cast<std::int32_t>(std::floor(c.z / size));
    // 4 bits of level, 30 of each coordinate (cells of 32 m or more: far beyond any world).
    const std::uint64_t key = (std::uint64_t(level) << 60) | ((std::uint64_t(std::uint32_t(ix)) & 0x3fffffff) << 30) |
                              (std::uint64_t(std::uint32_t(iz)) & 0x3fffffff);
    auto [it, made] = cellAt_.try_emplace(key, static_cast<int>(cells_.size()));
    if (made) cells_.emplace_back();
    Cell& cell = cells_[it->second];
    const glm::vec3 lo = c - r.boundsHalfSize_, hi = c + r.boundsHalfSize_;
    cell.lo = cell.empty ? lo : glm::min(cell.lo, lo);
    cell.hi = cell.empty ? hi : glm::max(cell.hi, hi);
    cell.empty = false;
    takeOut(r);
    r.gridCell_ = it->second;
    r.gridSlot_ = static_cast<int>(cell.members.size());
    cell.members.push_back(&r);
}

void RenderGrid::unfile(MeshRenderer& r) {
    takeOut(r);
    r.gridCell_ = -1;
    r.unlooked_ = r.unlookedLeft_ = 0;
    r.gridSlot_ = static_cast<int>(moving_.size());
    r.quietFrames_ = 0;
    moving_.push_back(&r);
}

size_t RenderGrid::filed() const {
    size_t n = 0;
    for (const Cell& c : cells_) n += c.members.size();
    return n;
}

int RenderGrid::cellOf(const MeshRenderer& r) { return r.gridSlot_ >= 0 ? r.gridCell_ : -1; }

glm::vec3 RenderGrid::centerOf(const MeshRenderer& r) { return r.boundsCenter_; }

bool RenderGrid::cellSeen(int index, const glm::vec4 (&planes)[6]) const {
    const Cell& cell = cells_[index];
    const glm::vec3 lo = cell.lo - glm::vec3(kCellMargin), hi = cell.hi + glm::vec3(kCellMargin);
    for (const glm::vec4& p : planes) {
        // The box's corner furthest along the plane's normal: when even it is behind, all are.
        const glm::vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        if (glm::dot(glm::vec3(p), far) + p.w < 0.0f) return false;
    }
    return true;
}

int RenderGrid::walk(const glm::vec4 (&planes)[6], const std::function<Look(MeshRenderer&)>& look,
                     const std::function<void(MeshRenderer&)>& draw) {
    // Moving ones: each drawn, and filed once it has kept still long enough.
    int passedOver = 0;
    for (size_t i = 0; i < moving_.size();) {
        MeshRenderer& r = *moving_[i];
        if (r.unlookedLeft_ > 0) {
            --r.unlookedLeft_;
            ++r.unlooked_;
            ++passedOver;
            ++i;
            continue;
        }
        const glm::vec3 lastCenter = r.boundsCenter_;
        const float lastRadius = r.boundsRadius_;
        const int span = r.unlooked_ + 1;  // frames since it was last looked at
        r.unlooked_ = 0;
        const Look l = look(r);
        if (l == Look::Nothing) {
            r.quietFrames_ = 0;
            ++i;
            continue;
        }
        r.quietFrames_ = l == Look::Still ? r.quietFrames_ + span : 0;
        draw(r);
        // Well out of view, it is not looked at again for as many frames as it would take to reach
        // half way to the view at twice its pace (and at least kMinPace), and never for kRecheckFrames.
        const float outside = outsideBy(r.boundsCenter_, r.boundsRadius_, planes);
        if (outside > 0.0f) {
            const float pace = (glm::length(r.boundsCenter_ - lastCenter) + std::fabs(r.boundsRadius_ - lastRadius)) / float(span);
            const float frames = outside / (4.0f * std::max(pace, kMinPace));
            r.unlookedLeft_ = frames >= float(kRecheckFrames - 1) ? kRecheckFrames - 1 : int(frames);
        }
        const int level = r.quietFrames_ >= kSettleFrames ? levelFor(r) : -1;
        if (level >= 0)
            file(r, level);  // moving_[i] is now the one that was last
        else
            ++i;
    }
    // Filed ones: only in cells seen, or due their check.
    const unsigned due = frame_++ % kRecheckFrames;
    for (size_t c = 0; c < cells_.size(); ++c) {
        Cell& cell = cells_[c];
        if (cell.members.empty()) continue;
        const bool seen = cellSeen(static_cast<int>(c), planes);
        if (!seen && c % kRecheckFrames != due) {
            passedOver += static_cast<int>(cell.members.size());
            continue;
        }
        const bool checkAll = c % kRecheckFrames == due;
        for (size_t i = 0; i < cell.members.size();) {
            MeshRenderer& r = *cell.members[i];
            // A seen cell's member out of view where it was last looked at is passed over as the
            // unseen cells are, with the same margin.
            if (!checkAll && !sphereSeen(r.boundsCenter_, r.boundsRadius_ + kCellMargin, planes)) {
                ++passedOver;
                ++i;
                continue;
            }
            const Look l = look(r);
            if (l != Look::Still) {
                unfile(r);  // cell.members[i] is now the one that was last
                if (l == Look::Moved) draw(r);
                continue;
            }
            if (seen) draw(r);
            else ++passedOver;
            ++i;
        }
    }
    return passedOver;
}

}  // namespace mp
