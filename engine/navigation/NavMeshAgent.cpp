/*
 * Moves an object along a path over the navigation mesh: SetDestination turns a target into a list
 * of corners, and Tick picks a speed, walks that list, then writes rotation and position to the
 * transform. position_ is the agent's own place, while lastWritten_ holds the transform as last
 * seen, so a move made by other code shows up as a difference and is taken over through Adopt.
 * Without a mesh, positions are used unsnapped and no new path is found.
 */
#include <cmath>

#include "engine/core/Time.h"
#include "engine/navigation/Navigation.h"

namespace engine {

namespace {
constexpr Vector3 kPlaceExtents{1.0f, 2.0f, 1.0f};
}

const NavMeshData* NavMeshAgent::Mesh() const {
    Engine* e = Engine::Current();
    NavigationSystem* s = e ? e->GetSystem<NavigationSystem>() : nullptr;
    return s ? s->Mesh() : nullptr;
}

// Snaps p to mesh within 1 unit sideways and 2 up or down, else takes it as given. lastWritten_ is
// read back from the transform so that later comparisons use the value it really returns.
void NavMeshAgent::Adopt(Vector3 p) {
    Vector3 on;
    const NavMeshData* mesh = Mesh();
    position_ = (mesh && mesh->NearestPoint(p, kPlaceExtents, on)) ? on : p;
    placed_ = true;
    if (updatePosition) transform().SetPosition(position_);
    lastWritten_ = transform().position();
}

void NavMeshAgent::Start() {
    if (!placed_) Adopt(transform().position());
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    Vector3 now = transform().position();
    if (!placed_ || (updatePosition && (now - lastWritten_).SqrMagnitude() > 1e-12f)) Adopt(now);
    const NavMeshData* mesh = Mesh();
    std::vector<Vector3> path;
    bool complete = false;
    // A failed search leaves before corners_ and destination_ change, so an earlier path stays in
    // force.
    if (!mesh || !mesh->FindPath(position_, target, path, complete)) return false;
    destination_ = path.back();
    // The first point is the start, where the agent already stands. If it is the only one, the
    // destination goes in instead, because Tick needs a last corner to recognise arrival.
    corners_.assign(path.begin() + 1, path.end());
    if (corners_.empty()) corners_.push_back(destination_);
    hasPath_ = true;
    pathComplete_ = complete;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_ || corners_.empty()) return 0;
    float d = Vector3::Distance(position_, corners_.front());
    for (size_t i = 1; i < corners_.size(); ++i) d += Vector3::Distance(corners_[i - 1], corners_[i]);
    return d;
}

Vector3 NavMeshAgent::steeringTarget() const {
    return corners_.empty() ? position_ : corners_.front();
}

bool NavMeshAgent::Warp(Vector3 p) {
    ResetPath();
    velocity_ = {};
    bool prevUpdate = updatePosition;
    updatePosition = true;  // a warp always moves the object
    Adopt(p);
    updatePosition = prevUpdate;
    Vector3 on;
    const NavMeshData* mesh = Mesh();
    // The object has moved either way; the result only tells whether there was mesh near p.
    return mesh && mesh->NearestPoint(p, kPlaceExtents, on);
}

void NavMeshAgent::ResetPath() {
    corners_.clear();
    hasPath_ = false;
    pathComplete_ = false;
}

bool NavMeshAgent::isOnNavMesh() const {
    const NavMeshData* mesh = Mesh();
    Vector3 on;
    return mesh && mesh->NearestPoint(position_, {0.1f, 0.5f, 0.1f}, on);
}

void NavMeshAgent::Finish() {
    // Exactly on the destination, not within rounding of it.
    position_ = destination_;
    corners_.clear();
    hasPath_ = false;
    velocity_ = {};
}

void NavMeshAgent::Update() {
    Tick(Time::deltaTime());
}

void NavMeshAgent::Tick(float dt) {
    Vector3 now = transform().position();
    if (!placed_) {
        Adopt(now);
    } else if (updatePosition && (now - lastWritten_).SqrMagnitude() > 1e-12f) {
        // Something else moved the object: carry on from there.
        Adopt(now);
        if (hasPath_) SetDestination(destination_);
    }
    if (dt <= 0) return;

    if (hasPath_ && !isStopped) {
        float remaining = remainingDistance();
        float desired = speed;
        // The highest speed from which the agent can still stop in time, v = sqrt(2ad): with
        // acceleration 8 and 4 units left before the stopping distance, that is 8.
        if (autoBraking)
            desired = std::min(desired,
                               std::sqrt(2.0f * acceleration * std::max(0.0f, remaining - stoppingDistance)));
        if (remaining <= stoppingDistance) desired = 0;
        float current = velocity_.Magnitude();
        float next = Mathf::MoveTowards(current, desired, acceleration * dt);
        Vector3 start = position_;
        float step = next * dt;
        // One step may pass several corners: with a step of 1 and a corner 0.4 away, the other 0.6
        // goes towards the next. The last corner stays in the list for the arrival test below.
        while (step > 0 && !corners_.empty()) {
            Vector3 to = corners_.front() - position_;
            float d = to.Magnitude();
            if (step >= d) {
                position_ = corners_.front();
                step -= d;
                if (corners_.size() > 1)
                    corners_.erase(corners_.begin());
                else
                    break;
            } else {
                position_ += to / d * step;
                step = 0;
            }
        }
        Vector3 dir = (corners_.empty() ? Vector3{} : corners_.front() - position_).Normalized();
        if (dir.SqrMagnitude() == 0) dir = (position_ - start).Normalized();
        velocity_ = dir * next;
        // Exact comparison works because the loop assigns the corner itself to position_.
        bool atEnd = corners_.size() == 1 && (position_ - corners_.front()).SqrMagnitude() == 0;
        // Arrived: on the destination itself, or within the stopping distance and at rest.
        if (atEnd)
            Finish();
        else if (remainingDistance() <= stoppingDistance && next <= 1e-4f) {
            ResetPath();
            velocity_ = {};
        }
    } else {
        velocity_ = {};
    }

    if (updateRotation) {
        Vector3 flat{velocity_.x, 0, velocity_.z};
        // Below 0.001 units per second there is no usable direction, so the object keeps its
        // facing.
        if (flat.SqrMagnitude() > 1e-6f) {
            Quaternion want = Quaternion::LookRotation(flat);
            transform().SetRotation(
                Quaternion::RotateTowards(transform().rotation(), want, angularSpeed * dt));
        }
    }
    if (updatePosition) {
        transform().SetPosition(position_);
        lastWritten_ = transform().position();
    }
}

void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
    t.Field("speed", &NavMeshAgent::speed);
    t.Field("acceleration", &NavMeshAgent::acceleration);
    t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.Field("autoBraking", &NavMeshAgent::autoBraking);
    t.Field("isStopped", &NavMeshAgent::isStopped);
    t.Field("updatePosition", &NavMeshAgent::updatePosition);
    t.Field("updateRotation", &NavMeshAgent::updateRotation);
    t.Op("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace engine
