#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/gfx_color.h"
#include "gfx/2d/2d_element.h"

class CComicProcess;

// One key state of a presentation frame: at `time` milliseconds from the comic's start the
// element has this colour, centre position and size (for a text, the character size).
class CComicState {
public:
    CComicState() = default;
    virtual ~CComicState() = default;

    uint32_t time = 0;
    CGfxColor color;
    float x = 0.5f;
    float y = 0.5f;
    float w = 0.5f;
    float h = 0.5f;
};

// A picture or text line of a presentation that moves between its key states. It is drawn by
// the frame itself, never through the scene's 2D list.
class CComicFrame {
public:
    explicit CComicFrame(CComicProcess* process) : m_process(process) {}
    virtual ~CComicFrame();
    CComicFrame(const CComicFrame&) = delete;
    CComicFrame& operator=(const CComicFrame&) = delete;

    // Draws the element for t milliseconds into the comic between the two states around t.
    // False once t has reached the last state (or there is none): the frame is over.
    bool Update(uint32_t t);

    // Replaces (and deletes) the element.
    void SetElement(std::unique_ptr<CGfx2DElement> element);
    CGfx2DElement* GetElement() const { return m_element.get(); }
    void AddState(std::unique_ptr<CComicState> state) { m_states.push_back(std::move(state)); }
    size_t GetStateCount() const { return m_states.size(); }
    const CComicState& GetState(size_t index) const { return *m_states[index]; }
    CComicProcess* GetProcess() const { return m_process; }

private:
    void Draw(const CComicState& from, const CComicState& to, float k);

    CComicProcess* m_process;
    std::vector<std::unique_ptr<CComicState>> m_states;
    std::unique_ptr<CGfx2DElement> m_element;
};
