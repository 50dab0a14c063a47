#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "foundation/engine_time.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/captured_messages.h"

// An engine on the recording device that reads the assembled data tree from a clean start: engine
// time at zero, no cached scripts, no messages. Each test empties its scene and cache itself.
class DataTreeTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        ResetEngineTime();
        FreeCachedScripts();
        MountGlobalFolder(FARROWDALE_DATA_DIR);
        CapturedMessages::Clear();
    }

    // The scene's objects that carry the component, in the scene's order.
    template <typename Component>
    std::vector<Component*> Find() {
        std::vector<Component*> found;
        const CGfxNodeList& objects = m_engine.GetScene()->GetObjects();
        for (size_t i = 0; i < objects.Size(); ++i) {
            if (auto* c = dynamic_cast<Component*>(
                    objects.At(i)->GetComponent(&Component::s_classDesc))) {
                found.push_back(c);
            }
        }
        return found;
    }
};
