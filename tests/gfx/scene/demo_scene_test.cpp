// The demo data's scene script and meshes, run on the assembled data tree.
#include <gtest/gtest.h>

#include <string>

#include "data/generators/object_meshes.h"
#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "gfx/resources/mesh.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/geometry.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

namespace {

class DemoSceneTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // A script cached by an earlier test under the same name could otherwise stand in for the
        // one in the data tree.
        FreeCachedScripts();
        MountGlobalFolder(FARROWDALE_DATA_DIR);
        // Cleared last, so that the test's check for no messages covers only what its own loading
        // and script raise.
        CapturedMessages::Clear();
    }
    void TearDown() override {
        FreeCachedScripts();
        // Moves the global folder off the demo data so that later tests do not find its files. The
        // temporary folder still exists here, since members are destroyed after TearDown.
        MountGlobalFolder(CString(m_elsewhere.Path()));
    }

    TempDir m_elsewhere;
};

TEST_F(DemoSceneTest, TheDemoMeshesLoadAndTheSceneBuildsItsNodes) {
    for (const NamedObjectMesh& demo : DemoMeshes()) {
        std::unique_ptr<CGfxMesh> mesh(CGfxMesh::LoadObjectFile(demo.name.c_str()));
        ASSERT_NE(mesh, nullptr) << demo.name;
        // The generator lists three indices for each face.
        EXPECT_EQ(mesh->GetFaceCount(), demo.mesh.faces.size() / 3) << demo.name;
    }
    CGfxScript script;
    script.ProcessScript("demoscene");
    EXPECT_TRUE(CapturedMessages::Texts().empty());
    const CGfxNodeList& objects = m_engine.GetScene()->GetObjects();
    ASSERT_EQ(objects.Count(), 9u);
    for (size_t i = 0; i < objects.Size(); ++i) {
        // Slot 1 is where a node keeps its geometry.
        auto* geometry = dynamic_cast<CGfxGeometry*>(objects.At(i)->GetSlot(1));
        ASSERT_NE(geometry, nullptr) << objects.At(i)->GetName().GetText();
        EXPECT_NE(geometry->GetMesh(), nullptr) << objects.At(i)->GetName().GetText();
    }
    EXPECT_EQ(m_engine.GetScene()->GetEnvironment().GetViewDistance(), 1500.0f);
    m_engine.GetCameras()->SetActive(true);
    // Nothing is checked afterwards; the frame only has to complete with the whole scene in it.
    m_engine.RenderFrame();
}

}  // namespace
