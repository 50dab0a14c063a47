#include "gfx/gui/comic_frame.h"

#include "gfx/2d/2d_element.h"

namespace {

float Mix(float from, float to, float k) {
    return from * (1 - k) + to * k;
}

}  // namespace

CComicFrame::~CComicFrame() = default;

void CComicFrame::SetElement(std::unique_ptr<CGfx2DElement> element) {
    m_element = std::move(element);
}

bool CComicFrame::Update(uint32_t t) {
    if (m_states.empty()) {
        return false;
    }
    if (t == 0) {
        t = 1;
    }
    if (t <= m_states.front()->time) {
        return true;
    }
    if (t >= m_states.back()->time) {
        return false;
    }
    // t lies between the first and the last time, so some pair rises across it even when the
    // times do not rise throughout; the first such pair is taken.
    for (size_t i = 0; i + 1 < m_states.size(); ++i) {
        const CComicState& from = *m_states[i];
        const CComicState& to = *m_states[i + 1];
        if (from.time <= t && t < to.time) {
            Draw(from, to, float(t - from.time) / float(to.time - from.time));
            break;
        }
    }
    return true;
}

void CComicFrame::Draw(const CComicState& from, const CComicState& to, float k) {
    if (!m_element) {
        return;
    }
    m_element->SetColor(Mix(from.color.r, to.color.r, k), Mix(from.color.g, to.color.g, k),
                        Mix(from.color.b, to.color.b, k), Mix(from.color.a, to.color.a, k));
    m_element->SetPos(Mix(from.x, to.x, k), Mix(from.y, to.y, k));
    m_element->SetSize(1, 1);
    m_element->SetScale(Mix(from.w, to.w, k), Mix(from.h, to.h, k));
    m_element->Render();
}
