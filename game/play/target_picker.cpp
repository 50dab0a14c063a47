/*
 * Sends each hit straight to the picker's own test, which stores a target without comparing
 * distances.
 */
#include "game/play/target_picker.h"

#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "gfx/scene/node.h"

void CTargetPicker::AddHit(CGfxNode* node, const CGfxVector& point) {
    TestNode(node, point);
}

void CTargetPicker::TestNode(CGfxNode* node, const CGfxVector& point) {
    // Set before the null check, so a hit without a node still moves the point.
    m_hitPoint = point;
    if (!node) {
        return;
    }
    if (node->GetComponent(&CEnemy::s_classDesc) || node->GetComponent(&CPowerup::s_classDesc)) {
        m_found = true;
        m_target = CGfxWeakNode(node);
    }
}
