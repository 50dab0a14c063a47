/*
 * Holds three public floats that start at zero. The binary operators return new vectors, while
 * Set, += and Normalize change the object in place.
 */
#pragma once

// A 3D vector of three floats with value semantics.
class CGfxVector {
public:
    CGfxVector() = default;
    CGfxVector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // The pointer must lead to at least three floats; it is not tested.
    explicit CGfxVector(const float* xyz) : x(xyz[0]), y(xyz[1]), z(xyz[2]) {}
    CGfxVector(const CGfxVector&) = default;
    CGfxVector& operator=(const CGfxVector&) = default;
    // Being virtual, this normally adds a hidden pointer to the object, so a vector cannot be
    // handled as a bare array of three floats.
    virtual ~CGfxVector() = default;

    void Set(float x_, float y_, float z_) {
        x = x_;
        y = y_;
        z = z_;
    }
    void Get(float& x_, float& y_, float& z_) const {
        x_ = x;
        y_ = y;
        z_ = z;
    }
    void SetFrom(const CGfxVector& other) { Set(other.x, other.y, other.z); }
    // Returns the target, not this vector, so a chained call works on the copy.
    CGfxVector& CopyTo(CGfxVector& other) const {
        other.Set(x, y, z);
        return other;
    }

    CGfxVector operator+(const CGfxVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    CGfxVector operator-(const CGfxVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    CGfxVector operator*(float f) const { return {x * f, y * f, z * f}; }
    CGfxVector operator/(float f) const { return {x / f, y / f, z / f}; }
    void operator+=(const CGfxVector& o) {
        x += o.x;
        y += o.y;
        z += o.z;
    }
    // Compares exactly, without a tolerance; a vector with a not-a-number component is unequal
    // even to itself.
    bool operator==(const CGfxVector& o) const { return x == o.x && y == o.y && z == o.z; }

    double Dot(const CGfxVector& o) const;
    double Length() const;
    CGfxVector Cross(const CGfxVector& o) const;
    // No zero test: a zero vector becomes not-a-number components. Callers with outside data guard
    // it.
    CGfxVector& Normalize();

    float x = 0;
    float y = 0;
    float z = 0;
};
