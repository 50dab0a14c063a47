#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/gfx_string.h"
#include "foundation/gfx_vector.h"
#include "gfx/scene/node_handle.h"

class CGfxCamera;
class CGfxMesh;
// One point of a camera path: a key the editor recorded, or a control point made by Build.
class CGfxCameraPathKey {
public:
    virtual ~CGfxCameraPathKey() = default;

    CGfxVector position;
    // Unit view direction of a key; zero in control points, which do not use it.
    CGfxVector direction;
    // Distance along the path from the first key; set by Build, never stored in files.
    float time = 0;
    float yaw = 0;
    float tilt = 0;
    float bank = 0;
};

// Settings shared by every path: samples per segment when measuring arc length, and the scale of
// the cursor offsets when a path places the camera. Constructing, destroying, resetting or
// loading any path puts them back to their defaults first; a load then takes the file's values.
constexpr int kDefaultCameraPathSamples = 40;
constexpr float kDefaultCameraPathDistance = 1.0f;
void SetCameraPathSamples(int samples);
void SetCameraPathDistance(float distance);
int GetCameraPathSamples();
float GetCameraPathDistance();

// A camera path: keys (position, view direction, angles) turned by Build into a chain of cubic
// Bezier segments whose parameter is the distance along the path. A built path of n keys has
// 3n - 2 points: the keys at 0, 3, 6, ... and two control points between each pair.
class CGfxCameraPath {
public:
    // ".campath": distance f32, samples i32, point count i32, closed u8, then 9 floats a point.
    static constexpr size_t kHeaderBytes = 13;
    static constexpr size_t kPointBytes = 36;
    static constexpr int kMinSamples = 1;
    static constexpr int kMaxSamples = 1000;

    CGfxCameraPath();
    virtual ~CGfxCameraPath();
    CGfxCameraPath(const CGfxCameraPath&) = delete;
    CGfxCameraPath& operator=(const CGfxCameraPath&) = delete;

    // Writes name + ".campath" through a temporary file renamed over the old one, so a failed
    // save leaves the old path as it was. False when anything could not be written.
    bool Save(const CGfxString& name) const;
    // Resets, then reads name + ".campath" through the file system, normalising directions. A
    // damaged file (short, a point count that does not fit, samples out of range, values that
    // are not numbers) leaves an empty path and gives false. Does not build.
    bool Load(const CGfxString& name);
    void Reset();

    // The spline construction; false (and an empty path) with fewer than two keys.
    bool Build();
    // Time of the last point; 1.0 without points.
    float GetEndTime() const;
    // Evaluates the cubic window of points i..i+3 at time t; false when the window does not fit.
    bool EvalSegment(int i, float t, CGfxVector& position, CGfxVector& direction, float& yaw,
                     float& tilt, float& bank, float& weight) const;
    // Clamps t to the path and finds the last point whose time is not after it.
    int FindPoint(float& t) const;
    // Position and frame at time t, blending the three windows around it. False, with the outputs
    // untouched, for a path that is not built.
    bool GetPosition(float t, float unusedA, float unusedB, CGfxVector& position,
                     CGfxVector& direction, CGfxVector& up, CGfxVector& right) const;

    // Puts the camera on the path at time t, turned by the cursor offsets a and b (past the end:
    // moved and turned by them directly; before it: nudged by their change since the last call).
    // The camera stays where it is when the path is not built.
    void PlaceCamera(float t, float a, float b, CGfxCamera* camera);

    // Key editing; the points are taken as keys whether the path was built or not. A current key
    // that no longer names a key (after the path shrank) changes and deletes nothing.
    void AddKey(CGfxCamera* camera);
    void SetKey(CGfxCamera* camera);
    void DeleteKey(CGfxCamera* camera);
    void NextKey(CGfxCamera* camera);
    void PreviousKey(CGfxCamera* camera);
    void FirstKey(CGfxCamera* camera);
    void LastKey(CGfxCamera* camera);
    void MoveCameraToKey(int i, CGfxCamera* camera);

    // The editor's view of the path: a textured tube along the points (a mesh made when there
    // are at least two), shown by a top-level scene node that ShowMarkers adds once; the path
    // forgets the node when the scene deletes it.
    void RebuildMarkers();
    void ShowMarkers();
    // Schedules the marker node for deletion and forgets the marker mesh, so the next
    // ShowMarkers builds new ones.
    void HideMarkers();
    CGfxMesh* GetMarkerMesh() const { return m_markerMesh; }
    CGfxNode* GetMarkerNode() const { return m_markerNode.Get(); }

    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    const CGfxCameraPathKey& GetPoint(int i) const { return *m_points[i]; }
    bool IsClosed() const { return m_closed; }
    void SetClosed(bool closed) { m_closed = closed; }
    bool IsBuilt() const { return m_built; }
    int GetCurrentKey() const { return m_currentKey; }
    // Appends a key at the end, as the file reader does.
    void AppendKey(const CGfxCameraPathKey& key);

private:
    std::vector<uint8_t> Serialize() const;
    bool Parse(const uint8_t* data, size_t size);
    float Time(int i) const { return m_points[i]->time; }
    float SegmentArcLength(int i) const;
    void PlaceControlPoints(int keyCount);
    void TimeControlPoints(int keyCount);
    void SetCameraFrame(const CGfxVector& position, const CGfxVector& up, const CGfxVector& right,
                        CGfxCamera* camera) const;
    bool HasCurrentKey() const { return m_currentKey >= 0 && m_currentKey < GetPointCount(); }
    void FillKey(CGfxCameraPathKey& key, CGfxCamera* camera) const;
    // Keys changed: the spline is gone and the markers show the keys.
    void KeysChanged();
    void FillMarkerMesh(CGfxMesh& mesh) const;

    int m_currentKey = 0;
    std::vector<std::unique_ptr<CGfxCameraPathKey>> m_points;
    float m_lastOffsetB = 0;
    float m_lastOffsetA = 0;
    bool m_closed = false;
    // The points carry times and control points; cleared by anything that makes them keys again.
    bool m_built = false;
    // One reference held here; the marker node's geometry holds another.
    CGfxMesh* m_markerMesh = nullptr;
    CGfxWeakNode m_markerNode;
};
