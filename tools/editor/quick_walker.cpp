/*
 * Turns slider and button events into changes of the walk fields in the path editor, which the
 * editor's per-frame walk reads too. Construction builds the walk copy before the sliders are set,
 * because the slider position is a fraction of that copy's end time. Each draw polls the timer
 * first, then shows the controls and calls the handler of any that was used.
 */
#include "tools/editor/quick_walker.h"

#include <imgui.h>

#include <cstdio>

#include "gfx/level/camera_path.h"
#include "platform/posix/clock.h"
#include "tools/editor/stage_path.h"

CQuickWalker::CQuickWalker(CStagePath& editor) : m_editor(editor) {
    m_editor.BuildWalkPath();
    SetCaption("Quick Walker");
    OnInitDialog();
}

float CQuickWalker::EndTime() const {
    const CGfxCameraPath* path = m_editor.GetWalkPath();
    // Without a walk path the end counts as 1, the same fallback that WalkFrame uses to stop the
    // walk.
    return path ? path->GetEndTime() : 1.0f;
}

void CQuickWalker::ShowSpeed() {
    char text[32];
    std::snprintf(text, sizeof text, "%g", speed);
    m_speedText = text;
}

void CQuickWalker::FollowWalk() {
    // Keys all at one place make a path that ends where it starts: the walk is at its start.
    const float end = EndTime();
    positionSlider.SetFraction(end > 0 ? m_editor.walkPosition / end : 0.0f);
}

void CQuickWalker::OnInitDialog() {
    speed = m_editor.walkSpeed;
    speedSlider.SetFraction(speed);
    ShowSpeed();
    m_lastTimer = timeGetTime();
    FollowWalk();
}

void CQuickWalker::OnPositionScroll(int position) {
    positionSlider.SetPosition(position);
    // With an end time of 8, a slider fraction of 0.25 gives position 2. The camera is placed at
    // once because no walk need be running.
    m_editor.walkPosition = EndTime() * positionSlider.Fraction();
    m_editor.PlaceCameraOnWalk();
}

void CQuickWalker::OnSpeedScroll(int position) {
    speedSlider.SetPosition(position);
    speed = speedSlider.Fraction();
    m_editor.walkSpeed = speed;
    ShowSpeed();
}

void CQuickWalker::OnPlay() {
    // Only the flag flips here. The position stays, so a walk stopped halfway continues from the
    // same place.
    m_editor.walking = !m_editor.walking;
    m_playText = m_editor.walking ? "Stop" : "Play";
}

void CQuickWalker::OnTimer() {
    if (m_editor.walking) {
        FollowWalk();
    }
}

void CQuickWalker::OnClose() {
    m_editor.walking = false;
    EndDialog();
}

void CQuickWalker::Draw() {
    if (timeGetTime() - m_lastTimer >= kTimerPeriodMs) {
        // The period restarts from the present time, so a late draw runs one tick and does not
        // catch up on missed ones.
        m_lastTimer = timeGetTime();
        OnTimer();
    }
    const bool shown = BeginWindow(160, 160);
    if (shown && IsOpen()) {
        int position = positionSlider.position;
        if (ImGui::SliderInt("##position", &position, positionSlider.minimum,
                             positionSlider.maximum)) {
            OnPositionScroll(position);
        }
        ImGui::TextUnformatted(m_speedText.c_str());
        if (ImGui::Button(m_playText)) {
            OnPlay();
        }
        int speedPosition = speedSlider.position;
        if (ImGui::SliderInt("##speed", &speedPosition, speedSlider.minimum, speedSlider.maximum)) {
            OnSpeedScroll(speedPosition);
        }
        if (ImGui::Button("OK")) {
            OnClose();
        }
    }
    ImGui::End();
}
