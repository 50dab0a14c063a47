#pragma once

#include <cstdint>
#include <memory>

#include "game/stage/stage.h"

class CGfxCameraPath;

// The path-editing part of the editor: the number keys add, replace, delete and visit the keys
// of the stage's camera path at the engine's first camera, F4 shows or hides the path's markers,
// and the walk fields let the quick walker ride the path. Leaving saves the path as "stage-path"
// when its keys were edited since the editor started or last loaded a level.
class CStagePath : public virtual CStage {
public:
    static constexpr const char* kPathFile = "stage-path";
    static constexpr uint32_t kKeySpace = 0x20;
    static constexpr uint32_t kKeyF4 = 0x73;

    CStagePath();
    ~CStagePath() override;

    void OnPathKey(uint32_t key);
    // One frame of the walk: the position advances by delta x speed on the walk path, and the
    // camera follows it until the position passes the end, where walking stops.
    void WalkFrame(uint32_t deltaMs);

    // A built copy of the stage's path for walking, so the stage's path keeps only its keys.
    // False (and no walk path) when the path has fewer than two keys.
    bool BuildWalkPath();
    CGfxCameraPath* GetWalkPath() const { return m_walkPath.get(); }
    // Puts the engine's first camera on the walk path at the walk position, level.
    void PlaceCameraOnWalk();

    bool IsPathChanged() const { return m_pathChanged; }
    // The level's path replaces the edited one: nothing to save until it is edited.
    void ForgetPathChanges() { m_pathChanged = false; }

    // Path time units per millisecond while walking.
    float walkSpeed = 1.0f;
    float walkPosition = 0;
    bool walking = false;

private:
    void ToggleMarkers();

    std::unique_ptr<CGfxCameraPath> m_walkPath;
    bool m_pathChanged = false;
};

// Every path made or destroyed puts the process-wide path settings back to their defaults; this
// keeps the settings of the moment it was made and gives them back when it goes.
class CPathSettingsKeeper {
public:
    CPathSettingsKeeper();
    ~CPathSettingsKeeper();
    CPathSettingsKeeper(const CPathSettingsKeeper&) = delete;
    CPathSettingsKeeper& operator=(const CPathSettingsKeeper&) = delete;

    int GetSamples() const { return m_samples; }

private:
    int m_samples;
    float m_distance;
};

// A new path holding the keys of the given one, built; null when it has fewer than two keys.
std::unique_ptr<CGfxCameraPath> BuildPathCopy(const CGfxCameraPath& path);

// Copies the keys of a path into an empty one: the points of an unbuilt path, or every third
// point of a built one (without the closing copy of the first key).
void CopyPathKeys(const CGfxCameraPath& from, CGfxCameraPath& to);
