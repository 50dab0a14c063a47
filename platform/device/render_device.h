#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/device/matrix.h"

namespace platform {

class Window;

// The drawing device the engine was written for, shaped like a Direct3D 8 device: render states,
// texture stage states, transforms, buffers locked and drawn, textures on up to eight stages.
// Values that name a mode are the device's own enumerations below; colours are A8R8G8B8.

constexpr uint32_t kMaxTextureStages = 8;

enum class ColorFormat : uint32_t {
    Unknown,
    A8R8G8B8,
    X8R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
};

enum class DepthFormat : uint32_t { Unknown, D16, D32, D15S1, D24X8, D24X4S4, D24S8 };

enum class SwapEffect : uint32_t { Discard, Flip, Copy };

enum class VertexProcessing : uint32_t { Mixed, Software };

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    ColorFormat format = ColorFormat::Unknown;
};

struct PresentParameters {
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    ColorFormat backBufferFormat = ColorFormat::Unknown;
    uint32_t backBufferCount = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    Window* window = nullptr;
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    DepthFormat autoDepthStencilFormat = DepthFormat::Unknown;
};

enum class RenderState : uint32_t {
    ZEnable,
    ZWriteEnable,
    ZFunc,
    AlphaTestEnable,
    AlphaRef,
    AlphaFunc,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    FogEnable,
    FogColor,
    FogVertexMode,
    FogStart,  // float bits
    FogEnd,    // float bits
    Lighting,
    Ambient,
    ColorVertex,
    DiffuseMaterialSource,
    AmbientMaterialSource,
    SoftwareVertexProcessing,
    Count
};

enum class TextureStageState : uint32_t {
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    MagFilter,
    MinFilter,
    MipFilter,
    Count
};

enum Blend : uint32_t {
    kBlendZero = 1,
    kBlendOne,
    kBlendSrcColor,
    kBlendInvSrcColor,
    kBlendSrcAlpha,
    kBlendInvSrcAlpha,
    kBlendDestAlpha,
    kBlendInvDestAlpha,
    kBlendDestColor,
    kBlendInvDestColor,
};

enum Cull : uint32_t { kCullNone = 1, kCullCW, kCullCCW };

enum Cmp : uint32_t {
    kCmpNever = 1,
    kCmpLess,
    kCmpEqual,
    kCmpLessEqual,
    kCmpGreater,
    kCmpNotEqual,
    kCmpGreaterEqual,
    kCmpAlways,
};

enum FogMode : uint32_t { kFogNone, kFogExp, kFogExp2, kFogLinear };

enum MaterialSource : uint32_t { kMcsMaterial, kMcsColor1, kMcsColor2 };

enum TextureOp : uint32_t { kTopDisable = 1, kTopSelectArg1, kTopSelectArg2, kTopModulate };

enum TextureArg : uint32_t { kTaDiffuse, kTaCurrent, kTaTexture };

enum TextureFilter : uint32_t { kTexfNone, kTexfPoint, kTexfLinear };

enum class TransformType : uint32_t { View, Projection, World };

enum class PrimitiveType : uint32_t { TriangleList };

enum class Pool : uint32_t { Default, Managed, SystemMem };

// Flexible vertex format bits: the layout follows the order of the bits.
constexpr uint32_t kFvfXyz = 0x002;
constexpr uint32_t kFvfXyzRhw = 0x004;
constexpr uint32_t kFvfNormal = 0x010;
constexpr uint32_t kFvfDiffuse = 0x040;
constexpr uint32_t kFvfSpecular = 0x080;
constexpr uint32_t kFvfTex1 = 0x100;

constexpr uint32_t kUsageWriteOnly = 0x08;
constexpr uint32_t kUsageSoftwareProcessing = 0x10;

constexpr uint32_t kLockNoSysLock = 0x0800;
constexpr uint32_t kLockDiscard = 0x2000;
constexpr uint32_t kLockNoOverwrite = 0x1000;

constexpr uint32_t kClearTarget = 0x1;
constexpr uint32_t kClearZBuffer = 0x2;

constexpr uint32_t kDevCapsHwTransformAndLight = 0x00010000;
constexpr uint32_t kDevCapsPureDevice = 0x00100000;
constexpr uint32_t kTexOpCapsBumpEnvMap = 0x00200000;
constexpr uint32_t kTexOpCapsDotProduct3 = 0x00800000;

struct DeviceCaps {
    uint32_t devCaps = 0;
    uint32_t textureOpCaps = 0;
};

// Colours as r, g, b, a floats; the order of the device's material block.
struct DeviceMaterial {
    std::array<float, 4> diffuse{};
    std::array<float, 4> ambient{};
    std::array<float, 4> specular{};
    std::array<float, 4> emissive{};
    float power = 0;
};

struct GammaRamp {
    std::array<uint16_t, 256> red{};
    std::array<uint16_t, 256> green{};
    std::array<uint16_t, 256> blue{};
};

// Handles name device objects. A handle carries the serial of the device that made it, so a
// handle kept across a close and re-creation is refused by the new device instead of naming
// one of its objects. 0 is no object.
struct VertexBufferHandle {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};
struct IndexBufferHandle {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};
struct TextureHandle {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

using RenderStateValues = std::array<uint32_t, static_cast<size_t>(RenderState::Count)>;
using StageStateValues =
    std::array<std::array<uint32_t, static_cast<size_t>(TextureStageState::Count)>,
               kMaxTextureStages>;

// The states every new device starts with, as Direct3D 8 sets them.
RenderStateValues DefaultRenderStates();
StageStateValues DefaultStageStates();

// The size of one vertex of a format, or 0 for a format the device cannot draw.
uint32_t VertexStride(uint32_t fvf);

inline uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float BitsToFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual void Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void Present() = 0;

    virtual void SetRenderState(RenderState state, uint32_t value) = 0;
    virtual void SetTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) = 0;
    virtual void SetTransform(TransformType type, const CGfxMatrix& matrix) = 0;
    virtual void SetMaterial(const DeviceMaterial& material) = 0;
    virtual void SetGammaRamp(const GammaRamp& ramp) = 0;
    virtual void SetVertexShader(uint32_t fvf) = 0;

    // Buffers keep their contents across locks: a lock gives the whole buffer, the unlock hands
    // it to the device. A failed lock gives null.
    virtual VertexBufferHandle CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                                  Pool pool) = 0;
    virtual void ReleaseVertexBuffer(VertexBufferHandle buffer) = 0;
    virtual uint8_t* LockVertexBuffer(VertexBufferHandle buffer, uint32_t flags) = 0;
    virtual void UnlockVertexBuffer(VertexBufferHandle buffer) = 0;

    // Indexes are 16 bits.
    virtual IndexBufferHandle CreateIndexBuffer(uint32_t length, uint32_t usage, Pool pool) = 0;
    virtual void ReleaseIndexBuffer(IndexBufferHandle buffer) = 0;
    virtual uint8_t* LockIndexBuffer(IndexBufferHandle buffer, uint32_t flags) = 0;
    virtual void UnlockIndexBuffer(IndexBufferHandle buffer) = 0;

    virtual void SetStreamSource(VertexBufferHandle buffer, uint32_t stride) = 0;
    virtual void SetIndices(IndexBufferHandle buffer, uint32_t baseVertexIndex) = 0;
    virtual void DrawPrimitive(PrimitiveType type, uint32_t startVertex,
                               uint32_t primitiveCount) = 0;
    virtual void DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                      uint32_t startIndex, uint32_t primitiveCount) = 0;

    // Textures hold RGBA8 pixels (r, g, b, a bytes, rows top to bottom), one image per mip level;
    // level n is max(1, width >> n) by max(1, height >> n).
    virtual TextureHandle CreateTexture(uint32_t width, uint32_t height, uint32_t levels) = 0;
    virtual bool SetTextureLevel(TextureHandle texture, uint32_t level, const uint8_t* rgba) = 0;
    virtual void ReleaseTexture(TextureHandle texture) = 0;
    virtual void SetTexture(uint32_t stage, TextureHandle texture) = 0;

    // The frame on screen, as the back buffer's width x height pixels of b, g, r, a bytes, rows
    // top to bottom. False when it cannot be read.
    virtual bool GetFrontBuffer(std::vector<uint8_t>& bgra) = 0;

    virtual DeviceCaps GetDeviceCaps() = 0;
};

// The adapter: its display modes and formats, and the factory of devices.
class RenderSystem {
public:
    virtual ~RenderSystem() = default;

    virtual std::vector<DisplayMode> GetAdapterModes() = 0;
    virtual DisplayMode GetAdapterDisplayMode() = 0;
    virtual bool CheckDepthStencil(DepthFormat depth, ColorFormat adapter,
                                   ColorFormat renderTarget) = 0;
    // Null when the device cannot be made with these parameters.
    virtual std::unique_ptr<RenderDevice> CreateDevice(const PresentParameters& parameters,
                                                       VertexProcessing processing) = 0;
};

using RenderSystemFactory = std::function<std::unique_ptr<RenderSystem>()>;

// Makes the adapter object of the installed back end; null when no back end can start.
std::unique_ptr<RenderSystem> CreateRenderSystem();

// Installs a back end (tests install the recording one); an empty factory restores OpenGL.
void SetRenderSystemFactory(RenderSystemFactory factory);

}  // namespace platform
