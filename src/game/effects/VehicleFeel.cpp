/*
 * Each frame update reads the body's velocity and the car's controls, then drives the engine hum,
 * skid marks, smoke and dust in that order. Rams arrive separately through onCollisionEnter. Audio
 * sources are child objects made at first use. The skid decision is taken once a frame and shared
 * by the marks and the smoke.
 */
#include "game/effects/VehicleFeel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEffects.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkidMarks.h"
#include "game/cameras/SmoothFollowCSharp.h"
#include "packages/vehicle/CarController.h"

namespace mp {

namespace {
// Where the rear tyres touch the road, in the car's own frame (the police car's track and wheelbase).
const glm::vec3 kRearWheels[2] = {{-0.8f, 0.05f, -1.3f}, {0.8f, 0.05f, -1.3f}};
}  // namespace

void VehicleFeel::bind(TypeBuilder<VehicleFeel>& t) {
    t.field("idlePitch", &VehicleFeel::idlePitch);
    t.field("topPitch", &VehicleFeel::topPitch);
    t.field("topSpeed", &VehicleFeel::topSpeed);
    t.field("engineVolume", &VehicleFeel::engineVolume);
    t.field("skidSpeed", &VehicleFeel::skidSpeed);
    t.field("dustSpeed", &VehicleFeel::dustSpeed);
    t.field("ramSpeed", &VehicleFeel::ramSpeed);
    t.field("shake", &VehicleFeel::shake);
    t.field("markWidth", &VehicleFeel::markWidth);
}

// The clip, loop and volume arguments apply only when the source is created; a later call returns
// the existing one unchanged, which is why callers set the volume again themselves.
AudioSource* VehicleFeel::source(Ref<AudioSource>& ref, const char* name, const char* clip, bool loop, float volume) {
    if (!ref.get()) {
        GameObject& go = engine().createObject(name, &gameObject());
        auto& s = go.addComponent<AudioSource>();
        s.clip = clip;
        s.loop = loop;
        s.volume = volume;
        ref = &s;
    }
    return ref.get();
}

void VehicleFeel::start() {
    car_ = gameObject().getComponent<CarController>();
    body_ = gameObject().getComponent<Rigidbody>();
}

// Update no longer runs while disabled, so the looping hum and the open trails must be ended here.
// The hum restarts by itself, as update plays it whenever it is not playing.
void VehicleFeel::onDisable() {
    if (AudioSource* e = engine_.get()) e->stop();
    if (SkidMarks* marks = engine().service<SkidMarks>())
        for (int w = 0; w < 2; ++w) marks->lift(this, w);
}

// The square root makes pitch climb fastest at low speed: at 7 of 28 m/s k is 0.25, its root 0.5,
// so the pitch is 0.7 + 1.4 x 0.5 = 1.4, or 1.5 at full throttle. The floor of 1 avoids dividing
// by zero.
float VehicleFeel::pitchAt(float speed, float throttle) const {
    const float k = std::clamp(std::fabs(speed) / std::max(1.0f, topSpeed), 0.0f, 1.0f);
    return idlePitch + (topPitch - idlePitch) * std::sqrt(k) + 0.1f * std::clamp(std::fabs(throttle), 0.0f, 1.0f);
}

bool VehicleFeel::skids(float speed, float sideways, float brake, bool handbrake, float throttle, float forwardKmh,
                        float skidSpeed) {
    // Reverse throttle counts as braking only above 5 km/h forward, so pulling away backwards does
    // not skid.
    const bool braking = brake > 0.6f || handbrake || (throttle < -0.5f && forwardKmh > 5.0f);
    return speed > skidSpeed && (braking || sideways > 3.0f);
}

void VehicleFeel::update() {
    const float dt = engine().time().deltaTime;
    const glm::vec3 v = body_ ? body_->velocity() : glm::vec3(0.0f);
    // Vertical speed is left out, so a falling car does not rev or raise dust.
    const float speed = glm::length(glm::vec2(v.x, v.z));

    // The hum: pitch by speed, a little higher while the throttle is open.
    const float throttle = car_ ? std::fabs(car_->throttle) : 0.0f;
    const float k = std::clamp(speed / std::max(1.0f, topSpeed), 0.0f, 1.0f);
    pitch_ = pitchAt(speed, throttle);
    if (AudioSource* hum = source(engine_, "EngineSound", "engine", true, engineVolume)) {
        hum->pitch = pitch_;
        // Whichever is greater, speed or throttle, sets the volume: 70% at idle, full at top speed
        // or open throttle.
        hum->volume = engineVolume * (0.7f + 0.3f * std::max(k, throttle));
        if (!hum->isPlaying()) hum->play();
    }

    const Transform& t = transform();
    const float side = std::fabs(glm::dot(v, t.right()));
    skidding_ = car_ && skids(speed, side, car_->brake, car_->handbrake, car_->throttle, car_->speed(), skidSpeed);

    // Marks where a rear tyre skids on the road (found straight below the tyre); a wheel in the air
    // lifts its trail.
    if (SkidMarks* marks = engine().service<SkidMarks>(); marks && marks->active(engine())) {
        PhysicsWorld* physics = engine().service<PhysicsWorld>();
        // Marks darken with speed: 0.45 at skidSpeed, reaching 1 at 8.25 m/s above it.
        const float strength = std::clamp(0.45f + (speed - skidSpeed) / 15.0f, 0.45f, 1.0f);
        for (int w = 0; w < 2; ++w) {
            RaycastHit road;
            // skidding_ comes first because it is true only with a car present, which makes the
            // car_ call after it valid. The ray starts 0.6 m above the tyre point, so a tyre
            // slightly sunk in the road still finds it.
            const bool down = skidding_ && physics && car_->wheelOnGround(2 + w) &&
                              physics->raycast(t.transformPoint(kRearWheels[w]) + glm::vec3(0.0f, 0.6f, 0.0f),
                                               glm::vec3(0.0f, -1.0f, 0.0f), 1.5f, road, QueryStatic);
            if (down) marks->lay(this, w, road.point, markWidth, strength);
            else marks->lift(this, w);
        }
    }

    ParticleSystem* ps = engine().service<ParticleSystem>();
    if (!ps || !ps->active(engine()) || dt <= 0.0f) return;
    // Smoke builds up as a fraction so the rate does not depend on frame rate: at 60 frames a
    // second each adds 0.4, the third reaches 1.2, one round is emitted at both wheels and 0.2 is
    // kept.
    smokeOwed_ = skidding_ ? smokeOwed_ + 24.0f * dt : 0.0f;
    // Dust grows with speed from 10 rounds a second to a cap of 20 at twice dustSpeed.
    dustOwed_ = speed > dustSpeed ? dustOwed_ + 10.0f * dt * std::min(2.0f, speed / dustSpeed) : 0.0f;
    for (; smokeOwed_ >= 1.0f; smokeOwed_ -= 1.0f)
        for (const glm::vec3& w : kRearWheels)
            for (const auto& b : ParticleEffects::make("tyreSmoke", t.transformPoint(w), v)) ps->emit(engine(), b);
    for (; dustOwed_ >= 1.0f; dustOwed_ -= 1.0f)
        for (const glm::vec3& w : kRearWheels)
            for (const auto& b : ParticleEffects::make("dust", t.transformPoint(w), v)) ps->emit(engine(), b);
}

void VehicleFeel::onCollisionEnter(const Collision& c) {
    // Only the speed along the contact normal counts, so scraping fast along a wall while pressing
    // into it at 2 m/s stays below the default ramSpeed of 3.
    const float closing = std::fabs(glm::dot(c.relativeVelocity, c.normal));
    // Sideways contacts only: the wheels meeting the road after a bump are not a ram.
    if (closing < ramSpeed || !c.gameObject || std::fabs(c.normal.y) > 0.7f) return;
    const float now = engine().time().time;
    if (now - lastRam_ < 0.25f) return;  // one ram, not one per contact point
    lastRam_ = now;
    ++rams_;
    // Strength scales with closing speed up to 12 m/s: at 6 m/s it is 0.5, giving a crash volume
    // of 0.75 and, by default, 0.125 m of shake.
    const float hard = std::clamp(closing / 12.0f, 0.2f, 1.0f);
    if (AudioSource* crash = source(crash_, "RamSound", "crash", false, 0.9f)) {
        crash->volume = 0.5f + 0.5f * hard;
        crash->play();
    }
    if (auto* cam = engine().findObjectOfType<SmoothFollowCSharp>()) cam->shakeBy(shake * hard);
    if (ParticleSystem* ps = engine().service<ParticleSystem>())
        for (const auto& b : ParticleEffects::make("sparks", c.point, glm::vec3(0.0f), c.normal)) ps->emit(engine(), b);
}

}  // namespace mp
