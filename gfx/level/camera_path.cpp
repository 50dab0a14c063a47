/*
 * Stores, edits and plays back camera paths. Keys come from a camera through AddKey and SetKey or
 * from a file through Load; Build then spreads them out in m_points, puts control points between
 * them and gives every point a time. Only after that does GetPosition answer, by blending
 * overlapping cubic windows, and PlaceCamera turns its answer into a camera pose plus cursor
 * offsets. Editing keys clears m_built, so Build has to run again before playback. The sample
 * count and offset scale are globals that all paths share.
 */
#include "gfx/level/camera_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/byte_reader.h"
#include "foundation/gfx_file.h"
#include "gfx/math/matrix_math.h"
#include "gfx/resources/mesh.h"
#include "gfx/scene/camera.h"
#include "platform/posix/private_temp_dir.h"

namespace {

// A fixed number of rounds; Build does not test whether the times have settled.
constexpr int kBuildPasses = 12;
constexpr int kFloatsPerPoint = 9;
// How far the cursor offsets move and turn the camera along the path and at its end.
constexpr float kRideMove = 0.033333335f;
constexpr float kRideTurn = 2.4f;
constexpr float kEndTurn = 0.4f;

int g_samples = kDefaultCameraPathSamples;
float g_distance = kDefaultCameraPathDistance;

void ResetSettings() {
    g_samples = kDefaultCameraPathSamples;
    g_distance = kDefaultCameraPathDistance;
}

// A zero vector stays zero instead of becoming not-a-number.
CGfxVector Normalized(CGfxVector v) {
    if (v.Length() == 0.0) {
        return {};
    }
    return v.Normalize();
}

float Distance(const CGfxVector& a, const CGfxVector& b) {
    return static_cast<float>((b - a).Length());
}

// Low byte first on every platform: 0x12345678 is written as 78 56 34 12.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutFloat(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

}  // namespace

void SetCameraPathSamples(int samples) {
    g_samples = samples;
}

void SetCameraPathDistance(float distance) {
    g_distance = distance;
}

int GetCameraPathSamples() {
    return g_samples;
}

float GetCameraPathDistance() {
    return g_distance;
}

CGfxCameraPath::CGfxCameraPath() {
    ResetSettings();
}

// Gives up only the path's own mesh reference. A marker node still in the scene is not deleted
// here, and its geometry keeps the reference it holds.
CGfxCameraPath::~CGfxCameraPath() {
    ResetSettings();
    if (m_markerMesh) {
        m_markerMesh->Release();
    }
}

void CGfxCameraPath::Reset() {
    m_points.clear();
    m_closed = false;
    m_built = false;
    m_currentKey = 0;
    ResetSettings();
}

// Unlike AddKey, this leaves the current key and the markers alone.
void CGfxCameraPath::AppendKey(const CGfxCameraPathKey& key) {
    m_points.push_back(std::make_unique<CGfxCameraPathKey>(key));
    m_built = false;
}

std::vector<uint8_t> CGfxCameraPath::Serialize() const {
    std::vector<uint8_t> out;
    // Two points, for example, take 13 + 2 * 36 = 85 bytes.
    out.reserve(kHeaderBytes + kPointBytes * m_points.size());
    PutFloat(out, g_distance);
    PutU32(out, static_cast<uint32_t>(g_samples));
    PutU32(out, static_cast<uint32_t>(m_points.size()));
    out.push_back(m_closed ? 1 : 0);
    for (const auto& point : m_points) {
        const float values[kFloatsPerPoint] = {
            point->position.x,  point->position.y,  point->position.z,
            point->direction.x, point->direction.y, point->direction.z,
            point->yaw,         point->tilt,        point->bank};
        for (float value : values) {
            PutFloat(out, value);
        }
    }
    return out;
}

bool CGfxCameraPath::Save(const CGfxString& name) const {
    const std::vector<uint8_t> bytes = Serialize();
    const std::string path = std::string(name.GetText()) + ".campath";
    return platform::ReplaceFile(path, bytes.data(), bytes.size());
}

bool CGfxCameraPath::Load(const CGfxString& name) {
    Reset();
    CGfxLoadedFile file(name.ToCString() + ".campath");
    // A file without data is parsed as zero bytes, so it takes the same failure route as a short
    // one.
    if (Parse(file.GetData(), file.GetData() ? file.GetSize() : 0)) {
        return true;
    }
    // Parse may already have taken over the settings and some keys before it met a bad value, so
    // everything is cleared again.
    Reset();
    return false;
}

// Expects a path that was just reset, since the keys are appended to whatever m_points holds.
bool CGfxCameraPath::Parse(const uint8_t* data, size_t size) {
    CByteReader file(data, size);
    const float distance = file.ReadFloat();
    const int32_t samples = file.ReadI32();
    const int32_t count = file.ReadI32();
    const bool closed = file.ReadU8() != 0;
    if (!file.Ok() || !std::isfinite(distance) || samples < kMinSamples || samples > kMaxSamples) {
        return false;
    }
    // Refuses a false count before memory is reserved for it: with 100 bytes left, 100 / 36 allows
    // at most 2 points. Bytes after the last point are ignored.
    if (count < 0 || static_cast<size_t>(count) > file.Remaining() / kPointBytes) {
        return false;
    }
    g_distance = distance;
    g_samples = samples;
    m_closed = closed;
    m_points.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        float v[kFloatsPerPoint];
        for (int k = 0; k < kFloatsPerPoint; ++k) {
            v[k] = file.ReadFloat();
            if (!std::isfinite(v[k])) {
                return false;
            }
        }
        CGfxCameraPathKey key;
        key.position.Set(v[0], v[1], v[2]);
        key.direction = Normalized(CGfxVector(v[3], v[4], v[5]));
        key.yaw = v[6];
        key.tilt = v[7];
        key.bank = v[8];
        AppendKey(key);
    }
    return true;
}

float CGfxCameraPath::GetEndTime() const {
    return m_points.empty() ? 1.0f : m_points.back()->time;
}

// The points i to i + 3 act as the four Bezier points of one cubic, whether or not i is a key.
// Angles are blended with the same factors as the position, while the direction is the curve's
// normalised derivative and not the keys' stored directions.
bool CGfxCameraPath::EvalSegment(int i, float t, CGfxVector& position, CGfxVector& direction,
                                 float& yaw, float& tilt, float& bank, float& weight) const {
    if (i < 0 || i + 4 > GetPointCount()) {
        return false;
    }
    const float span = Time(i + 3) - Time(i);
    // A segment of length zero stays at its start rather than dividing by zero.
    const float u = span > 0 ? std::clamp((t - Time(i)) / span, 0.0f, 1.0f) : 0.0f;
    const float v = 1.0f - u;
    // The Bernstein factors, which add up to 1; d holds their derivatives by u. At u = 0.5 they
    // are 0.125, 0.375, 0.375 and 0.125.
    const float b[4] = {v * v * v, 3 * u * v * v, 3 * u * u * v, u * u * u};
    const float d[4] = {-3 * v * v, 3 * (3 * u * u - 4 * u + 1), 3 * (2 * u - 3 * u * u),
                        3 * u * u};
    position = CGfxVector();
    CGfxVector derivative;
    yaw = tilt = bank = 0;
    for (int k = 0; k < 4; ++k) {
        const CGfxCameraPathKey& point = *m_points[i + k];
        position += point.position * b[k];
        derivative += point.position * d[k];
        yaw += point.yaw * b[k];
        tilt += point.tilt * b[k];
        bank += point.bank * b[k];
    }
    direction = Normalized(derivative);
    // Runs from 0.005 at either end of the window to 0.5 in its middle. A window therefore joins
    // or leaves the blend almost unnoticed, yet never weighs zero, so a single fitting window is
    // enough for GetPosition.
    weight = (0.5f - std::fabs(0.5f - u)) * 0.99f + 0.005f;
    return true;
}

int CGfxCameraPath::FindPoint(float& t) const {
    if (t < 0) {
        t = 0;
        return 0;
    }
    const float end = GetEndTime();
    if (t >= end) {
        t = end;
        // The last point but one, so that GetPosition's step back by two reaches the last window:
        // with 7 points this is 5, and of the windows 5, 4 and 3 only 3 fits.
        return GetPointCount() - 2;
    }
    int lo = 0;
    int hi = GetPointCount() - 1;
    if (hi < 2) {
        hi = 0;
    }
    // Halving keeps Time(lo) <= t < Time(hi), which relies on times that never decrease along the
    // points.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (Time(mid) == t) {
            return mid;
        }
        if (Time(mid) > t) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return lo;
}

bool CGfxCameraPath::GetPosition(float t, float /*unusedA*/, float /*unusedB*/,
                                 CGfxVector& position, CGfxVector& direction, CGfxVector& up,
                                 CGfxVector& right) const {
    if (!m_built) {
        return false;
    }
    t = std::clamp(t, 0.0f, GetEndTime());
    const int s = FindPoint(t);
    CGfxVector sumPosition;
    CGfxVector sumDirection;
    float sumYaw = 0, sumTilt = 0, sumBank = 0, sumWeight = 0;
    // Tries the windows starting at s, s - 1 and s - 2; those that run off either end are skipped.
    // In a path of 7 points with s = 3, windows 3, 2 and 1 all count, while s = 0 leaves just
    // window 0. With two keys there are 4 points, and window 0 is the only one there is.
    for (int i = s; i >= s - 2; --i) {
        CGfxVector p, d;
        float yaw, tilt, bank, weight;
        if (!EvalSegment(i, t, p, d, yaw, tilt, bank, weight)) {
            continue;
        }
        sumPosition += p * weight;
        sumDirection += d * weight;
        sumYaw += yaw * weight;
        sumTilt += tilt * weight;
        sumBank += bank * weight;
        sumWeight += weight;
    }
    if (sumWeight <= 0) {
        return false;
    }
    position = sumPosition / sumWeight;
    direction = Normalized(sumDirection / sumWeight);
    // Only the up axis of this rotation is used; the view direction comes from the curve.
    const CGfxMatrix rotation =
        MatrixRotationYawPitchRoll(sumYaw / sumWeight, sumBank / sumWeight, sumTilt / sumWeight);
    const CGfxVector pathUp = Normalized(TransformCoord(rotation, 0, 1, 0));
    // Crossing twice makes the three axes perpendicular even when the path's up leans towards the
    // direction: up (0,1,0) and direction (0,0,1) give right (1,0,0). If the two are parallel,
    // right and up both come out zero, which SetCameraFrame has to handle.
    right = Normalized(pathUp.Cross(direction));
    up = Normalized(direction.Cross(right));
    return true;
}

// Adds up the straight chords between g_samples equal steps in time, so more samples come closer
// to the true length and cost more in every Build pass. i must be a key with another key after it;
// that is why the result of EvalSegment is not checked.
float CGfxCameraPath::SegmentArcLength(int i) const {
    const int samples = g_samples;
    const float start = Time(i);
    const float span = Time(i + 3) - start;
    CGfxVector previous = m_points[i]->position;
    float length = 0;
    for (int j = 1; j <= samples; ++j) {
        CGfxVector p, d;
        float yaw, tilt, bank, weight;
        EvalSegment(i, start + j * span / samples, p, d, yaw, tilt, bank, weight);
        length += Distance(previous, p);
        previous = p;
    }
    return length;
}

// Sets the two control points between neighbouring keys from the keys' current times, so the times
// must be assigned first. Time is distance, so the curve should leave a key at unit speed along
// its direction, and a cubic's control point lies a third of the span away: a span of 9 puts it 3
// units from the key.
void CGfxCameraPath::PlaceControlPoints(int keyCount) {
    for (int k = 0; k < keyCount; ++k) {
        const int i = 3 * k;
        const CGfxCameraPathKey& key = *m_points[i];
        // The first and last key stand in for their missing neighbour with a time step of 0, which
        // leaves a one-sided slope.
        const CGfxCameraPathKey& previous = *m_points[k > 0 ? i - 3 : i];
        const CGfxCameraPathKey& next = *m_points[k + 1 < keyCount ? i + 3 : i];
        const float dtPrev = k > 0 ? key.time - previous.time : 0.0f;
        const float dtNext = k + 1 < keyCount ? next.time - key.time : 0.0f;
        const float dt = dtPrev + dtNext;
        // Keys at one place share one time; their angles then have no slope.
        auto slope = [dt](float before, float after) { return dt > 0 ? (after - before) / dt : 0; };
        // The slope runs from the previous key to the next, past this one. With yaw 0, 1 and 3 at
        // times 0, 4 and 10 it is 0.3, so the control points around the middle key get 1 - 0.3 * 4
        // / 3 = 0.6 and 1 + 0.3 * 6 / 3 = 1.6.
        const float yawSlope = slope(previous.yaw, next.yaw);
        const float tiltSlope = slope(previous.tilt, next.tilt);
        const float bankSlope = slope(previous.bank, next.bank);
        if (k > 0) {
            CGfxCameraPathKey& before = *m_points[i - 1];
            before.position = key.position - key.direction * (dtPrev / 3);
            before.yaw = key.yaw - yawSlope * dtPrev / 3;
            before.tilt = key.tilt - tiltSlope * dtPrev / 3;
            before.bank = key.bank - bankSlope * dtPrev / 3;
        }
        if (k + 1 < keyCount) {
            CGfxCameraPathKey& after = *m_points[i + 1];
            after.position = key.position + key.direction * (dtNext / 3);
            after.yaw = key.yaw + yawSlope * dtNext / 3;
            after.tilt = key.tilt + tiltSlope * dtNext / 3;
            after.bank = key.bank + bankSlope * dtNext / 3;
        }
    }
}

// Gives the control points times of their own, which FindPoint and the windows that start between
// keys need. It measures the polygon that PlaceControlPoints has just laid out, so it must run
// after it.
void CGfxCameraPath::TimeControlPoints(int keyCount) {
    for (int i = 0; i + 3 < 3 * keyCount; i += 3) {
        const float l1 = Distance(m_points[i]->position, m_points[i + 1]->position);
        const float l2 = Distance(m_points[i + 1]->position, m_points[i + 2]->position);
        const float l3 = Distance(m_points[i + 2]->position, m_points[i + 3]->position);
        const float total = l1 + l2 + l3;
        const float span = Time(i + 3) - Time(i);
        const float share1 = total > 0 ? l1 / total : 0.0f;
        const float share3 = total > 0 ? l3 / total : 0.0f;
        // Averages the leg's share of the polygon with an even third. Legs of 1, 2 and 1 over a
        // span of 12 give (0.25 + 0.333) * 0.5 * 12 = 3.5 from either end. The two steps together
        // take at most 5/6 of the span, so the times stay in order.
        m_points[i + 1]->time = Time(i) + (share1 + 1.0f / 3) * 0.5f * span;
        m_points[i + 2]->time = Time(i + 3) - (share3 + 1.0f / 3) * 0.5f * span;
    }
}

bool CGfxCameraPath::Build() {
    if (m_points.size() < 2) {
        m_points.clear();
        m_built = false;
        return false;
    }
    if (m_closed) {
        // A closed path ends on a copy of its first key, which counts as a key from here on: 4
        // keys become 5, and so 13 points.
        m_points.push_back(std::make_unique<CGfxCameraPathKey>(*m_points.front()));
    }
    const int keyCount = GetPointCount();
    std::vector<std::unique_ptr<CGfxCameraPathKey>> points(3 * keyCount - 2);
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        // Key k moves to index 3k; the gaps get blank points that the passes below fill in.
        points[i] = i % 3 == 0 ? std::move(m_points[i / 3]) : std::make_unique<CGfxCameraPathKey>();
    }
    m_points = std::move(points);

    std::vector<float> lengths(keyCount - 1);
    // Lengths depend on the control points, these on the times, and the times on the lengths, so
    // the three are worked out in turn, each pass starting from the last one's curve. The first
    // pass measures straight lines between keys because the control points are still blank.
    for (int pass = 0; pass < kBuildPasses; ++pass) {
        for (int k = 0; k + 1 < keyCount; ++k) {
            const int i = 3 * k;
            lengths[k] = pass == 0 ? Distance(m_points[i]->position, m_points[i + 3]->position)
                                   : SegmentArcLength(i);
        }
        m_points[0]->time = 0;
        for (int k = 1; k < keyCount; ++k) {
            // Times are running sums of the lengths: 4 and 6 put the keys at 0, 4 and 10.
            m_points[3 * k]->time = m_points[3 * (k - 1)]->time + lengths[k - 1];
        }
        PlaceControlPoints(keyCount);
        TimeControlPoints(keyCount);
    }
    m_built = true;
    return true;
}

void CGfxCameraPath::SetCameraFrame(const CGfxVector& position, const CGfxVector& up,
                                    const CGfxVector& right, CGfxCamera* camera) const {
    // A frame without a right or up axis (looking straight along the key's up) keeps the old
    // orientation rather than becoming not-a-number.
    CGfxMatrix inverse;
    // The look-at matrix sits at the origin, so its inverse is a pure orientation; the position is
    // set separately below, and is set even when the orientation is kept.
    if (right.Length() > 0 && up.Length() > 0 &&
        MatrixInverse(MatrixLookAtLH(CGfxVector(), right * -1.0f, up), inverse)) {
        *camera->GetBaseMatrix() = inverse;
    }
    camera->SetPosition(position);
}

void CGfxCameraPath::PlaceCamera(float t, float a, float b, CGfxCamera* camera) {
    if (!camera) {
        return;
    }
    const float end = GetEndTime();
    t = std::clamp(t, 0.0f, end);
    const bool atEnd = t >= end;
    CGfxVector position, direction, up, right;
    if (!GetPosition(t, 0, 0, position, direction, up, right)) {
        return;
    }
    SetCameraFrame(position, up, right, camera);
    // The change is taken before the new offsets are stored, and only for a call that placed the
    // camera; a call on an unbuilt path returns earlier and leaves the last offsets alone.
    const float da = a - m_lastOffsetA;
    const float db = b - m_lastOffsetB;
    m_lastOffsetA = a;
    m_lastOffsetB = b;
    const float distance = g_distance;
    if (atEnd) {
        // At the end the turn comes from the whole offset and not from its change, so the angles
        // start from zero.
        camera->SetAngles(0, 0, 0);
        camera->MoveRight(distance * b);
        camera->MoveDown(distance * a);
        camera->LookUp(a * kEndTurn);
        camera->TurnLeft(b * kEndTurn);
        return;
    }
    // The shift can use the whole offset because the camera has just been put back on the path, so
    // it does not pile up: b = 3 at distance 1 shifts by 0.1. The turn uses the change: a going
    // from 0.2 to 0.3 turns by 0.24.
    camera->MoveLeft(distance * b * kRideMove);
    camera->MoveUp(distance * a * kRideMove);
    camera->LookDown(da * kRideTurn);
    camera->TurnRight(db * kRideTurn);
}

// Records both direction and angles because Build uses them for different things: the direction
// shapes the curve, the angles give its up axis. The camera must not be null.
void CGfxCameraPath::FillKey(CGfxCameraPathKey& key, CGfxCamera* camera) const {
    float x, y, z;
    camera->GetPosition(x, y, z);
    key.position.Set(x, y, z);
    key.direction = Normalized(camera->GetForward());
    camera->GetAngles(key.yaw, key.tilt, key.bank);
}

void CGfxCameraPath::KeysChanged() {
    m_built = false;
    RebuildMarkers();
}

void CGfxCameraPath::AddKey(CGfxCamera* camera) {
    if (!camera) {
        return;
    }
    if (m_points.empty()) {
        // Makes the insert position below 0 for the first key.
        m_currentKey = -1;
    }
    // The new key goes right after the current one and becomes current: with key 1 of 3 current it
    // lands at index 2. The clamp covers a current key left over from a longer path.
    const int at = std::clamp(m_currentKey + 1, 0, GetPointCount());
    auto key = std::make_unique<CGfxCameraPathKey>();
    FillKey(*key, camera);
    m_points.insert(m_points.begin() + at, std::move(key));
    m_currentKey = at;
    KeysChanged();
}

void CGfxCameraPath::SetKey(CGfxCamera* camera) {
    if (!camera || !HasCurrentKey()) {
        return;
    }
    FillKey(*m_points[m_currentKey], camera);
    KeysChanged();
}

void CGfxCameraPath::DeleteKey(CGfxCamera* camera) {
    if (!HasCurrentKey()) {
        return;
    }
    if (m_points.size() < 2) {
        m_points.clear();
    } else {
        m_points.erase(m_points.begin() + m_currentKey);
    }
    // The key before the deleted one becomes current; deleting key 0 leaves 0, now the key that
    // followed it.
    m_currentKey = std::max(m_currentKey - 1, 0);
    if (!m_points.empty() && camera) {
        MoveCameraToKey(m_currentKey, camera);
    }
    KeysChanged();
}

void CGfxCameraPath::NextKey(CGfxCamera* camera) {
    // On an empty path this gives -1, which MoveCameraToKey ignores and HasCurrentKey reports as
    // no key.
    m_currentKey = std::min(m_currentKey + 1, GetPointCount() - 1);
    MoveCameraToKey(m_currentKey, camera);
}

void CGfxCameraPath::PreviousKey(CGfxCamera* camera) {
    m_currentKey = std::max(m_currentKey - 1, 0);
    MoveCameraToKey(m_currentKey, camera);
}

void CGfxCameraPath::FirstKey(CGfxCamera* camera) {
    m_currentKey = 0;
    MoveCameraToKey(m_currentKey, camera);
}

void CGfxCameraPath::LastKey(CGfxCamera* camera) {
    if (!m_points.empty()) {
        m_currentKey = GetPointCount() - 1;
    }
    MoveCameraToKey(m_currentKey, camera);
}

// The navigation methods rely on the checks here: with a null camera they still change the current
// key, but nothing moves. The pose comes from the key's own position and angles, so it needs no
// built path.
void CGfxCameraPath::MoveCameraToKey(int i, CGfxCamera* camera) {
    if (!camera || i < 0 || i >= GetPointCount()) {
        return;
    }
    const CGfxCameraPathKey& key = *m_points[i];
    camera->SetPosition(key.position);
    camera->SetAngles(key.yaw, key.tilt, key.bank);
    camera->Update();
}
