// Rotation conventions (left-handed, y up, z forward, degrees) and the helpers built on them.

#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace {

using namespace engine;

// The tolerance is absolute and applies to each component separately, which suits the small
// vectors used here.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Rotation, EulerAnglesTurnTheAxesTheWayTheGameExpects) {
    struct Case {
        Vector3 euler;
        Vector3 forward;  // where (0, 0, 1) ends up
        Vector3 up;       // where (0, 1, 0) ends up
    };
    // The last case shows the order. Pitch 30 takes forward to (0, -0.5, 0.866), then yaw 90
    // swings its z part onto x, giving (0.866, -0.5, 0). Yaw applied first would give a different
    // result.
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},                   // yaw right
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}, {0, 0.8660254f, 0.5f}},  // positive pitch looks down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},                  // roll leaves forward alone
        {{30, 90, 0}, {0.8660254f, -0.5f, 0}, {0.5f, 0.8660254f, 0}},  // pitch in the yawed frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        Quaternion q = Quaternion::Euler(c.euler);
        // Compares where the axes land instead of the four numbers of the quaternion, since q and
        // -q are the same rotation.
        ExpectNear(q * Vector3::forward(), c.forward);
        ExpectNear(q * Vector3::up(), c.up);
    }
}

TEST(Rotation, EulerAnglesReadBackWhatWasSet) {
    // The pitches stay within 90 degrees of level (350 is -10), where one set of angles describes
    // the rotation, so each angle can be compared on its own.
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 0}, {80, 270, 15}, {0, 180, 0}, {45, 315, 300}};
    for (Vector3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        // Compared as angles: 0 and 359.9999 are the same reading.
        Vector3 read = Quaternion::Euler(e).EulerAngles();
        EXPECT_NEAR(Mathf::DeltaAngle(read.x, e.x), 0.0f, 1e-2f);
        EXPECT_NEAR(Mathf::DeltaAngle(read.y, e.y), 0.0f, 1e-2f);
        EXPECT_NEAR(Mathf::DeltaAngle(read.z, e.z), 0.0f, 1e-2f);
        for (float a : {read.x, read.y, read.z}) {
            // The range is half open: a full turn has to read as 0, not 360.
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
    // Looking straight down folds roll into yaw but still reads back as the same rotation.
    Quaternion down = Quaternion::Euler(90, 30, 20);
    // At pitch 90 yaw and roll turn about the same line and only their difference counts: (90, 30,
    // 20) is the same rotation as (90, 10, 0). So the rotations are compared, not the angles.
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(down.EulerAngles()), down), 0.05f);
}

TEST(Rotation, LookFromToInverseAndSlerpAgree) {
    Vector3 dir = Vector3{1, -1, 2}.Normalized();
    Quaternion look = Quaternion::LookRotation(dir);
    ExpectNear(look * Vector3::forward(), dir);
    // The right axis staying level is what "no roll" means here.
    EXPECT_NEAR(Vector3::Dot(look * Vector3::right(), Vector3::up()), 0.0f, 1e-5f) << "no roll";
    ExpectNear(Quaternion::LookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0});  // along up itself

    Vector3 from{0, 0, 1}, to{0, 1, 0};
    ExpectNear(Quaternion::FromToRotation(from, to) * from, to);
    // Opposite vectors have no single turning axis, as any perpendicular one will do, so only the
    // end point is checked.
    ExpectNear(Quaternion::FromToRotation(from, -from) * from, -from);

    Quaternion q = Quaternion::Euler(10, 70, -20);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3});

    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
    // The step is in degrees: 30 of the 90 between a and b. Asking for 120 below has to stop at b.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30.0f)), 30.0f, 1e-3f);
    EXPECT_LT(Quaternion::Angle(b, Quaternion::RotateTowards(a, b, 120.0f)), 1e-3f) << "no overshoot";
}

TEST(Mathf, DeltaAngleIsTheShortestSignedTurn) {
    struct Case {
        float from, to, delta;
    };
    // From 350 to 10 the plain difference is -340, and adding a full turn gives 20. Exactly half a
    // turn reads as +180, also when it comes from 540.
    const Case cases[] = {{0, 90, 90}, {90, 0, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180},
                          {-720, 30, 30}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.from, c.to), c.delta) << c.from << " -> " << c.to;
}

TEST(Mathf, TowardsAndLerpStopAtTheTarget) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    // The distance is 5, so a step of 2.5 covers half of each component.
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 3, 4}, 2.5f), {0, 1.5f, 2});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 3, 4}, 9), {0, 3, 4});
    // The factor is held to 1; without that the result would be 5.
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.5f), 0.5f);
    // The lower edges belong to the rectangle and the upper ones do not: y 0 is inside, x 10 is
    // outside.
    EXPECT_TRUE((Rect{0, 0, 10, 5}.Contains({9.9f, 0})));
    EXPECT_FALSE((Rect{0, 0, 10, 5}.Contains({10, 1})));
}

}  // namespace
