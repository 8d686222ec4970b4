#pragma once
// The car of the opening ride and the cameras that move with it. The car drives from checkpoint to
// checkpoint in straight steps, turning gradually toward each checkpoint's rotation; the checkpoints
// are the objects tagged "checkpoint", numbered by their names ("Cube1" is checkpoint 1).

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace Pomby {

// A checkpoint's number: its name with every "Cube" taken out, read as a whole number. Nothing when
// what is left is not one; such an object cannot be driven to and is left off the route.
std::optional<int> CheckpointNumber(const std::string& objectName);

class CarMovement : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> checkpointsArray;
    int currentCheckpoint = 0;
    bool moving = false;
    engine::Vector3 target{};
    engine::Quaternion targetRotation{};
    engine::Vector3 initPosition{};

    float speed = 10.0f;       // units per second
    float speedRotate = 0.5f;  // fraction of the remaining turn per second
    bool isDecreaseSpeed = false;
    float decreaseSpeed = 0.01f;  // units per second, every second, once StopCar is called

    void Start() override;
    void Update() override;

    // Back to the start of the route, heading for checkpoint 1.
    void StartMovement();
    void SetNextTarget();
    // The checkpoint numbered `no` (the last of several with that number); the origin and no turn
    // when there is none.
    engine::Vector3 GetCheckpointPosition(int no) const;
    engine::Quaternion GetCheckpointRotation(int no) const;
    void SetSpeed(float sp2);
    void SetSpeedRotation(float sp2);
    void StopCar();

    static void Describe(engine::TypeBuilder<CarMovement>& t);

private:
    engine::GameObject* Checkpoint(int no) const;
    void Aim(int no);
};

// Slides its camera from one mark to another at a walking pace.
class CameraMoving : public engine::Component {
public:
    engine::Ref<engine::GameObject> startPos;
    engine::Ref<engine::GameObject> endPos;
    float speed = 1.0f;
    bool moving = false;

    void Update() override;
    void StartCameraMovement();

    static void Describe(engine::TypeBuilder<CameraMoving>& t);
};

// Hangs over the car, following it, and climbs away from it.
class CameraAboveMoving : public engine::Component {
public:
    static constexpr float kRiseSpeed = 5.0f;  // units per second

    engine::Ref<engine::GameObject> car;  // the object "car", looked up at start
    float initY = 0;
    bool moving = false;

    void Start() override;
    void LateUpdate() override;
    void StartCameraMovement();

    static void Describe(engine::TypeBuilder<CameraAboveMoving>& t);
};

// Keeps its camera turned to the car.
class CameraLookAt : public engine::Component {
public:
    engine::Ref<engine::GameObject> car;  // the object "car", looked up at start

    void Start() override;
    void LateUpdate() override;
};

}  // namespace Pomby
