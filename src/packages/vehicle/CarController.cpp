/*
 * Drives a Rigidbody as a Bullet raycast vehicle with four wheels, numbered front left, front
 * right, rear left, rear right throughout. Every fixed step ensureVehicle() builds or rebuilds the
 * Bullet side if it has to, and drive() then turns the input fields into steering, engine force
 * and brake impulse for each wheel. The wheel objects are only moved to match the result. The
 * vehicle belongs to this component while the physics world holds a plain pointer to it, so
 * dropVehicle() must run before either goes away.
 */
#include "packages/vehicle/CarController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "packages/vehicle/VehicleRaycaster.h"

namespace mp {

namespace {
// Used for the suspension sag, rolling resistance and parking hold. It is a constant here and does
// not follow a change of the world's gravity.
constexpr float kGravity = 9.81f;
// NaN would pass straight through std::clamp. Any non-finite value, infinity included, becomes 0,
// which suits callers whose range contains 0.
float clampf(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }
}  // namespace

CarController::CarController() = default;

CarController::~CarController() { dropVehicle(); }

void CarController::bind(TypeBuilder<CarController>& t) {
    t.field("frontLeftWheel", &CarController::frontLeftWheel);
    t.field("frontRightWheel", &CarController::frontRightWheel);
    t.field("rearLeftWheel", &CarController::rearLeftWheel);
    t.field("rearRightWheel", &CarController::rearRightWheel);
    t.field("wheelBase", &CarController::wheelBase);
    t.field("trackWidth", &CarController::trackWidth);
    t.field("wheelHeight", &CarController::wheelHeight);
    t.field("wheelRadius", &CarController::wheelRadius);
    t.field("suspensionRestLength", &CarController::suspensionRestLength);
    t.field("suspensionStiffness", &CarController::suspensionStiffness);
    t.field("dampingCompression", &CarController::dampingCompression);
    t.field("dampingRelaxation", &CarController::dampingRelaxation);
    t.field("maxSuspensionForce", &CarController::maxSuspensionForce);
    t.field("frictionSlip", &CarController::frictionSlip);
    t.field("rollInfluence", &CarController::rollInfluence);
    t.field("handbrakeGrip", &CarController::handbrakeGrip);
    t.field("motorForce", &CarController::motorForce);
    t.field("reverseForce", &CarController::reverseForce);
    t.field("topSpeed", &CarController::topSpeed);
    t.field("maxReverseSpeed", &CarController::maxReverseSpeed);
    t.field("brakeForce", &CarController::brakeForce);
    t.field("handbrakeForce", &CarController::handbrakeForce);
    t.field("rollingResistance", &CarController::rollingResistance);
    t.field("aeroDrag", &CarController::aeroDrag);
    t.field("frontDrive", &CarController::frontDrive);
    t.field("rearDrive", &CarController::rearDrive);
    t.field("maxSteerAngle", &CarController::maxSteerAngle);
    t.field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle);
    t.field("steerSpeed", &CarController::steerSpeed);
    t.field("throttle", &CarController::throttle);
    t.field("steer", &CarController::steer);
    t.field("brake", &CarController::brake);
    t.field("handbrake", &CarController::handbrake);
    // An output: drive() and lateUpdate() overwrite whatever is set here.
    t.field("currentSpeed", &CarController::currentSpeed);
    t.check(&CarController::validate);
}

// Bullet takes these as they are: a wheel of radius 0 divides by zero, a negative or enormous force
// or a non-finite number turns the body's pose into NaN, and the car is frozen for the level.
std::string CarController::validate() const {
    const std::string where = "CarController on " + transform().path() + ": ";
    struct Range {
        const char* name;
        float value, low, high;
    };
    const Range ranges[] = {
        {"wheelBase", wheelBase, 0.1f, 20.0f},           {"trackWidth", trackWidth, 0.1f, 10.0f},
        {"wheelHeight", wheelHeight, -5.0f, 5.0f},       {"wheelRadius", wheelRadius, 0.05f, 5.0f},
        {"suspensionRestLength", suspensionRestLength, 0.0f, 5.0f},
        {"suspensionStiffness", suspensionStiffness, 0.0f, 1e4f},
        {"dampingCompression", dampingCompression, 0.0f, 1e4f},
        {"dampingRelaxation", dampingRelaxation, 0.0f, 1e4f},
        {"maxSuspensionForce", maxSuspensionForce, 0.0f, 1e7f},
        {"frictionSlip", frictionSlip, 0.0f, 100.0f},    {"rollInfluence", rollInfluence, 0.0f, 10.0f},
        {"handbrakeGrip", handbrakeGrip, 0.0f, 1.0f},    {"motorForce", motorForce, 0.0f, 1e7f},
        {"reverseForce", reverseForce, 0.0f, 1e7f},      {"topSpeed", topSpeed, 0.0f, 1000.0f},
        {"maxReverseSpeed", maxReverseSpeed, 0.0f, 1000.0f},
        {"brakeForce", brakeForce, 0.0f, 1e7f},          {"handbrakeForce", handbrakeForce, 0.0f, 1e7f},
        {"rollingResistance", rollingResistance, 0.0f, 10.0f},
        {"aeroDrag", aeroDrag, 0.0f, 1e3f},              {"maxSteerAngle", maxSteerAngle, 0.0f, 89.0f},
        {"highSpeedSteerAngle", highSpeedSteerAngle, 0.0f, 89.0f},
        {"steerSpeed", steerSpeed, 0.0f, 1e3f},          {"throttle", throttle, -1.0f, 1.0f},
        {"steer", steer, -1.0f, 1.0f},                   {"brake", brake, 0.0f, 1.0f},
    };
    // Limits are inclusive, and the first field out of range ends the search, so one message comes
    // back at a time.
    for (const Range& r : ranges)
        if (!(r.value >= r.low && r.value <= r.high))  // also false for NaN
            return where + r.name + " must be from " + valueToText(Value(r.low)) + " to " + valueToText(Value(r.high)) +
                   ", not " + valueToText(Value(r.value));
    return {};
}

void CarController::setInput(float t, float s, float b, bool h) {
    // The values stay in force until the next call. An input of (2, NaN, -1) is stored as full
    // throttle, no steering and no brake.
    throttle = clampf(t, -1.0f, 1.0f);
    steer = clampf(s, -1.0f, 1.0f);
    brake = clampf(b, 0.0f, 1.0f);
    handbrake = h;
}

bool CarController::wheelOnGround(int i) const {
    if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) return false;
    return vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

// Nothing is built here; the next fixedUpdate() does it.
void CarController::onEnable() {}

void CarController::onDisable() { dropVehicle(); }

void CarController::onDestroy() { dropVehicle(); }

void CarController::dropVehicle() {
    // The order matters: the world must let go of the vehicle before it is freed, and the vehicle
    // uses the raycaster and chassis, so it goes before them. With no vehicle this does nothing
    // harmful, so repeated calls from disable, destroy and the destructor are fine.
    if (vehicle_ && world_) world_->bulletWorld().removeAction(vehicle_.get());
    vehicle_.reset();
    raycaster_.reset();
    chassis_.reset();
}

bool CarController::ensureVehicle() {
    // Comparing Bullet body pointers notices a Rigidbody that has made itself a new body, which
    // the old vehicle would not be driving. Suspension, wheel size and wheel positions are read
    // only on a build, so changes to them wait for the next one.
    if (vehicle_ && body_ && !body_->destroyed() && body_->bulletBody() == chassis_.get()) return true;
    dropVehicle();  // the body was rebuilt or went away
    body_ = gameObject().getComponent<Rigidbody>();
    if (!body_) {
        if (!loggedMissingBody_)
            engine().log().error("CarController on " + transform().path() + ": needs a Rigidbody on its object");
        loggedMissingBody_ = true;
        return false;
    }
    world_ = engine().service<PhysicsWorld>();
    if (!world_) return false;
    // The flush comes before the body is asked for. If there is still none, vehicle_ stays empty
    // and the next fixed step tries again.
    world_->flush();
    chassis_ = body_->bulletBodyShared();
    if (!chassis_) return false;

    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = dampingCompression;
    tuning.m_suspensionDamping = dampingRelaxation;
    // Bullet takes this in centimetres, so the factor 60 allows 60 percent of the rest length: 0.3
    // m gives 18 cm.
    tuning.m_maxSuspensionTravelCm = suspensionRestLength * 60.0f;
    tuning.m_frictionSlip = frictionSlip;
    tuning.m_maxSuspensionForce = maxSuspensionForce;
    raycaster_ = std::make_unique<VehicleRaycaster>(*world_, *body_);
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis_.get(), raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);  // X right, Y up, Z forward
    // A sleeping body would not answer the engine, since applying wheel forces does not wake it.
    chassis_->forceActivationState(DISABLE_DEACTIVATION);
    world_->bulletWorld().addAction(vehicle_.get());

    // Each suspension hangs where its visual wheel sits at rest, raised by the travel the car's
    // weight takes out of it, so the parked car shows its wheels where the model put them.
    const float sag = kGravity / (4.0f * std::max(1.0f, suspensionStiffness));
    const std::array<std::string*, 4> paths{&frontLeftWheel, &frontRightWheel, &rearLeftWheel, &rearRightWheel};
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2, left = (i % 2) == 0;
        // This place is used when no wheel object is named or found: a trackWidth of 1.6 puts the
        // wheels 0.8 m to either side of the origin.
        glm::vec3 local(left ? -trackWidth * 0.5f : trackWidth * 0.5f, wheelHeight,
                        front ? wheelBase * 0.5f : -wheelBase * 0.5f);
        // Cleared first, so that a rebuild does not keep a wheel object from the previous one.
        visual_[static_cast<size_t>(i)] = ObjectRef();
        if (!paths[static_cast<size_t>(i)]->empty()) {
            if (Transform* w = transform().find(*paths[static_cast<size_t>(i)])) {
                visual_[static_cast<size_t>(i)] = ObjectRef(w->gameObject());
                local = transform().inverseTransformPoint(w->position());
            } else if (!loggedWheel_) {
                loggedWheel_ = true;
                engine().log().error("CarController on " + transform().path() + ": no wheel object at '" +
                                     *paths[static_cast<size_t>(i)] + "'; the wheel is placed by wheelBase and trackWidth");
            }
        }
        // Bullet scales suspension force by the car's mass, so mass drops out of the sag: a
        // stiffness of 20 gives 9.81 / 80, about 0.12 m. With a rest length of 0.3 m the mount
        // then sits about 0.18 m above the wheel, which is the spring's length when parked. Bullet
        // measures from the centre of mass, hence the subtraction.
        const glm::vec3 c = local + glm::vec3(0.0f, suspensionRestLength - sag, 0.0f) - body_->centerOfMass;
        btWheelInfo& w = vehicle_->addWheel(btVector3(c.x, c.y, c.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            suspensionRestLength, wheelRadius, tuning, front);
        w.m_rollInfluence = rollInfluence;
    }
    vehicle_->resetSuspension();
    return true;
}

void CarController::fixedUpdate() {
    if (!ensureVehicle()) return;
    // A body drawn between steps is at its true pose only here, before the step: the wheels are
    // placed against that pose and then ride along with the body as its children.
    if (body_->interpolate) placeVisualWheels();
    drive(engine().time().fixedDeltaTime);
}

void CarController::drive(float dt) {
    currentSpeed = vehicle_->getCurrentSpeedKmHour();
    const float speedAbs = std::abs(currentSpeed);
    const float mass = std::max(1.0f, body_->mass);

    // Steering eases towards what is asked, and narrows with speed.
    const float target = clampf(steer, -1.0f, 1.0f);
    // With a steerSpeed of 4 and a step of 0.02 s the input moves by at most 0.08, so going from
    // centre to full lock takes 13 steps.
    const float stepMax = std::max(0.0f, steerSpeed) * dt;
    steerInput_ += std::clamp(target - steerInput_, -stepMax, stepMax);
    const float speedShare = std::clamp(speedAbs / std::max(1.0f, topSpeed), 0.0f, 1.0f);
    // For example, limits of 35 and 8 degrees at half of topSpeed give 35 - 27 * 0.5 = 21.5
    // degrees.
    const float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * speedShare;
    steerAngle_ = steerInput_ * lock;
    const float steerRad = glm::radians(steerAngle_);
    vehicle_->setSteeringValue(steerRad, 0);
    vehicle_->setSteeringValue(steerRad, 1);

    const float thr = clampf(throttle, -1.0f, 1.0f);
    const float brk = clampf(brake, 0.0f, 1.0f);
    float motor = 0.0f, braking = 0.0f;
    // The engine fades over the last 10 km/h below topSpeed: with a limit of 160 it gives half
    // force at 155 and none from 160 up. Reverse fades over its last 5 km/h in the same way, and
    // its force is negative because thr is.
    if (thr > 0.01f) {
        if (currentSpeed < -1.0f) braking = thr * brakeForce;  // rolling back: forward first stops it
        else motor = thr * motorForce * std::clamp((topSpeed - currentSpeed) / 10.0f, 0.0f, 1.0f);
    } else if (thr < -0.01f) {
        if (currentSpeed > 1.0f) braking = -thr * brakeForce;  // the reverse pedal brakes first
        else motor = thr * reverseForce * std::clamp((maxReverseSpeed + currentSpeed) / 5.0f, 0.0f, 1.0f);
    }
    if (brk > 0.0f) {
        // The stronger of pedal and direction-change braking wins; they are not added. Any brake
        // also cuts the engine.
        braking = std::max(braking, brk * brakeForce);
        motor = 0.0f;
    }
    if (body_->isKinematic) motor = 0.0f;
    const bool parked = std::abs(thr) <= 0.01f && speedAbs < 1.5f;
    // Dividing by the driven wheels keeps the total the same for each layout: 4000 N is 2000 per
    // wheel on one axle and 1000 on two. With neither axle driven there is no force and no
    // division by zero.
    const int driven = (frontDrive ? 2 : 0) + (rearDrive ? 2 : 0);

    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        float force = 0.0f;
        if (driven > 0 && ((front && frontDrive) || (!front && rearDrive))) force = motor / static_cast<float>(driven);
        // Bullet's brake is the largest impulse the wheel may take out of the car in one step.
        float impulse = braking * dt / 4.0f;
        // Wheels without engine force carry this drag, which includes the undriven axle while
        // accelerating. Multiplying by dt turns a force into one step's impulse, and each wheel
        // takes a quarter.
        if (force == 0.0f) impulse += rollingResistance * mass * kGravity * dt / 4.0f;
        // Together the four wheels can hold half the car's weight, the pull of a 30 degree slope,
        // as far as the tyres grip.
        if (parked) impulse = std::max(impulse, 0.5f * mass * kGravity * dt / 4.0f);  // holds on a slope
        btWheelInfo& w = vehicle_->getWheelInfo(i);
        // Written back each step because the handbrake lowers it below; otherwise the rear would
        // stay slippery after release.
        w.m_frictionSlip = frictionSlip;
        if (handbrake && !front) {
            force = 0.0f;
            // Only the two rear wheels share this force, hence the half. It adds to the foot
            // brake, and the engine force taken from them is not passed to the front.
            impulse += handbrakeForce * dt / 2.0f;
            w.m_frictionSlip = frictionSlip * std::clamp(handbrakeGrip, 0.05f, 1.0f);
        }
        w.m_rollInfluence = rollInfluence;
        vehicle_->applyEngineForce(force, i);
        vehicle_->setBrake(impulse, i);
    }

    // Air drag grows with the square of speed; it is what tops the car out on a long straight.
    const btVector3 v = chassis_->getLinearVelocity();
    // Velocity here is in m/s, unlike currentSpeed. At 40 m/s with an aeroDrag of 0.4 the force is
    // 0.4 * 1600 = 640 N against the motion.
    if (!body_->isKinematic && v.length2() > 1e-6f) chassis_->applyCentralForce(-v * v.length() * aeroDrag);
}

void CarController::lateUpdate() {
    if (!vehicle_) return;
    // Read again so that scripts looking after the physics step see its result and not the speed
    // from before it.
    currentSpeed = vehicle_->getCurrentSpeedKmHour();
    if (!body_->interpolate) placeVisualWheels();
}

void CarController::placeVisualWheels() {
    for (int i = 0; i < vehicle_->getNumWheels() && i < 4; ++i) {
        GameObject* w = visual_[static_cast<size_t>(i)].get();
        if (!w) continue;
        // Bullet's wheel-transform update also clears the wheel's ground contact, which the next
        // step's suspension reads; keep what the step found.
        btWheelInfo& info = vehicle_->getWheelInfo(i);
        const btWheelInfo::RaycastInfo contact = info.m_raycastInfo;
        vehicle_->updateWheelTransform(i, false);
        info.m_raycastInfo = contact;
        const btTransform& t = info.m_worldTransform;
        const btVector3 p = t.getOrigin();
        const btQuaternion q = t.getRotation();
        // A broken pose is skipped, leaving the wheel object where it last was.
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) continue;
        w->transform().setPosition({p.x(), p.y(), p.z()});
        // glm's constructor takes w first, while Bullet stores it last.
        w->transform().setRotation(glm::quat(q.w(), q.x(), q.y(), q.z()));
    }
}

}  // namespace mp
