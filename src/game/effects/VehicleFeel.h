#pragma once
// What the police car sounds and looks like as it is driven: an engine hum whose pitch follows the
// speed, tyre smoke and dark marks on the road from the rear wheels when braking hard or sliding,
// dust behind fast wheels, and at a ram: sparks at the contact, a crash and a small shake of the
// chase camera. It only shows
// and sounds; the driving stays with the car controller and the missions.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class AudioSource;
class CarController;

class VehicleFeel : public Component {
public:
    float idlePitch = 0.7f;        // engine pitch standing still
    float topPitch = 2.1f;         // at topSpeed
    float topSpeed = 28.0f;        // m/s
    float engineVolume = 0.35f;
    float skidSpeed = 5.0f;        // m/s: slower than this nothing skids
    float dustSpeed = 9.0f;        // m/s: faster than this the rear wheels raise dust
    float ramSpeed = 3.0f;         // m/s of closing speed that makes sparks and a crash
    float shake = 0.25f;           // m of camera shake at a hard ram
    float markWidth = 0.26f;       // m: the tyre's print on the road

    // Whether the rear wheels skid this frame: faster than skidSpeed and braking hard (brake,
    // handbrake, or reverse throttle while rolling forward) or sliding sideways faster than 3 m/s.
    static bool skids(float speed, float sideways, float brake, bool handbrake, float throttle, float forwardKmh,
                      float skidSpeed);
    // The engine's pitch at `speed` m/s with the throttle at `throttle` (-1..1).
    float pitchAt(float speed, float throttle) const;
    bool skidding() const { return skidding_; }

    int rams() const { return rams_; }
    float enginePitch() const { return pitch_; }

    void start() override;
    void update() override;
    void onDisable() override;
    void onCollisionEnter(const Collision& c) override;

    static void bind(TypeBuilder<VehicleFeel>& t);

private:
    AudioSource* source(Ref<AudioSource>& ref, const char* name, const char* clip, bool loop, float volume);
    CarController* car_ = nullptr;
    class Rigidbody* body_ = nullptr;
    Ref<AudioSource> engine_, crash_;
    float pitch_ = 1.0f;
    float smokeOwed_ = 0.0f, dustOwed_ = 0.0f;
    int rams_ = 0;
    bool skidding_ = false;
    float lastRam_ = -10.0f;
};

}  // namespace mp
