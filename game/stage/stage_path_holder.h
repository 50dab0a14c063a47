#pragma once

#include <memory>

#include "gfx/level/camera_path.h"
#include "platform/classlib/cstring.h"

// The stage's camera path with its speeds, the name of the level last loaded and the view
// distance that level asked for.
class CStagePathHolder {
public:
    static constexpr float kDefaultPathSpeed = 2.0f;

    CStagePathHolder();
    virtual ~CStagePathHolder();
    CStagePathHolder(const CStagePathHolder&) = delete;
    CStagePathHolder& operator=(const CStagePathHolder&) = delete;

    // The scene's full reset and an empty path.
    virtual void Reset();

    CGfxCameraPath* GetPath() const { return m_path.get(); }

    float pathSpeed = kDefaultPathSpeed;
    float maxPathSpeed = 0;
    float minPathSpeed = 0;
    CString levelName;
    // The game sets it from the view-distance setting; every new level multiplies its own view
    // distance by it.
    float viewDistanceFactor = 1.0f;
    float levelViewDistance = 0;

private:
    std::unique_ptr<CGfxCameraPath> m_path;
};
