/*
 * Builds camera path files in memory as seeds for a fuzzer. Keys made by CampathKey are gathered
 * into a CampathContents, which CampathBytes flattens into a byte vector; the seeds are those
 * bytes, whole, altered beforehand or cut afterwards.
 */
#include "data/generators/campath_samples.h"

#include "data/generators/le_bytes.h"

namespace {

// Despite the name, the keys zigzag: x alternates between 0 and 100 while z grows by 50, so three
// keys stand at (0, 10, 0), (100, 10, 50) and (0, 10, 100).
CampathContents Circle(int keys, bool closed) {
    CampathContents contents;
    contents.closed = closed;
    for (int k = 0; k < keys; ++k) {
        const float x = static_cast<float>(k % 2 ? 100 : 0);
        const float z = static_cast<float>(k * 50);
        contents.points.push_back(CampathKey({x, 10, z}, {0, 0, 1}, 0.1f * k));
    }
    return contents;
}

}  // namespace

std::vector<uint8_t> CampathBytes(const CampathContents& contents) {
    std::vector<uint8_t> out;
    PutF32(out, contents.distance);
    PutU32(out, static_cast<uint32_t>(contents.samples));
    PutU32(out, static_cast<uint32_t>(contents.points.size()));
    out.push_back(contents.closed ? 1 : 0);
    for (const CGfxCameraPathKey& p : contents.points) {
        const float values[] = {p.position.x,  p.position.y,  p.position.z,
                                p.direction.x, p.direction.y, p.direction.z,
                                p.yaw,         p.tilt,        p.bank};
        for (float value : values) {
            PutF32(out, value);
        }
    }
    return out;
}

CGfxCameraPathKey CampathKey(const CGfxVector& p, const CGfxVector& d, float yaw, float tilt,
                             float bank) {
    CGfxCameraPathKey key;
    key.position = p;
    key.direction = d;
    key.yaw = yaw;
    key.tilt = tilt;
    key.bank = bank;
    return key;
}

std::vector<CampathSample> CampathFuzzSeeds() {
    std::vector<CampathSample> seeds;
    seeds.push_back({"empty", CampathBytes(CampathContents())});
    seeds.push_back({"open5", CampathBytes(Circle(5, false))});
    seeds.push_back({"closed3", CampathBytes(Circle(3, true))});
    // Both keys share one position, so the path's single segment has no length, though their yaws
    // still differ.
    CampathContents same = Circle(2, false);
    same.points[1].position = same.points[0].position;
    seeds.push_back({"zero_length", CampathBytes(same)});
    // The seven bytes dropped are the last key's bank and three bytes of its tilt, while the
    // stored count still promises four keys.
    std::vector<uint8_t> truncated = CampathBytes(Circle(4, false));
    truncated.resize(truncated.size() - 7);
    seeds.push_back({"truncated", truncated});
    return seeds;
}
