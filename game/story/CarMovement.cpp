/*
 * Drives the car along numbered checkpoints and moves the cameras that film it. Start collects the
 * checkpoints and StartMovement sends the car off; from then on Update steps toward target and,
 * once there, calls SetNextTarget, which picks the next leg through Aim or ends the ride by
 * clearing moving. Two of the cameras look up the object "car" and read its position in
 * LateUpdate, while CameraMoving slides between two marks of its own.
 */
#include "game/story/CarMovement.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Pomby {

namespace {

constexpr float kLastLegSpeed = 5.0f;
constexpr float kLastLegSpeedRotate = 3.0f;

// Close enough to count as there: float noise from the transform must not keep the car creeping.
bool SamePlace(engine::Vector3 a, engine::Vector3 b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}

engine::GameObject* FindCar(engine::Scene& scene) {
    return scene.Find("car");
}

}  // namespace

std::optional<int> CheckpointNumber(const std::string& objectName) {
    std::string rest = objectName;
    // Searching from the front after each cut also catches a "Cube" that the cut has joined
    // together: "CuCubebe1" becomes "Cube1", then "1".
    for (size_t at; (at = rest.find("Cube")) != std::string::npos;) rest.erase(at, 4);
    // Surrounding blanks and a sign are part of a written number; anything else is not.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!rest.empty() && blank(static_cast<unsigned char>(rest.front()))) rest.erase(rest.begin());
    while (!rest.empty() && blank(static_cast<unsigned char>(rest.back()))) rest.pop_back();
    // std::from_chars takes a minus sign but no plus, so the plus is cut off here.
    if (!rest.empty() && rest.front() == '+') rest.erase(rest.begin());
    if (rest.empty()) return std::nullopt;
    int value = 0;
    const char* end = rest.data() + rest.size();
    auto [ptr, ec] = std::from_chars(rest.data(), end, value);
    // Both tests are needed: ec reports a missing number or one too big for int, and ptr catches
    // leftovers, as in "3a", where reading stops at the a.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// ---------------------------------------------------------------- the car

void CarMovement::Start() {
    checkpointsArray.clear();
    // SetNextTarget takes the size of this list as the number of the last checkpoint, so the
    // numbers must run from 1 up without gaps or repeats.
    for (engine::GameObject* o : scene().FindGameObjectsWithTag("checkpoint"))
        if (CheckpointNumber(o->name)) checkpointsArray.emplace_back(o);
    // Must come before StartMovement, which puts the car back at initPosition.
    initPosition = transform().position();
    StartMovement();
}

// Names are parsed again on each call. The loop runs to the end so that the last match wins, and
// skips references that no longer give an object.
engine::GameObject* CarMovement::Checkpoint(int no) const {
    engine::GameObject* found = nullptr;
    for (const auto& ref : checkpointsArray)
        if (engine::GameObject* o = ref.get(); o && CheckpointNumber(o->name) == no) found = o;
    return found;
}

engine::Vector3 CarMovement::GetCheckpointPosition(int no) const {
    engine::GameObject* o = Checkpoint(no);
    return o ? o->transform().position() : engine::Vector3::zero();
}

engine::Quaternion CarMovement::GetCheckpointRotation(int no) const {
    engine::GameObject* o = Checkpoint(no);
    return o ? o->transform().rotation() : engine::Quaternion::identity();
}

void CarMovement::Aim(int no) {
    target = GetCheckpointPosition(no);
    targetRotation = GetCheckpointRotation(no);
}

void CarMovement::StartMovement() {
    transform().SetPosition(initPosition);
    currentCheckpoint = 0;
    moving = true;
    Aim(1);
}

// Called on arrival. With 3 checkpoints, StartMovement aims at 1 with currentCheckpoint 0; the
// first arrival aims at 1 again and sets it to 1, the next frame moves on to 2, arrival there
// starts the last leg to 3, and arrival at 3 finds currentCheckpoint equal to count and stops.
// With no checkpoints the first call stops the car.
void CarMovement::SetNextTarget() {
    const int count = static_cast<int>(checkpointsArray.size());
    const int n = currentCheckpoint + 1;
    if (n == count) {
        // The last leg: slower, and turning quickly into the final heading.
        Aim(n);
        currentCheckpoint = n;
        speed = kLastLegSpeed;
        speedRotate = kLastLegSpeedRotate;
    } else if (currentCheckpoint == count) {
        moving = false;
    } else {
        Aim(n);
        currentCheckpoint = n;
    }
}

void CarMovement::Update() {
    const float dt = engine::Time::deltaTime();
    if (moving) {
        engine::Transform& car = transform();
        if (!SamePlace(car.position(), target)) {
            // A straight step that stops at the target however long the frame was; a speed run below
            // zero does not drive the car backwards.
            car.SetPosition(engine::Vector3::MoveTowards(car.position(), target, std::max(0.0f, speed * dt)));
            // A share of the turn still left, so the car eases into the heading: 0.5 at a frame of
            // 0.02 s gives 1%. The clamp keeps a long frame from turning past it.
            const float turn = std::clamp(speedRotate * dt, 0.0f, 1.0f);
            car.SetRotation(engine::Quaternion::Slerp(car.rotation(), targetRotation, turn));
        } else {
            SetNextTarget();
        }
    }
    // Outside the moving test, so speed goes on falling after the car has arrived.
    if (isDecreaseSpeed) speed -= decreaseSpeed * dt;
}

void CarMovement::SetSpeed(float sp2) {
    speed = sp2;
}

void CarMovement::SetSpeedRotation(float sp2) {
    speedRotate = sp2;
}

// Only raises a flag: moving stays true and Update lowers speed bit by bit. The last leg still
// sets speed to 5, and the fall goes on from there.
void CarMovement::StopCar() {
    isDecreaseSpeed = true;
}

void CarMovement::Describe(engine::TypeBuilder<CarMovement>& t) {
    t.Field("currentCheckpoint", &CarMovement::currentCheckpoint);
    t.Field("moving", &CarMovement::moving);
    t.Field("speed", &CarMovement::speed);
    t.Field("speedRotate", &CarMovement::speedRotate);
    t.Field("isDecreaseSpeed", &CarMovement::isDecreaseSpeed);
    t.Field("decreaseSpeed", &CarMovement::decreaseSpeed);
    t.Op("StartMovement", &CarMovement::StartMovement);
    t.Op("SetNextTarget", &CarMovement::SetNextTarget);
    t.Op("SetSpeed", &CarMovement::SetSpeed);
    t.Op("SetSpeedRotation", &CarMovement::SetSpeedRotation);
    t.Op("StopCar", &CarMovement::StopCar);
}

// ---------------------------------------------------------------- the cameras

void CameraMoving::StartCameraMovement() {
    if (startPos) transform().SetPosition(startPos->transform().position());
    moving = true;
}

// endPos is read afresh each frame, so a mark that moves is followed. moving stays true at the
// end, where the step comes to nothing.
void CameraMoving::Update() {
    if (!moving || !endPos) return;
    transform().SetPosition(engine::Vector3::MoveTowards(
        transform().position(), endPos->transform().position(), speed * engine::Time::deltaTime()));
}

void CameraMoving::Describe(engine::TypeBuilder<CameraMoving>& t) {
    t.Field("startPos", &CameraMoving::startPos);
    t.Field("endPos", &CameraMoving::endPos);
    t.Field("speed", &CameraMoving::speed);
    t.Field("moving", &CameraMoving::moving);
    t.Op("StartCameraMovement", &CameraMoving::StartCameraMovement);
}

void CameraAboveMoving::Start() {
    car = FindCar(scene());
    initY = transform().position().y;
}

void CameraAboveMoving::StartCameraMovement() {
    if (!car) car = FindCar(scene());
    if (car) {
        const engine::Vector3 c = car->transform().position();
        // Back to the starting height, so a second call begins the climb anew.
        transform().SetPosition({c.x, initY, c.z});
    }
    moving = true;
}

// After the car has moved this frame, so the camera stays square above it.
void CameraAboveMoving::LateUpdate() {
    if (!moving) return;
    engine::Vector3 p = transform().position();
    if (car) {
        const engine::Vector3 c = car->transform().position();
        p.x = c.x;
        p.z = c.z;
    }
    // Climbs even without a car; 2 s after the start the camera is 10 units above initY.
    p.y += kRiseSpeed * engine::Time::deltaTime();
    transform().SetPosition(p);
}

void CameraAboveMoving::Describe(engine::TypeBuilder<CameraAboveMoving>& t) {
    t.Field("initY", &CameraAboveMoving::initY);
    t.Field("moving", &CameraAboveMoving::moving);
    t.Op("StartCameraMovement", &CameraAboveMoving::StartCameraMovement);
}

void CameraLookAt::Start() {
    car = FindCar(scene());
}

void CameraLookAt::LateUpdate() {
    if (car) transform().LookAt(car->transform().position());
}


}  // namespace Pomby
