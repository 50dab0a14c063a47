#pragma once

#include <cstdint>
#include <memory>

#include "gfx/level/ldr_oct_file.h"

class CGfx2DSprite;
class CGfx2DText;

// Reads a level's ".oct" file behind a progress bar: the bar, the caption "% loaded" and the
// percentage stand on the scene's 2D list while the object lives, and every new whole
// percentage of the build redraws the frame.
class CStageLoadProgress : public CLdrOctFile {
public:
    explicit CStageLoadProgress(const CGfxString& name);
    ~CStageLoadProgress() override;

    void OnProgress(uint32_t position, uint32_t size) override;

    // position of size in whole percent: 0..100 for any size, 100 when there is nothing to do.
    static int Percentage(uint32_t position, uint32_t size);

    int GetLastPercentage() const { return m_lastPercentage; }
    CGfx2DSprite* GetBar() const { return m_bar.get(); }
    CGfx2DText* GetCaption() const { return m_caption.get(); }
    CGfx2DText* GetNumber() const { return m_number.get(); }

private:
    int m_lastPercentage = -1;
    std::unique_ptr<CGfx2DSprite> m_bar;
    std::unique_ptr<CGfx2DText> m_caption;
    std::unique_ptr<CGfx2DText> m_number;
};
