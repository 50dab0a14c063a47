/*
 * Lets a test run rendering code without a GPU and then look at what was asked of it.
 * RecordingBackEnd owns a RecordingLog through a shared_ptr, and the adapter and devices hold such
 * pointers too, so the log lives until its last holder is gone, in whatever order they are
 * destroyed. A test shapes behaviour through the log's config and reads the calls from the log.
 * Render state, buffers and textures belong to a single device instead, so they must be read while
 * that device is alive.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/device_object_table.h"
#include "platform/device/render_device.h"
#include "platform/recording/recorded_call.h"

namespace platform {

// What the recording adapter offers, and the faults a test asks of it.
struct RecordingConfig {
    std::vector<DisplayMode> modes = {
        {640, 480, ColorFormat::R5G6B5},  {640, 480, ColorFormat::X8R8G8B8},
        {800, 600, ColorFormat::R5G6B5},  {800, 600, ColorFormat::X8R8G8B8},
        {1024, 768, ColorFormat::R5G6B5}, {1024, 768, ColorFormat::X8R8G8B8}};
    // Kept apart from the mode list. The default is also the last entry there, so a test that
    // replaces the list must change this too if the desktop is to remain a listed mode.
    DisplayMode desktop{1024, 768, ColorFormat::X8R8G8B8};
    std::vector<DepthFormat> depthFormats = {DepthFormat::D16, DepthFormat::D24X8,
                                             DepthFormat::D24S8};
    DeviceCaps caps{kDevCapsHwTransformAndLight, 0};
    // The fault switches start off and are independent of each other, so a test turns on just the
    // failure it is about.
    bool failSystem = false;
    bool failMixedDevice = false;
    bool failSoftwareDevice = false;
    bool failLocks = false;
    bool failFrontBuffer = false;
};

// Shared by the adapter and its devices, so a test sees every call and the objects alive.
struct RecordingLog {
    // Held by value inside the shared log, and neither the adapter nor the device has a config
    // member of its own, so a test changes settings here for both.
    RecordingConfig config;
    RecordedCalls calls;
    int systemsAlive = 0;
    int devicesAlive = 0;
};

// A device without a GPU: every call is written to the log with its arguments, and the state,
// buffers and textures are kept on the CPU for the test to read.
class RecordingDevice : public RenderDevice {
public:
    RecordingDevice(std::shared_ptr<RecordingLog> log, const PresentParameters& parameters,
                    VertexProcessing processing);
    ~RecordingDevice() override;

    void Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    void BeginScene() override;
    void EndScene() override;
    void Present() override;
    void SetRenderState(RenderState state, uint32_t value) override;
    void SetTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) override;
    void SetTransform(TransformType type, const CGfxMatrix& matrix) override;
    void SetMaterial(const DeviceMaterial& material) override;
    void SetGammaRamp(const GammaRamp& ramp) override;
    void SetVertexShader(uint32_t fvf) override;
    VertexBufferHandle CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                          Pool pool) override;
    void ReleaseVertexBuffer(VertexBufferHandle buffer) override;
    // The pointer carries no length: the caller must stay within the length it gave
    // CreateVertexBuffer.
    uint8_t* LockVertexBuffer(VertexBufferHandle buffer, uint32_t flags) override;
    void UnlockVertexBuffer(VertexBufferHandle buffer) override;
    IndexBufferHandle CreateIndexBuffer(uint32_t length, uint32_t usage, Pool pool) override;
    void ReleaseIndexBuffer(IndexBufferHandle buffer) override;
    uint8_t* LockIndexBuffer(IndexBufferHandle buffer, uint32_t flags) override;
    void UnlockIndexBuffer(IndexBufferHandle buffer) override;
    void SetStreamSource(VertexBufferHandle buffer, uint32_t stride) override;
    void SetIndices(IndexBufferHandle buffer, uint32_t baseVertexIndex) override;
    void DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    void DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                              uint32_t startIndex, uint32_t primitiveCount) override;
    TextureHandle CreateTexture(uint32_t width, uint32_t height, uint32_t levels) override;
    // No byte count is passed, so the caller must supply the whole level at four bytes a pixel: a
    // 32 x 16 level takes 2048 bytes. The channel order is r, g, b, a here, but b, g, r, a in
    // GetFrontBuffer.
    bool SetTextureLevel(TextureHandle texture, uint32_t level, const uint8_t* rgba) override;
    void ReleaseTexture(TextureHandle texture) override;
    void SetTexture(uint32_t stage, TextureHandle texture) override;
    bool GetFrontBuffer(std::vector<uint8_t>& bgra) override;
    DeviceCaps GetDeviceCaps() override;

    // What the test reads back.
    const PresentParameters& GetParameters() const { return m_parameters; }
    VertexProcessing GetProcessing() const { return m_processing; }
    uint32_t GetRenderStateValue(RenderState state) const;
    uint32_t GetStageStateValue(uint32_t stage, TextureStageState type) const;
    // A reference into the device, not a snapshot: copy the matrix to compare it with a later one.
    const CGfxMatrix& GetTransformValue(TransformType type) const;
    const DeviceMaterial& GetMaterialValue() const { return m_material; }
    const GammaRamp& GetGammaRampValue() const { return m_gamma; }
    uint32_t GetVertexShaderValue() const { return m_fvf; }
    TextureHandle GetTextureValue(uint32_t stage) const;
    // Points at bytes the device owns, so the pointer must not be kept past the buffer's release
    // or the device's end. The same holds for the index and texture readers below.
    const std::vector<uint8_t>* GetVertexData(VertexBufferHandle buffer) const;
    const std::vector<uint8_t>* GetIndexData(IndexBufferHandle buffer) const;
    const std::vector<uint8_t>* GetTextureData(TextureHandle texture, uint32_t level) const;
    size_t LiveObjectCount() const;

    // The frame GetFrontBuffer gives: width x height b, g, r, a pixels.
    void SetFrontBufferImage(std::vector<uint8_t> bgra) { m_front = std::move(bgra); }

private:
    // Serves both vertex and index buffers. Only vertex buffers are created with an fvf, so for
    // index buffers the field has no meaning.
    struct Buffer {
        std::vector<uint8_t> data;
        uint32_t fvf = 0;
        bool locked = false;
    };
    struct Texture {
        uint32_t width = 0;
        uint32_t height = 0;
        // The outer index is the mip level and the inner vector holds that level's bytes, so
        // levels can differ in size.
        std::vector<std::vector<uint8_t>> levels;
    };

    void Record(const RecordedCall& call);

    std::shared_ptr<RecordingLog> m_log;
    PresentParameters m_parameters;
    // Neither this nor m_serial has a default here, so the constructor has to set both.
    VertexProcessing m_processing;
    uint64_t m_serial;
    RenderStateValues m_states{};
    StageStateValues m_stageStates{};
    std::array<CGfxMatrix, 3> m_transforms;
    DeviceMaterial m_material;
    GammaRamp m_gamma;
    uint32_t m_fvf = 0;
    // Holds handles only, one for each stage; the pixels are in m_textureObjects.
    std::array<TextureHandle, kMaxTextureStages> m_textures{};
    // Vertex and index buffers live in separate tables, so a handle has meaning only in the table
    // of its own kind.
    DeviceObjectTable<Buffer> m_vertexBuffers;
    DeviceObjectTable<Buffer> m_indexBuffers;
    DeviceObjectTable<Texture> m_textureObjects;
    // Empty until a test calls SetFrontBufferImage, which stores the bytes as given without
    // measuring them. A 640 x 480 frame needs 1,228,800 bytes.
    std::vector<uint8_t> m_front;
};

// The recording adapter: hands out recording devices that share its log.
class RecordingSystem : public RenderSystem {
public:
    explicit RecordingSystem(std::shared_ptr<RecordingLog> log);
    ~RecordingSystem() override;

    std::vector<DisplayMode> GetAdapterModes() override;
    DisplayMode GetAdapterDisplayMode() override;
    bool CheckDepthStencil(DepthFormat depth, ColorFormat adapter,
                           ColorFormat renderTarget) override;
    // The caller owns the device. It keeps its own share of the log, so its recording does not
    // depend on the adapter staying alive.
    std::unique_ptr<RenderDevice> CreateDevice(const PresentParameters& parameters,
                                               VertexProcessing processing) override;

private:
    std::shared_ptr<RecordingLog> m_log;
};

// Installs the recording back end while it lives; the last device made is reachable for tests.
class RecordingBackEnd {
public:
    RecordingBackEnd();
    ~RecordingBackEnd();
    // A copy would end the installation when it died, while the first object still counted on it.
    // Deleting the copy operations rules out moves as well.
    RecordingBackEnd(const RecordingBackEnd&) = delete;
    RecordingBackEnd& operator=(const RecordingBackEnd&) = delete;

    RecordingConfig& Config() { return m_log->config; }
    std::vector<std::string>& Calls() { return m_log->calls.Texts(); }
    // Empties the calls alone; the config and the counts of live objects stay, so a test can drop
    // the setup calls and check only what follows.
    void ClearCalls() { m_log->calls.Clear(); }
    const RecordingLog& Log() const { return *m_log; }

private:
    std::shared_ptr<RecordingLog> m_log;
};

const char* RenderStateName(RenderState state);
const char* TextureStageStateName(TextureStageState type);

}  // namespace platform
