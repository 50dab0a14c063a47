/*
 * Pins down the conventions of the matrix code and of the classes built on it. Vectors are rows,
 * so in a product the left matrix acts first, and the axes are left-handed. The first tests check
 * the free matrix functions, and the later ones rely on them to check CGfxTransform,
 * CGfxMatrixStack and CGfxProjection. A transform's changed position, rotation or scale reaches
 * its world matrix through Update, or through a stack that pushes it and stores the top back.
 */
#include "gfx/math/transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/math/matrix_math.h"
#include "gfx/math/matrix_stack.h"
#include "gfx/math/projection.h"

namespace {

void ExpectMatrixNear(const CGfxMatrix& a, const CGfxMatrix& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << r << "," << c;
        }
    }
}

void ExpectVectorNear(const CGfxVector& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(MatrixMathTest, YawPitchRollIsRollThenPitchThenYaw) {
    // Three different angles, one of them negative, so that a swapped order or a lost sign changes
    // the result.
    const float yaw = 0.3f;
    const float pitch = -0.7f;
    const float roll = 1.1f;
    // Composed by hand from the single-axis rotations, in row-vector order.
    const CGfxMatrix byHand = MatrixMultiply(
        MatrixMultiply(MatrixRotationZ(roll), MatrixRotationX(pitch)), MatrixRotationY(yaw));
    ExpectMatrixNear(MatrixRotationYawPitchRoll(yaw, pitch, roll), byHand);
    // Left-handed: a quarter yaw turns +z (forward) to +x.
    ExpectVectorNear(TransformCoord(MatrixRotationYawPitchRoll(M_PI / 2, 0, 0), 0, 0, 1), 1, 0, 0);
    // A quarter pitch turns +z down to -y; a quarter roll turns +x to +y.
    ExpectVectorNear(TransformCoord(MatrixRotationYawPitchRoll(0, M_PI / 2, 0), 0, 0, 1), 0, -1, 0);
    ExpectVectorNear(TransformCoord(MatrixRotationYawPitchRoll(0, 0, M_PI / 2), 1, 0, 0), 0, 1, 0);
}

TEST(MatrixMathTest, PerspectiveAndLookAt) {
    // A quarter-turn field of view gives a scale of 1 / tan(45 degrees) = 1. With near 1 and far
    // 101, the depth terms are 101 / 100 and its negative.
    const CGfxMatrix projection = MatrixPerspectiveFovLH(M_PI / 2, 1.0f, 1.0f, 101.0f);
    EXPECT_NEAR(projection._11, 1.0f, 1e-6f);
    EXPECT_NEAR(projection._33, 101.0f / 100.0f, 1e-6f);
    EXPECT_EQ(projection._34, 1.0f);
    EXPECT_NEAR(projection._43, -101.0f / 100.0f, 1e-6f);
    // The near plane maps to depth 0, the far plane to 1.
    const CGfxVector nearPoint = TransformCoord(projection, 0, 0, 1);
    const CGfxVector farPoint = TransformCoord(projection, 0, 0, 101);
    // TransformCoord leaves out the divide by w, so the test does it by hand, w being the input z.
    // At the far plane z becomes 101 * 1.01 - 1.01 = 101, and 101 / 101 is depth 1.
    EXPECT_NEAR(nearPoint.z / 1.0f, 0.0f, 1e-6f);
    EXPECT_NEAR(farPoint.z / 101.0f, 1.0f, 1e-6f);
    const CGfxMatrix view = MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    // The eye is 5 behind the origin and looks along +z, so view space only adds 5 to z.
    ExpectVectorNear(TransformCoord(view, 0, 0, 0), 0, 0, 5);
    ExpectVectorNear(TransformCoord(view, 1, 2, 0), 1, 2, 5);
}

TEST(MatrixMathTest, InverseUndoesAndSingularFails) {
    const CGfxMatrix m =
        MatrixMultiply(MatrixRotationYawPitchRoll(0.2f, 0.4f, 0.6f), MatrixTranslation(1, 2, 3));
    CGfxMatrix inverse = CGfxMatrix::Identity();
    ASSERT_TRUE(MatrixInverse(m, inverse));
    ExpectMatrixNear(MatrixMultiply(m, inverse), CGfxMatrix::Identity());
    // A recognisable value shows that a failed inversion leaves its output argument alone.
    CGfxMatrix untouched = MatrixTranslation(7, 7, 7);
    EXPECT_FALSE(MatrixInverse(MatrixScaling(0, 1, 1), untouched));
    ExpectMatrixNear(untouched, MatrixTranslation(7, 7, 7));
}

TEST(TransformTest, NewTransformIsIdentity) {
    CGfxTransform transform;
    // No Update is called here: both matrices are usable straight after construction.
    ExpectMatrixNear(*transform.GetLocalMatrix(), CGfxMatrix::Identity());
    ExpectMatrixNear(*transform.GetWorldMatrix(), CGfxMatrix::Identity());
    ExpectVectorNear(transform.TransformPoint({4, 5, 6}), 4, 5, 6);
}

TEST(TransformTest, ScaleComesBeforeTranslation) {
    CGfxTransform transform;
    transform.GetPosition()->Set(1, 2, 3);
    transform.GetScale()->Set(2, 2, 2);
    transform.Update();
    // x is 1 * 2 + 1 = 3. With the translation first it would be (1 + 1) * 2 = 4.
    ExpectVectorNear(transform.TransformPoint({1, 0, 0}), 3, 2, 3);
}

TEST(TransformTest, BaseMatrixComesFirst) {
    CGfxTransform transform;
    CGfxMatrixValue base;
    base.matrix = MatrixTranslation(1, 0, 0);
    transform.SetBaseMatrix(base);
    transform.GetScale()->Set(3, 3, 3);
    transform.Update();
    // base x scaling: the base's translation is scaled too.
    ExpectVectorNear(transform.TransformPoint({0, 0, 0}), 3, 0, 0);
}

TEST(TransformTest, InverseStaysUntilTheStackStoresANewWorld) {
    CGfxTransform transform;
    transform.GetPosition()->Set(10, 0, 0);
    transform.Update();
    float x = 0;
    float y = 0;
    float z = 0;
    // This first query settles the inverse for position 10, and the Update below doesn't replace
    // it.
    transform.InverseTransformPoint(10, 0, 0, x, y, z);
    EXPECT_NEAR(x, 0, 1e-5f);
    transform.GetPosition()->Set(20, 0, 0);
    transform.Update();
    transform.InverseTransformPoint(10, 0, 0, x, y, z);
    EXPECT_NEAR(x, 0, 1e-5f) << "the cached inverse answers until the next store";
    CGfxMatrixStack stack;
    // The stack starts at identity, so the stored world is the transform's own local matrix.
    // Storing it makes the inverse follow position 20, and 10 - 20 gives -10.
    stack.PushTransform(transform);
    stack.StoreTop(transform);
    stack.Pop();
    transform.InverseTransformPoint(10, 0, 0, x, y, z);
    EXPECT_NEAR(x, -10, 1e-5f);
}

TEST(TransformTest, ZeroScaleKeepsTheLastGoodInverse) {
    CGfxTransform transform;
    transform.GetScale()->Set(0, 0, 0);
    transform.Update();
    float x = -1;
    float y = -1;
    float z = -1;
    // A zero scale has no inverse, so the identity the transform began with still answers and the
    // point comes back unchanged. The starting values of -1 show that the outputs are written.
    transform.InverseTransformPoint(1, 2, 3, x, y, z);
    ExpectVectorNear(CGfxVector(x, y, z), 1, 2, 3);  // identity at first
    ExpectVectorNear(transform.TransformPoint({5, 5, 5}), 0, 0, 0);
}

TEST(MatrixStackTest, ChildWorldIsChildLocalTimesParentLocal) {
    CGfxTransform parent;
    parent.GetPosition()->Set(0, 0, 10);
    parent.GetRotation()->Set(static_cast<float>(M_PI / 2), 0, 0);
    CGfxTransform child;
    child.GetPosition()->Set(0, 0, 1);
    CGfxMatrixStack stack;
    stack.PushTransform(parent);
    stack.PushTransform(child);
    // StoreTop must come before Pop, while the top still holds the product for this very
    // transform. The child goes first because it was pushed last.
    stack.StoreTop(child);
    stack.Pop();
    stack.StoreTop(parent);
    stack.Pop();
    EXPECT_EQ(stack.GetDepth(), 1u);
    ExpectMatrixNear(*child.GetWorldMatrix(),
                     MatrixMultiply(*child.GetLocalMatrix(), *parent.GetLocalMatrix()));
    // The child's offset turns with the parent's yaw: forward becomes +x.
    ExpectVectorNear(child.TransformPoint({0, 0, 0}), 1, 0, 10);
    // The bottom entry stays: popping at depth 1 changes nothing in the depth.
    stack.Pop();
    EXPECT_EQ(stack.GetDepth(), 1u);
}

TEST(ProjectionTest, DefaultsAndSet) {
    CGfxProjection projection;
    // The locals start at 0, which is none of the defaults, so a value that Get failed to write
    // would show.
    float fov = 0;
    float aspect = 0;
    float zNear = 0;
    float zFar = 0;
    projection.Get(fov, aspect, zNear, zFar);
    EXPECT_EQ(fov, 240.0f);
    EXPECT_EQ(aspect, 0.75f);
    EXPECT_EQ(zNear, 0.5f);
    EXPECT_EQ(zFar, 10000.0f);
    projection.Set(90, 1.6666666f, 1, 25000);
    projection.Get(fov, aspect, zNear, zFar);
    EXPECT_EQ(fov, 90.0f);
    EXPECT_EQ(zFar, 25000.0f);
}

}  // namespace
