#pragma once

#include <cstdint>

#include "audio/music_player.h"
#include "gfx/gui/screen.h"

class CGfxScene;
#include "gfx/level/camera_path.h"

// Stands in for the game object until the menus and the play class exist: it shows the demo
// level from its camera path with the menu music, and Escape ends the program.
class CDemoStage : public CScreen, public CMusicPlayer {
public:
    static constexpr const char* kLevelScript = "demolevel";
    static constexpr const char* kPathName = "demolevel";
    static constexpr const char* kMusic = "music00";
    // Path units per second of the ride.
    static constexpr float kRideSpeed = 40.0f;

    CDemoStage();
    ~CDemoStage() override;

    void OnKeyDown(uint32_t code, uint32_t character) override;
    void OnFrame() override;

    // Particle systems of demo scripts have no emitter of their own: each gets this preset.
    static constexpr int kDemoEffect = 1;
    static void GiveEffects(CGfxScene& scene);

    // Where on the path the ride is after the given milliseconds; loops at the path's end.
    float RideTime(uint32_t elapsed) const;

private:
    CGfxCameraPath m_path;
    uint32_t m_start;
};
