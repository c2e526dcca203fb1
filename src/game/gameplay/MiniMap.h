#pragma once
// The small map in a corner of the display: the streets round the player, the player in the middle
// pointing up, the current destination (on the rim when it is further than the map reaches) and
// the traffic close by. The map turns with the player, so up is always ahead. It draws with plain
// display images that it makes under its own object, and never takes a tap.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class GamePlayManager;
class Image;
class RectTransform;

class MiniMap : public Component {
public:
    Ref<GamePlayManager> gpm;
    float range = 70.0f;     // m from the player to the map's rim
    float streetStep = 7.0f; // m between the dots that draw a street

    int streetDotsShown() const { return streetsShown_; }
    int trafficShown() const { return trafficShown_; }
    bool destinationShown() const { return destinationShown_; }

    void start() override;
    void lateUpdate() override;
    static void bind(TypeBuilder<MiniMap>& t);

private:
    struct Dot {
        Image* image = nullptr;
        RectTransform* rect = nullptr;
    };
    Dot make(const char* name, const glm::vec4& color, float size, const char* sprite);
    void place(Dot& d, const glm::vec2& at, bool shown);
    std::vector<glm::vec2> streets_;  // world x, z of every street dot
    std::vector<Dot> streetDots_, trafficDots_;
    Dot destination_, player_;
    float radius_ = 80.0f;  // canvas units from the middle to the rim
    int streetsShown_ = 0, trafficShown_ = 0;
    bool destinationShown_ = false, built_ = false;
};

}  // namespace mp
