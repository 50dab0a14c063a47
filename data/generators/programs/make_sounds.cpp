// Writes the game's effect sounds and its menu music into the data directory.
#include <cstdio>
#include <string>
#include <vector>

#include "data/generators/ldr_packer.h"
#include "data/generators/mp3_writer.h"
#include "data/generators/wav_writer.h"

namespace {

constexpr uint32_t kEffectRate = 22050;
constexpr uint32_t kMusicRate = 44100;
// Sixteen seconds at kMusicRate come to 705600 sample times.
constexpr float kMusicSeconds = 16.0f;

// The name is the file name without directory or ".wav". It has to be unique, since two rows with
// one name would write to the same path.
struct NamedEffect {
    const char* name;
    EffectSound sound;
};

// Menu clicks are short and bright, spells glide, hits and deaths are noisy, pickups chime; the
// player's hurt thuds, the level's start rises, its loss sinks and its win climbs.
const std::vector<NamedEffect>& Effects() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The last number of each row is used once: the rows cover 1 to 57, though not in
    // order, as 53 to 57 come before 40 to 52.
    static const std::vector<NamedEffect> effects = {
        {"me01", {1200, 1200, 0.05f, 0.0f, 1}},
        {"me02", {800, 1600, 0.09f, 0.0f, 2}},
        {"menuenter", {600, 1800, 0.15f, 0.0f, 3}},
        {"sp01", {300, 900, 0.35f, 0.2f, 4}},
        {"sp02", {200, 80, 0.45f, 0.6f, 5}},
        {"sp03", {2000, 400, 0.3f, 0.5f, 6}},
        {"sp04", {1800, 2400, 0.3f, 0.1f, 7}},
        {"sp05", {150, 60, 0.6f, 0.7f, 8}},
        {"sp06", {400, 100, 0.7f, 0.8f, 9}},
        {"sp07", {300, 600, 0.5f, 0.1f, 10}},
        {"sp08", {120, 240, 0.5f, 0.3f, 11}},
        {"sp09", {1500, 3000, 0.5f, 0.1f, 12}},
        {"sp10", {90, 180, 0.6f, 0.4f, 13}},
        {"sp11", {700, 300, 0.25f, 0.3f, 14}},
        {"sp12", {900, 500, 0.2f, 0.4f, 15}},
        {"sp13", {250, 120, 0.3f, 0.5f, 16}},
        {"sp14", {1100, 700, 0.25f, 0.3f, 17}},
        {"sp15", {180, 60, 0.5f, 0.6f, 18}},
        {"sp16", {500, 1000, 0.25f, 0.2f, 19}},
        {"exp01", {120, 40, 0.6f, 0.9f, 20}},
        {"enemyattack_07", {350, 150, 0.3f, 0.4f, 21}},
        {"ki01", {600, 200, 0.3f, 0.6f, 22}},
        {"ki02", {150, 70, 0.5f, 0.7f, 23}},
        {"ki03", {100, 40, 0.7f, 0.8f, 24}},
        {"ki05", {130, 60, 0.5f, 0.6f, 25}},
        {"ki06", {500, 150, 0.4f, 0.4f, 26}},
        {"ki07", {450, 120, 0.4f, 0.4f, 27}},
        {"ki08", {1800, 900, 0.2f, 0.3f, 28}},
        {"ki09", {1400, 700, 0.2f, 0.4f, 29}},
        {"ki10", {1600, 500, 0.3f, 0.3f, 30}},
        {"ki11", {900, 300, 0.25f, 0.5f, 31}},
        {"ki12", {700, 200, 0.4f, 0.5f, 32}},
        {"ki13", {400, 150, 0.3f, 0.5f, 33}},
        {"ki14", {250, 90, 0.4f, 0.6f, 34}},
        {"bo01", {1000, 2000, 0.3f, 0.0f, 35}},
        {"bo02", {1200, 1800, 0.2f, 0.0f, 36}},
        {"bo03", {800, 1600, 0.3f, 0.0f, 37}},
        {"bo04", {2000, 2600, 0.2f, 0.0f, 38}},
        {"comic01", {160, 480, 1.2f, 0.3f, 39}},
        {"pl01", {220, 90, 0.25f, 0.5f, 53}},
        {"pl02", {400, 60, 1.1f, 0.4f, 54}},
        {"ing01", {440, 880, 0.5f, 0.0f, 55}},
        {"ing02", {330, 110, 1.4f, 0.1f, 56}},
        {"ing03", {520, 1560, 0.9f, 0.0f, 57}},
        {"en01", {700, 450, 0.12f, 0.5f, 40}},
        {"en02", {200, 120, 0.15f, 0.6f, 41}},
        {"en03", {140, 80, 0.2f, 0.7f, 42}},
        {"en05", {180, 100, 0.15f, 0.6f, 43}},
        {"en06", {600, 300, 0.12f, 0.4f, 44}},
        {"en07", {550, 280, 0.12f, 0.4f, 45}},
        {"en08", {2000, 1400, 0.08f, 0.3f, 46}},
        {"en09", {1600, 1100, 0.08f, 0.4f, 47}},
        {"en10", {1800, 900, 0.1f, 0.3f, 48}},
        {"en11", {1000, 600, 0.1f, 0.5f, 49}},
        {"en12", {800, 400, 0.15f, 0.5f, 50}},
        {"en13", {500, 250, 0.12f, 0.5f, 51}},
        {"en14", {300, 160, 0.15f, 0.6f, 52}},
    };
    return effects;
}

}  // namespace

// Writes the effects first and the music last, and stops at the first failure with status 1;
// effects finished before that stay in the directory. A wrong argument count gives status 2 before
// anything is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    for (const NamedEffect& effect : Effects()) {
        // A new spec for each effect, so nothing carries over from the previous one; fields not
        // set here keep their initial values.
        WavSpec spec;
        spec.samplesPerSecond = kEffectRate;
        // The rate must be the one put in the spec above: samples made for 22050 but labelled
        // 44100 would play an octave higher and in half the time.
        spec.samples = PcmBytes(SynthesizeEffect(effect.sound, kEffectRate));
        if (!WriteFileAtomically(dir + "/" + effect.name + ".wav", WriteWav(spec))) {
            std::fprintf(stderr, "cannot write %s.wav\n", effect.name);
            return 1;
        }
    }
    // Synthesis and encoder get the same rate, for the same reason as with the effects.
    const std::vector<uint8_t> music =
        EncodeMp3(SynthesizeMusic(kMusicSeconds, kMusicRate), kMusicRate);
    // An empty result counts as a failure and is tested first, so no empty music00.mp3 is written;
    // both cases give the same message.
    if (music.empty() || !WriteFileAtomically(dir + "/music00.mp3", music)) {
        std::fprintf(stderr, "cannot write music00.mp3\n");
        return 1;
    }
    return 0;
}
