#pragma once

#include "foundation/gfx_vector.h"
#include "gfx/scene/node_handle.h"
#include "gfx/scene/segment_query.h"

class CGfxNode;

// The query behind the aiming cursor: the enemy or powerup the segment meets. Every node whose
// geometry the segment hits goes to the picker's own node test instead of the nearest-hit rule,
// so the last enemy or powerup the octree offers is the target and scenery hides none of them.
class CTargetPicker : public CGfxSegmentQuery {
public:
    using CGfxSegmentQuery::TestNode;
    void AddHit(CGfxNode* node, const CGfxVector& point) override;
    // Takes the node as the target when it carries an "enemy" or a "powerup".
    virtual void TestNode(CGfxNode* node, const CGfxVector& point);

    bool IsFound() const { return m_found; }
    const CGfxWeakNode& GetTarget() const { return m_target; }
    // Where the segment met the last node it hit, target or not.
    const CGfxVector& GetHitPoint() const { return m_hitPoint; }

private:
    bool m_found = false;
    CGfxWeakNode m_target;
    CGfxVector m_hitPoint;
};
