#pragma once

#include "foundation/gfx_vector.h"
#include "platform/device/matrix.h"

// The matrix operations of the engine's maths library: left-handed, row vectors (v x M),
// translation in the fourth row.

CGfxMatrix MatrixMultiply(const CGfxMatrix& a, const CGfxMatrix& b);
CGfxMatrix MatrixScaling(float x, float y, float z);
CGfxMatrix MatrixTranslation(float x, float y, float z);
CGfxMatrix MatrixRotationX(float angle);
CGfxMatrix MatrixRotationY(float angle);
CGfxMatrix MatrixRotationZ(float angle);
// Roll about z, then pitch about x, then yaw about y: Rz(roll) x Rx(pitch) x Ry(yaw).
CGfxMatrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
// fovY is the full vertical angle in radians; depth runs 0 at near to 1 at far.
CGfxMatrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
CGfxMatrix MatrixLookAtLH(const CGfxVector& eye, const CGfxVector& at, const CGfxVector& up);
// False, with result untouched, when the matrix has no inverse.
bool MatrixInverse(const CGfxMatrix& matrix, CGfxMatrix& result);
// (x, y, z, 1) x M without the divide by w.
CGfxVector TransformCoord(const CGfxMatrix& matrix, float x, float y, float z);
