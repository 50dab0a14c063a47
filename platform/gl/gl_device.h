#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/device/device_object_table.h"
#include "platform/device/render_device.h"

namespace platform {

// What is drawn into the window over the presented frame (the developer dialogs): draw runs in
// every Present with the window's framebuffer bound and GL's own conventions (rows bottom-up, the
// viewport the whole window at its own pixels, whatever the frame's scale), contextLost before a
// device deletes its GL context, while that context is still current. Empty functions remove it.
struct PresentOverlay {
    std::function<void()> draw;
    std::function<void()> contextLost;
};
void SetPresentOverlay(PresentOverlay overlay);
// Runs after every Present once the frame has gone to the window (the first-frame benchmark's
// signal); an empty function removes it.
void SetPresentObserver(std::function<void()> presented);

// The device on OpenGL's fixed-function pipeline in a compatibility context. Drawing goes into an
// off-screen back buffer of exactly the requested size; Present makes it the front buffer (what
// the screenshot reads) and draws that into the window in one blit, scaled to fit with the aspect
// kept and the gamma ramp applied on the way. The device keeps track of the state GL holds and
// sends only what changes.
class GlDevice : public RenderDevice {
public:
    // Null when the window cannot carry a context that has what the device needs.
    static std::unique_ptr<GlDevice> Create(const PresentParameters& parameters);
    ~GlDevice() override;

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
    bool SetTextureLevel(TextureHandle texture, uint32_t level, const uint8_t* rgba) override;
    void ReleaseTexture(TextureHandle texture) override;
    void SetTexture(uint32_t stage, TextureHandle texture) override;
    bool GetFrontBuffer(std::vector<uint8_t>& bgra) override;
    DeviceCaps GetDeviceCaps() override;

    // The colour format the back buffer really got (a 16-bit request falls back to 32 bits).
    ColorFormat GetBackBufferFormat() const { return m_backFormat; }
    // The picture the window shows since the last present, rows top-down, and its size: the
    // frame as scaled and gamma-corrected on its way there, where tests of the present look.
    bool ReadWindow(std::vector<uint8_t>& bgra, int& width, int& height);

private:
    struct Buffer;
    struct Texture;
    struct Targets;
    // What the client arrays were last pointed at; a zero buffer means unknown.
    struct ArrayLayout {
        uint32_t buffer = 0;
        uint32_t fvf = 0;
        uint32_t stride = 0;
        uintptr_t base = 0;
        uint32_t stages = 0;
        bool operator==(const ArrayLayout& other) const {
            return buffer == other.buffer && fvf == other.fvf && stride == other.stride &&
                   base == other.base && stages == other.stages;
        }
    };

    explicit GlDevice(const PresentParameters& parameters);
    bool Initialise();

    // Presenting (gl_device_present.cpp).
    bool CreateTargets();
    // Gives both colour buffers this format; false when GL cannot draw into it.
    bool AttachColors(uint32_t internalFormat, uint32_t format, uint32_t type);
    void CreatePresentProgram();
    void CreateGammaTexture();
    void UploadGamma();
    void DrawFrontWithGamma(uint32_t frame, int left, int bottom, int width, int height);
    void PresentFront(int windowWidth, int windowHeight);
    void NoteWindowSize(int windowWidth, int windowHeight);
    void ClearWindowBorder(bool frameCoversWindow);
    bool WindowKeepsPicture();
    bool CanDrawIntoWindow() const;
    void StartFrame(uint32_t clearFlags);
    void MoveFrontOutOfWindow();
    void BindBackBuffer();
    // The window's framebuffer, for drawing with the window's bottom-up rows.
    void BindWindow();

    // The state cache (gl_device_state.cpp).
    void SetDefaultStates();
    void SetClipOrigin(bool topDown);
    void InvalidateState();
    void ApplyRenderStates(bool pretransformed);
    void ApplyLighting(bool pretransformed);
    void ApplyFog(bool pretransformed);
    void ApplyTransforms(bool pretransformed);
    void ApplyStages();
    uint32_t State(RenderState state) const { return m_states[static_cast<size_t>(state)]; }
    uint32_t StageState(uint32_t stage, TextureStageState type) const {
        return m_stageStates[stage][static_cast<size_t>(type)];
    }

    // Resources (gl_device_resources.cpp).
    // Puts the device's copy of a vertex buffer into GL when GL's lags it.
    void CatchUp(Buffer& buffer);

    // Drawing (gl_device_draw.cpp).
    bool PrepareDraw(uint32_t vertexCount, uint32_t firstVertex);
    void BindVertexArrays(const Buffer& buffer, uint32_t firstVertex, uint32_t vertexCount);
    void SpecifyArrays(const ArrayLayout& layout);

    PresentParameters m_parameters;
    void* m_context = nullptr;
    uint64_t m_serial;
    uint32_t m_width;
    uint32_t m_height;

    // Presenting.
    ColorFormat m_backFormat = ColorFormat::Unknown;
    std::unique_ptr<Targets> m_targets;
    // Which of the two colour buffers takes the frame; the other is the front buffer.
    uint32_t m_back = 0;
    // Set by a present until the next frame starts.
    bool m_backBehind = false;
    // A window with one colour buffer of the frame's format can take frames itself; the frame
    // being drawn goes there, and the last presented frame may be held by the window alone.
    bool m_windowKeepsPicture = false;
    bool m_direct = false;
    bool m_frontInWindow = false;
    // The most buffers a window system takes turns with behind one window.
    static constexpr int kWindowBufferCount = 3;
    int m_windowWidth = -1;
    int m_windowHeight = -1;
    int m_windowClearsLeft = 0;
    int m_settleFrames = kWindowBufferCount;
    GammaRamp m_gamma;
    // A ramp that changes no byte lets the frame be copied to the window as it is.
    bool m_gammaIdentity = true;
    // A driver that cannot build the present program is not asked again for every scaled frame.
    bool m_presentProgramTried = false;

    // The state cache, the back end's one record of GL's state: what the engine asked for, and
    // which of it GL already holds, so only differences go to GL.
    RenderStateValues m_states{};
    StageStateValues m_stageStates{};
    std::array<CGfxMatrix, 3> m_transforms;
    DeviceMaterial m_material;
    uint32_t m_fvf = 0;
    std::array<TextureHandle, kMaxTextureStages> m_textures{};
    bool m_statesDirty = true;
    bool m_transformsDirty = true;
    int m_loadedTransforms = -1;  // which matrices GL holds: -1 unknown, 0 world/view, 1 pixels
    // The leading stages that texture, as the stage states last put on GL say.
    uint32_t m_texturedStages = 0;
    ArrayLayout m_arrays;
    // Which way the bound buffer's rows run, as GL's clip origin says.
    bool m_topDown = false;

    // Resources.
    DeviceObjectTable<Buffer> m_vertexBuffers;
    DeviceObjectTable<Buffer> m_indexBuffers;
    DeviceObjectTable<Texture> m_textureObjects;

    // Drawing.
    VertexBufferHandle m_stream;
    uint32_t m_streamStride = 0;
    IndexBufferHandle m_indices;
    uint32_t m_baseVertex = 0;
    std::vector<float> m_fogCoords;
};

// The adapter on the window system: the modes it lists and the GL devices it makes.
class GlRenderSystem : public RenderSystem {
public:
    static std::unique_ptr<GlRenderSystem> Create();
    ~GlRenderSystem() override;

    std::vector<DisplayMode> GetAdapterModes() override;
    DisplayMode GetAdapterDisplayMode() override;
    bool CheckDepthStencil(DepthFormat depth, ColorFormat adapter,
                           ColorFormat renderTarget) override;
    std::unique_ptr<RenderDevice> CreateDevice(const PresentParameters& parameters,
                                               VertexProcessing processing) override;

private:
    GlRenderSystem() = default;
};

}  // namespace platform
