#pragma once
// Drives a car on four raycast wheels: suspension, motor, brakes, steering and handbrake, tuned to
// feel quick but forgiving (about 6 s to 100 km/h, stays on its wheels turning hard at 40 km/h, holds
// still when parked). Needs a Rigidbody on the same object; the body's colliders are the chassis.
// The visual wheels are child objects, found by path, turned and steered every frame.
#include <array>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

class btRaycastVehicle;
class btRigidBody;

namespace mp {

template <class T> class TypeBuilder;
class Rigidbody;
class PhysicsWorld;
class VehicleRaycaster;

class CarController : public Component {
public:
    CarController();
    ~CarController() override;

    // --- wheels ------------------------------------------------------------------------------------
    // Child paths of the visual wheels; where each sits is where its suspension hangs. When a path
    // is empty or missing, the wheel goes where wheelBase, trackWidth and wheelHeight put it.
    std::string frontLeftWheel = "Wheels/FrontLeft";
    std::string frontRightWheel = "Wheels/FrontRight";
    std::string rearLeftWheel = "Wheels/RearLeft";
    std::string rearRightWheel = "Wheels/RearRight";
    float wheelBase = 2.6f;     // m between the axles: a mid-size saloon
    float trackWidth = 1.6f;    // m between left and right wheel centres
    float wheelHeight = -0.25f;  // m, wheel centres below the car's origin at rest
    float wheelRadius = 0.36f;  // m: a 16-inch rim with its tyre

    // --- suspension (Bullet's units are per kilogram of car) ----------------------------------------
    float suspensionRestLength = 0.3f;  // m of travel from full droop to the bump stop
    float suspensionStiffness = 30.0f;  // about 1.7 Hz of body bounce and 8 cm of sag
    float dampingCompression = 3.0f;    // about half of critical: soaks up kerbs without bouncing
    float dampingRelaxation = 4.5f;     // a little over compression, so the body settles in one swing
    float maxSuspensionForce = 60000.0f;  // N per wheel; only a heavy landing reaches it

    // --- tyres -------------------------------------------------------------------------------------
    float frictionSlip = 1.3f;     // peak grip as a share of the load: 1.3 g, a sporty road tyre
    float rollInfluence = 0.08f;   // how much cornering force rolls the body: low keeps it upright
    float handbrakeGrip = 0.45f;   // share of rear grip left with the handbrake on: the tail steps out

    // --- motor and brakes --------------------------------------------------------------------------
    float motorForce = 5800.0f;     // N at the driven wheels: 0–100 km/h in about 6 s for 1200 kg
    float reverseForce = 3500.0f;   // N backwards
    float topSpeed = 170.0f;        // km/h where the motor stops pulling
    float maxReverseSpeed = 30.0f;  // km/h
    float brakeForce = 13000.0f;    // N over all four wheels: a full stop at about 1.1 g
    float handbrakeForce = 7000.0f;  // N on the rear wheels
    float rollingResistance = 0.015f;  // share of the weight: a coasting car slowly runs down
    float aeroDrag = 0.42f;         // N per (m/s)²: drag area of a saloon in sea-level air
    bool frontDrive = false;
    bool rearDrive = true;

    // --- steering ----------------------------------------------------------------------------------
    float maxSteerAngle = 34.0f;       // degrees at a standstill: parks in two moves
    float highSpeedSteerAngle = 9.0f;  // degrees at topSpeed: no twitch on the highway
    float steerSpeed = 3.5f;           // full lock per second: quick, but a tap does not jerk the car

    // --- what the driver asks for (setInput) and how the car goes (read only) ----------------------
    float throttle = 0.0f;  // -1..1; below 0 brakes while rolling forward, then reverses
    float steer = 0.0f;     // -1 full left .. 1 full right
    float brake = 0.0f;     // 0..1
    bool handbrake = false;
    float currentSpeed = 0.0f;  // km/h along the car, negative backwards

    void setInput(float throttle, float steer, float brake, bool handbrake);
    // km/h along the car's forward axis.
    float speed() const { return currentSpeed; }
    // The steering angle of the front wheels now, in degrees (positive to the right).
    float steerAngle() const { return steerAngle_; }
    bool wheelOnGround(int i) const;
    int wheelCount() const { return 4; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void fixedUpdate() override;
    void lateUpdate() override;

    // Each tuning number within what the vehicle can take; see the .cpp for why.
    std::string validate() const;
    static void bind(TypeBuilder<CarController>& t);

private:
    bool ensureVehicle();
    void dropVehicle();
    void drive(float dt);
    void placeVisualWheels();

    Rigidbody* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    std::shared_ptr<btRigidBody> chassis_;
    std::unique_ptr<VehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::array<ObjectRef, 4> visual_{};
    float steerInput_ = 0.0f;  // smoothed
    float steerAngle_ = 0.0f;
    bool loggedMissingBody_ = false;
    bool loggedWheel_ = false;
};

}  // namespace mp
