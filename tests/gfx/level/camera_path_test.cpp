/*
 * Takes a camera path through its whole life: loading and saving bytes, editing keys, building a
 * curve, then asking for positions or placing a camera. The curve cases append keys, call Build
 * and only then query, because an unbuilt path refuses queries. Build swaps the keys for cubic
 * Bezier points, three per segment plus one, and times them by arc length, so t reads as distance
 * travelled. Sample count and distance are settings shared by the program, not held by one path,
 * and making, resetting or destroying a path puts them back to defaults.
 */
#include "gfx/level/camera_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "data/generators/campath_samples.h"
#include "gfx/scene/camera.h"
#include "tests/foundation/ldr_test_fixture.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    // Binary mode keeps the bytes as stored. A file that can't be opened gives an empty vector,
    // which fails the comparisons below because even a path without keys has a 13-byte header.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// Builds contents whose values differ from the defaults (2.5 against 1, 12 against 40), so a load
// that ignored the header would show. Key 2, for example, sits at (20, 1, -6) with a first angle
// of 0.2.
CampathContents Keys(int count) {
    CampathContents contents;
    contents.distance = 2.5f;
    contents.samples = 12;
    for (int k = 0; k < count; ++k) {
        // The direction must already have length 1 (0.36 + 0.64). Load normalises directions, so a
        // longer or shorter one would be saved with other bytes and break the round trip.
        contents.points.push_back(
            CampathKey({10.0f * k, 1, -3.0f * k}, {0, 0.6f, 0.8f}, 0.1f * k, 0.2f, -0.3f));
    }
    return contents;
}

bool IsFinite(const CGfxVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A path whose keys are appended directly, each looking towards the next.
void AddKeys(CGfxCameraPath& path, const std::vector<CGfxVector>& positions) {
    // An inner key's direction spans both neighbours: with keys at x = 0, 10 and 20 the middle one
    // takes 20 - 0 and becomes (1, 0, 0). At either end the key stands in for the missing
    // neighbour, so two keys both get the direction of the line between them.
    for (size_t k = 0; k < positions.size(); ++k) {
        const CGfxVector& next = positions[k + 1 < positions.size() ? k + 1 : k];
        const CGfxVector& previous = positions[k > 0 ? k - 1 : k];
        CGfxVector direction = next - previous;
        direction.Normalize();
        path.AppendKey(CampathKey(positions[k], direction));
    }
}

class CameraPathFiles : public testing::Test {
protected:
    // Writes the file first and mounts the tree after, with the extension added here because Load
    // and Save take names without it.
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        tree.Write(name + ".campath", bytes);
        tree.Mount();
    }

    LdrTree tree;
};

}  // namespace

TEST_F(CameraPathFiles, RoundTripKeepsTheBytes) {
    // Zero keys covers a file that is only a header, one key covers a path too short to build, and
    // five covers the stepping from key to key. Load accepts all three, since the demand for two
    // keys belongs to Build.
    for (int count : {0, 1, 5}) {
        const std::vector<uint8_t> bytes = CampathBytes(Keys(count));
        // The header takes 13 bytes and each key 36, that is nine floats: position, direction and
        // three angles. Five keys give 13 + 180 = 193 bytes.
        ASSERT_EQ(bytes.size(), 13u + 36u * count);
        Put("path", bytes);
        CGfxCameraPath path;
        ASSERT_TRUE(path.Load("path")) << count;
        EXPECT_EQ(path.GetPointCount(), count);
        EXPECT_EQ(GetCameraPathSamples(), 12);
        EXPECT_EQ(GetCameraPathDistance(), 2.5f);
        for (int i = 0; i < count; ++i) {
            // Times are not part of the file. They stay 0 until Build measures the curve.
            EXPECT_EQ(path.GetPoint(i).time, 0.0f);
            EXPECT_EQ(path.GetPoint(i).position, CGfxVector(10.0f * i, 1, -3.0f * i));
        }
        const std::string saved = tree.File("saved");
        // The saved bytes also carry the distance and sample count that Load has just put into the
        // shared settings, so no other path may be made or reset between the load and the save.
        ASSERT_TRUE(path.Save(saved.c_str())) << count;
        EXPECT_EQ(ReadBytes(saved + ".campath"), bytes) << count;
    }
}

TEST_F(CameraPathFiles, LoadNormalisesDirections) {
    CampathContents contents = Keys(2);
    // Length 5, so the loaded direction has to be (0, 0.6, 0.8). The second key's zero vector has
    // no length to divide by and must come through without turning into NaN.
    contents.points[0].direction.Set(0, 3, 4);
    contents.points[1].direction.Set(0, 0, 0);
    Put("path", CampathBytes(contents));
    CGfxCameraPath path;
    ASSERT_TRUE(path.Load("path"));
    EXPECT_NEAR(path.GetPoint(0).direction.y, 0.6f, 1e-6);
    EXPECT_NEAR(path.GetPoint(0).direction.z, 0.8f, 1e-6);
    EXPECT_EQ(path.GetPoint(1).direction, CGfxVector(0, 0, 0)) << "a zero direction stays zero";
}

TEST_F(CameraPathFiles, MalformedFilesLeaveAnEmptyPath) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Takes the bytes by value, so each case patches its own copy and the good file stays whole
    // for the next one.
    auto withWord = [](std::vector<uint8_t> bytes, size_t at, uint32_t word) {
        std::memcpy(bytes.data() + at, &word, sizeof word);
        return bytes;
    };
    // Copies the float's bit pattern into a word and reuses the patching above, which lets NaN and
    // infinity reach the file unchanged.
    auto withFloat = [&](std::vector<uint8_t> bytes, size_t at, float value) {
        uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return withWord(bytes, at, word);
    };
    // Three keys make 121 bytes. The header holds the distance at offset 0, the samples at 4 and
    // the count at 8, and the first key starts at 13.
    const std::vector<uint8_t> good = CampathBytes(Keys(3));
    std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 12);
    std::vector<uint8_t> shortPoint(good.begin(), good.end() - 1);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case breaks one thing in an otherwise good file. A count of 4 would need 157 bytes
    // where 121 exist, and 0x7FFFFFFF keys times 36 no longer fits in 32 bits, so the size check
    // can't rely on a 32-bit product. Offset 13 + 36 + 4 is the second key's y, and 13 + 32 is the
    // first key's last angle.
    const Case cases[] = {
        {"empty file", {}},
        {"shorter than the header", shortHeader},
        {"last point cut short", shortPoint},
        {"negative count", withWord(good, 8, 0xFFFFFFFFu)},
        {"count beyond the file", withWord(good, 8, 4)},
        {"huge count", withWord(good, 8, 0x7FFFFFFFu)},
        {"zero samples", withWord(good, 4, 0)},
        {"negative samples", withWord(good, 4, 0xFFFFFFFFu)},
        {"a billion samples", withWord(good, 4, 1000000000u)},
        {"distance not a number", withFloat(good, 0, nan)},
        {"position not a number", withFloat(good, 13 + 36 + 4, nan)},
        {"angle infinite", withFloat(good, 13 + 32, std::numeric_limits<float>::infinity())},
    };
    for (const Case& c : cases) {
        Put("bad", c.bytes);
        CGfxCameraPath path;
        // The path starts with a key and a changed sample count, so the checks below prove that a
        // failed load clears old state and doesn't merely leave a fresh path alone. The setting
        // has to follow the constructor, which would reset it.
        path.AppendKey(CampathKey({1, 2, 3}, {1, 0, 0}));
        SetCameraPathSamples(7);
        EXPECT_FALSE(path.Load("bad")) << c.what;
        EXPECT_EQ(path.GetPointCount(), 0) << c.what;
        EXPECT_EQ(GetCameraPathSamples(), 40) << c.what;
        EXPECT_EQ(GetCameraPathDistance(), 1.0f) << c.what;
    }
}

TEST_F(CameraPathFiles, MissingFileIsReportedAndEmpty) {
    tree.Mount();
    CGfxCameraPath path;
    EXPECT_FALSE(path.Load("nowhere"));
    // Exactly one message is expected, and it names the file with the extension that Load added.
    ASSERT_EQ(CapturedMessages::Texts().size(), 1u);
    EXPECT_EQ(CapturedMessages::Texts()[0], "File not found: nowhere.campath");
}

TEST_F(CameraPathFiles, SaveReplacesTheOldFileThroughATemporaryOne) {
    const std::string name = tree.File("stage-path");
    CGfxCameraPath path;
    path.AppendKey(CampathKey({1, 2, 3}, {1, 0, 0}));
    ASSERT_TRUE(path.Save(name.c_str()));
    // The second save has one key more, so 13 + 72 = 85 bytes shows that the new contents replaced
    // the old and were not appended to them.
    path.AppendKey(CampathKey({4, 5, 6}, {1, 0, 0}));
    ASSERT_TRUE(path.Save(name.c_str()));
    EXPECT_EQ(ReadBytes(name + ".campath").size(), 13u + 2 * 36u);
    // Counts whatever is in the folder, under any name, so a leftover temporary file is noticed
    // without knowing what it would be called.
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(name).parent_path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
    // Save reports a folder that doesn't exist by returning false and doesn't create it.
    EXPECT_FALSE(path.Save(tree.File("missing-dir/path").c_str()));
}

TEST(CameraPath, SettingsGoBackToDefaults) {
    SetCameraPathSamples(5);
    SetCameraPathDistance(3);
    {
        // The constructor alone undoes the values set above. Inside the block Reset does the same,
        // and the 5 set last is undone by the destructor when the block ends.
        CGfxCameraPath path;
        EXPECT_EQ(GetCameraPathSamples(), 40);
        SetCameraPathDistance(3);
        path.Reset();
        EXPECT_EQ(GetCameraPathDistance(), 1.0f);
        SetCameraPathSamples(5);
    }
    EXPECT_EQ(GetCameraPathSamples(), 40);
}

TEST(CameraPath, BuildNeedsTwoKeys) {
    CGfxCameraPath path;
    EXPECT_FALSE(path.Build());
    path.AppendKey(CampathKey({0, 0, 0}, {1, 0, 0}));
    // A failed build doesn't keep the single key: the path is emptied, and its end time reads 1
    // rather than 0.
    EXPECT_FALSE(path.Build());
    EXPECT_EQ(path.GetPointCount(), 0);
    EXPECT_EQ(path.GetEndTime(), 1.0f);
}

TEST(CameraPath, TwoKeysOnALineEndAtTheirDistance) {
    CGfxCameraPath path;
    // A 3-4-5 triangle scaled by ten, so the length is exactly 50. Halfway, at t = 25, the
    // position is (15, 20) and the direction (0.6, 0.8).
    AddKeys(path, {{0, 0, 0}, {30, 40, 0}});
    ASSERT_TRUE(path.Build());
    ASSERT_EQ(path.GetPointCount(), 4);
    EXPECT_NEAR(path.GetEndTime(), 50.0f, 1e-3);
    CGfxVector position, direction, up, right;
    ASSERT_TRUE(path.GetPosition(25, 0, 0, position, direction, up, right));
    EXPECT_NEAR(position.x, 15, 1e-3);
    EXPECT_NEAR(position.y, 20, 1e-3);
    EXPECT_NEAR(direction.x, 0.6, 1e-5);
    EXPECT_NEAR(direction.y, 0.8, 1e-5);
}

TEST(CameraPath, ClosedPathOfThreeKeys) {
    CGfxCameraPath path;
    path.SetClosed(true);
    AddKeys(path, {{0, 0, 0}, {100, 0, 0}, {50, 0, 80}});
    ASSERT_TRUE(path.Build());
    // Closing adds a segment from the last key back to the first: three segments of three points
    // plus one make 10. The keys land on 0, 3 and 6, and point 9 repeats the first so that the
    // loop meets.
    ASSERT_EQ(path.GetPointCount(), 10);
    EXPECT_EQ(path.GetPoint(9).position, path.GetPoint(0).position);
    EXPECT_EQ(path.GetPoint(3).position, CGfxVector(100, 0, 0));
    EXPECT_EQ(path.GetPoint(6).position, CGfxVector(50, 0, 80));
    // Strictly rising times matter beyond the keys: the control points between them are timed too,
    // and a search by time needs them in order.
    for (int i = 1; i < 10; ++i) {
        EXPECT_GT(path.GetPoint(i).time, path.GetPoint(i - 1).time) << i;
    }
    for (int i = 0; i < 10; i += 3) {
        EXPECT_FALSE(path.GetPoint(i).direction == CGfxVector()) << "keys keep their directions";
    }
}

TEST(CameraPath, EndTimeIsTheArcLength) {
    CGfxCameraPath path;
    AddKeys(path, {{0, 0, 0}, {100, 20, 0}, {150, 0, 120}, {60, -30, 200}, {0, 0, 260}});
    ASSERT_TRUE(path.Build());
    // Measures the same curve independently by adding up 20000 short chords per segment, in double
    // so that the many small terms don't drown in rounding. Build works with far fewer samples,
    // hence the tolerance of half a percent.
    double dense = 0;
    // Neighbouring segments share their key point, so the step is 3 while each segment reads 4
    // points.
    for (int i = 0; i + 3 < path.GetPointCount(); i += 3) {
        const CGfxVector* p[4] = {&path.GetPoint(i).position, &path.GetPoint(i + 1).position,
                                  &path.GetPoint(i + 2).position, &path.GetPoint(i + 3).position};
        CGfxVector previous = *p[0];
        constexpr int kSteps = 20000;
        for (int j = 1; j <= kSteps; ++j) {
            const double u = double(j) / kSteps;
            const double v = 1 - u;
            // The Bernstein weights of a cubic, which sum to 1. At u = 0.5 they are 0.125, 0.375,
            // 0.375 and 0.125.
            const double b[4] = {v * v * v, 3 * u * v * v, 3 * u * u * v, u * u * u};
            CGfxVector q;
            for (int k = 0; k < 4; ++k) {
                q += *p[k] * static_cast<float>(b[k]);
            }
            dense += (q - previous).Length();
            previous = q;
        }
    }
    EXPECT_NEAR(path.GetEndTime(), dense, dense * 0.005);
}

// FindPoint takes t by reference, clamps it to the path and returns the last point whose time is
// not after it. Three keys give points 0 to 6, yet the end answers 5, so that a following point
// exists for whatever index comes back.
TEST(CameraPath, FindPointClampsAndSearches) {
    CGfxCameraPath path;
    AddKeys(path, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    ASSERT_TRUE(path.Build());
    const float end = path.GetEndTime();
    struct Case {
        float t;
        float clamped;
        int point;
    };
    const Case cases[] = {
        {-5, 0, 0},
        {0, 0, 0},
        {path.GetPoint(3).time, path.GetPoint(3).time, 3},
        {path.GetPoint(4).time + 0.01f, path.GetPoint(4).time + 0.01f, 4},
        {end, end, 5},
        {end + 10, end, 5},
    };
    for (const Case& c : cases) {
        // A copy, because the call writes the clamped value back into its argument.
        float t = c.t;
        EXPECT_EQ(path.FindPoint(t), c.point) << c.t;
        EXPECT_EQ(t, c.clamped) << c.t;
    }
}

TEST(CameraPath, EvalSegmentWindowsAndWeights) {
    CGfxCameraPath path;
    AddKeys(path, {{0, 0, 0}, {10, 0, 0}});
    ASSERT_TRUE(path.Build());
    CGfxVector position, direction;
    float yaw, tilt, bank, weight;
    // With four points only index 0 has the three further points a segment needs. Index 1 would
    // reach point 4, one past the end.
    EXPECT_FALSE(path.EvalSegment(-1, 0, position, direction, yaw, tilt, bank, weight));
    EXPECT_FALSE(path.EvalSegment(1, 0, position, direction, yaw, tilt, bank, weight));
    ASSERT_TRUE(path.EvalSegment(0, 0, position, direction, yaw, tilt, bank, weight));
    // The weight doesn't fall to zero at the segment's start but stops at 0.005, while the middle,
    // t = 5 of 10, gives one half.
    EXPECT_FLOAT_EQ(weight, 0.005f);
    ASSERT_TRUE(path.EvalSegment(0, 5, position, direction, yaw, tilt, bank, weight));
    EXPECT_FLOAT_EQ(weight, 0.5f);
    EXPECT_NEAR(position.x, 5, 1e-4);
    ASSERT_TRUE(path.EvalSegment(0, 99, position, direction, yaw, tilt, bank, weight));
    EXPECT_EQ(position, CGfxVector(10, 0, 0)) << "t is clamped to the segment";
}

TEST(CameraPath, DegeneratePathsGiveNoNaN) {
    CGfxVector position(1, 2, 3), direction, up, right;
    CGfxCameraPath empty;
    EXPECT_FALSE(empty.GetPosition(0.5f, 0, 0, position, direction, up, right));
    // A refused query leaves the caller's outputs untouched.
    EXPECT_EQ(position, CGfxVector(1, 2, 3));

    CGfxCameraPath unbuilt;
    // Four keys are as many points as one built segment has, so the count alone can't tell this
    // path from a built one, and the query must still refuse.
    AddKeys(unbuilt, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
    EXPECT_FALSE(unbuilt.GetPosition(0, 0, 0, position, direction, up, right));

    CGfxCameraPath still;
    // The first two keys coincide and have no direction, which gives a segment of zero length.
    // Dividing by its length or normalising its tangent without a check would put NaN into the
    // results.
    still.AppendKey(CampathKey({5, 5, 5}, {0, 0, 0}));
    still.AppendKey(CampathKey({5, 5, 5}, {0, 0, 0}));
    still.AppendKey(CampathKey({9, 5, 5}, {1, 0, 0}));
    ASSERT_TRUE(still.Build());
    for (float t : {0.0f, 1.0f, 4.0f}) {
        ASSERT_TRUE(still.GetPosition(t, 0, 0, position, direction, up, right));
        EXPECT_TRUE(IsFinite(position) && IsFinite(direction) && IsFinite(up) && IsFinite(right))
            << t;
    }
    for (int i = 0; i < still.GetPointCount(); ++i) {
        EXPECT_TRUE(std::isfinite(still.GetPoint(i).time) && IsFinite(still.GetPoint(i).position))
            << i;
    }
}

TEST(CameraPath, FrameFollowsThePath) {
    CGfxCameraPath path;
    AddKeys(path, {{0, 0, 0}, {0, 0, 100}});
    ASSERT_TRUE(path.Build());
    CGfxVector position, direction, up, right;
    ASSERT_TRUE(path.GetPosition(50, 0, 0, position, direction, up, right));
    EXPECT_NEAR(direction.z, 1, 1e-5);
    // Along +z with no angles the frame is the plain axes: right (1, 0, 0) crossed with up (0, 1,
    // 0) gives forward (0, 0, 1).
    EXPECT_NEAR(up.y, 1, 1e-5);
    // Left-handed: right x up = forward.
    const CGfxVector forward = right.Cross(up);
    EXPECT_NEAR(forward.z, 1, 1e-5);
}

TEST(CameraPath, AnglesTurnTheUpAxis) {
    struct Case {
        float yaw, tilt, bank;
        CGfxVector up;
    };
    // Bank is the rotation's pitch (about x), tilt its roll (about z).
    const Case cases[] = {
        {0, 0, 1.5707964f, {0, 0, 1}},
        {0, 0, -1.5707964f, {0, 0, -1}},
        {0.7f, 0, 0, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        CGfxCameraPath path;
        // Both keys carry the same angles, so the blend halfway between them is that same angle
        // and the expected up axis is exact. A quarter turn about x takes (0, 1, 0) to (0, 0, 1),
        // while yaw turns about the up axis itself and leaves it alone.
        path.AppendKey(CampathKey({0, 0, 0}, {1, 0, 0}, c.yaw, c.tilt, c.bank));
        path.AppendKey(CampathKey({100, 0, 0}, {1, 0, 0}, c.yaw, c.tilt, c.bank));
        ASSERT_TRUE(path.Build());
        CGfxVector position, direction, up, right;
        ASSERT_TRUE(path.GetPosition(50, 0, 0, position, direction, up, right));
        EXPECT_NEAR(up.x, c.up.x, 1e-5);
        EXPECT_NEAR(up.y, c.up.y, 1e-5);
        EXPECT_NEAR(up.z, c.up.z, 1e-5);
    }
}

TEST(CameraPathRide, PlaceCameraLooksAlongThePath) {
    CGfxCameraPath path;
    AddKeys(path, {{0, 0, 0}, {0, 0, 100}, {100, 0, 200}});
    ASSERT_TRUE(path.Build());
    CGfxCamera camera;
    // The three distances fall within the first segment, around the middle key and in the second
    // segment. One camera serves them all, so angles left over from one placement must not leak
    // into the next.
    for (float t : {10.0f, 100.0f, 150.0f}) {
        path.PlaceCamera(t, 0, 0, &camera);
        CGfxVector position, direction, up, right;
        ASSERT_TRUE(path.GetPosition(t, 0, 0, position, direction, up, right));
        float x, y, z;
        camera.GetPosition(x, y, z);
        EXPECT_NEAR(x, position.x, 1e-3) << t;
        EXPECT_NEAR(z, position.z, 1e-3) << t;
        const CGfxVector forward = camera.GetForward();
        EXPECT_NEAR(forward.x, direction.x, 1e-4) << t;
        EXPECT_NEAR(forward.y, direction.y, 1e-4) << t;
        EXPECT_NEAR(forward.z, direction.z, 1e-4) << t;
        EXPECT_NEAR(camera.GetUp().y, 1, 1e-4) << t;
    }
}

TEST(CameraPathRide, CursorOffsetsMoveAndTurnTheCamera) {
    CGfxCameraPath path;
    AddKeys(path, {{0, 0, 0}, {0, 0, 100}});
    ASSERT_TRUE(path.Build());
    // Set after the path is made, since the constructor would put the distance back to 1.
    SetCameraPathDistance(30);
    CGfxCamera camera;
    // A first placement without offsets lines the camera up with the path, so the yaw of the
    // second starts from zero and comes to 0.1 * 0.5 * 2.4 = 0.12.
    path.PlaceCamera(50, 0, 0, &camera);
    path.PlaceCamera(50, 0, 0.5f, &camera);
    float x, y, z, yaw, tilt, bank;
    camera.GetPosition(x, y, z);
    camera.GetAngles(yaw, tilt, bank);
    // Left of a camera looking along +z is -x; half the offset times a thirtieth of 30.
    EXPECT_NEAR(x, -0.5f, 1e-4);
    EXPECT_NEAR(yaw, 0.1f * 0.5f * 2.4f, 1e-5);

    // Past the end: angles start from zero and the offsets apply whole.
    path.PlaceCamera(500, 0.25f, 0, &camera);
    camera.GetPosition(x, y, z);
    camera.GetAngles(yaw, tilt, bank);
    EXPECT_NEAR(z, 100, 1e-3);
    EXPECT_NEAR(y, -30 * 0.25f, 1e-3);
    EXPECT_NEAR(yaw, 0, 1e-6);
    EXPECT_NEAR(tilt, 0.1f * 0.25f * 0.4f, 1e-6);
}

TEST(CameraPathRide, UnbuiltPathKeepsTheCamera) {
    CGfxCameraPath path;
    AddKeys(path, {{0, 0, 0}, {0, 0, 100}});
    CGfxCamera camera;
    camera.SetPosition({1, 2, 3});
    // Nonzero offsets are passed on purpose: they must not move the camera either when the path
    // has no position to give.
    path.PlaceCamera(10, 0.5f, 0.5f, &camera);
    float x, y, z;
    camera.GetPosition(x, y, z);
    EXPECT_EQ(CGfxVector(x, y, z), CGfxVector(1, 2, 3));
}

TEST(CameraPathKeys, EditingFollowsTheCurrentKey) {
    CGfxCameraPath path;
    CGfxCamera camera;
    // AddKey inserts after the current key and makes the new one current, so repeated calls append
    // and the index climbs 0, 1, 2.
    for (int k = 0; k < 3; ++k) {
        camera.SetPosition({10.0f * k, 0, 0});
        camera.Update();
        path.AddKey(&camera);
        EXPECT_EQ(path.GetCurrentKey(), k);
    }
    // Going back to key 0 makes the next AddKey land between x = 0 and x = 10, giving 0, 5, 10,
    // 20.
    path.FirstKey(&camera);
    camera.SetPosition({5, 0, 0});
    camera.SetAngles(0.5f, 0, 0);
    camera.Update();
    path.AddKey(&camera);
    ASSERT_EQ(path.GetPointCount(), 4);
    EXPECT_EQ(path.GetCurrentKey(), 1) << "inserted after the current key";
    EXPECT_EQ(path.GetPoint(1).position, CGfxVector(5, 0, 0));
    EXPECT_EQ(path.GetPoint(1).yaw, 0.5f);
    EXPECT_NEAR(path.GetPoint(1).direction.Length(), 1, 1e-6);

    path.LastKey(&camera);
    float x, y, z;
    camera.GetPosition(x, y, z);
    EXPECT_EQ(x, 20);
    // Already on the last key, so NextKey stays at 3 and doesn't wrap round.
    path.NextKey(&camera);
    EXPECT_EQ(path.GetCurrentKey(), 3);
    // Removing the last key leaves no key 3, so the current index steps back to 2, where x is 10.
    path.DeleteKey(&camera);
    EXPECT_EQ(path.GetPointCount(), 3);
    EXPECT_EQ(path.GetCurrentKey(), 2);
    camera.GetPosition(x, y, z);
    EXPECT_EQ(x, 10) << "the camera moves to the new current key";
}

TEST(CameraPathKeys, StaleCurrentKeyChangesNothing) {
    CGfxCameraPath path;
    CGfxCamera camera;
    path.AddKey(&camera);
    path.DeleteKey(&camera);
    EXPECT_EQ(path.GetPointCount(), 0) << "one key: the path is emptied";

    // A failed build empties the path under a current key of 1.
    path.AddKey(&camera);
    path.AddKey(&camera);
    path.DeleteKey(&camera);
    path.NextKey(&camera);
    ASSERT_EQ(path.GetPointCount(), 1);
    EXPECT_FALSE(path.Build());
    camera.SetPosition({7, 7, 7});
    // With the path empty there is no key to overwrite, delete or step to, so these three calls
    // must do nothing. The AddKey that follows starts again at index 0.
    path.SetKey(&camera);
    path.DeleteKey(&camera);
    path.NextKey(&camera);
    EXPECT_EQ(path.GetPointCount(), 0);
    path.AddKey(&camera);
    ASSERT_EQ(path.GetPointCount(), 1);
    EXPECT_EQ(path.GetCurrentKey(), 0);
    EXPECT_EQ(path.GetPoint(0).position, CGfxVector(7, 7, 7));

    // Appending directly doesn't move the current key, so LastKey is needed to bring it to 2
    // before Reset has something to set back.
    AddKeys(path, {{10, 0, 0}, {20, 0, 0}});
    path.LastKey(&camera);
    path.Reset();
    EXPECT_EQ(path.GetCurrentKey(), 0) << "reset sets the current key back";
}
