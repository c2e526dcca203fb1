#pragma once
// The vehicle screen: two cars, the large saloon (1) and the small coupe (2). The arrows change the
// car on show; leaving for the level selection writes it to the shared selection index.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class AudioSource;
class Text;

class VehicleSelection : public Component {
public:
    Ref<AudioSource> btnSound;
    ObjectRef smallCar;
    ObjectRef largeCar;
    Ref<Text> carName;

    static constexpr const char* kLargeName = "Luxury Saloon";
    static constexpr const char* kSmallName = "HunchBack Coupe";

    void nextCar();
    void prevCar();
    void toLevelSelection();
    void toMainMenu();

    void start() override;
    void update() override;

    int car() const { return currentCar; }

    static void bind(TypeBuilder<VehicleSelection>& t);

private:
    // Another value (a machine's index left by the character screen) shows nothing new until an
    // arrow brings it to 1 or 2.
    int currentCar = 1;
};

}  // namespace mp
