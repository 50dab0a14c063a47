/*
 * Plays the part of a render system and its devices without drawing: calls are logged, state is
 * kept in plain arrays, and buffers and textures live in memory. RecordingBackEnd installs a
 * factory that makes a RecordingSystem, which in turn makes RecordingDevices, and all of them
 * share one RecordingLog. The log carries data both ways: its config decides what the devices
 * report and which calls fail, while its calls and alive counts show what happened. The
 * Get...Value and Get...Data methods read the kept state back and add nothing to the log.
 */
#include "platform/recording/recording_device.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// Indexed by the value of RenderState, so the names must stand in the order of the enum.
constexpr const char* kRenderStateNames[] = {
    "ZEnable",
    "ZWriteEnable",
    "ZFunc",
    "AlphaTestEnable",
    "AlphaRef",
    "AlphaFunc",
    "AlphaBlendEnable",
    "SrcBlend",
    "DestBlend",
    "CullMode",
    "FogEnable",
    "FogColor",
    "FogVertexMode",
    "FogStart",
    "FogEnd",
    "Lighting",
    "Ambient",
    "ColorVertex",
    "DiffuseMaterialSource",
    "AmbientMaterialSource",
    "SoftwareVertexProcessing",
};
// Catches a state added without a name, but not two names in the wrong order.
static_assert(std::size(kRenderStateNames) == static_cast<size_t>(RenderState::Count));

constexpr const char* kStageStateNames[] = {
    "ColorOp",   "ColorArg1", "ColorArg2", "AlphaOp",   "AlphaArg1",
    "AlphaArg2", "MagFilter", "MinFilter", "MipFilter",
};
static_assert(std::size(kStageStateNames) == static_cast<size_t>(TextureStageState::Count));

constexpr const char* kTransformNames[] = {"View", "Projection", "World"};
constexpr const char* kPoolNames[] = {"Default", "Managed", "SystemMem"};

bool IsColorState(RenderState state) {
    return state == RenderState::FogColor || state == RenderState::Ambient;
}

// These two are logged through BitsToFloat, so the log shows a distance and not its raw 32-bit
// value.
bool IsFloatState(RenderState state) {
    return state == RenderState::FogStart || state == RenderState::FogEnd;
}

RecordedCall::Handle HandleName(const char* prefix, uint64_t handle) {
    // Handle 0 skips the slot lookup and is logged as "null"; another reads as its prefix and
    // slot, such as "vb3".
    return {prefix, handle == 0 ? 0 : DeviceObjectTable<int>::SlotNumber(handle), handle == 0};
}

}  // namespace

// Returns a literal, which matters because a RecordedCall keeps the pointer and makes its text
// much later. A value outside the table gives "?".
const char* RenderStateName(RenderState state) {
    const auto index = static_cast<size_t>(state);
    return index < std::size(kRenderStateNames) ? kRenderStateNames[index] : "?";
}

const char* TextureStageStateName(TextureStageState type) {
    const auto index = static_cast<size_t>(type);
    return index < std::size(kStageStateNames) ? kStageStateNames[index] : "?";
}

// m_serial goes to the constructors of all three object tables, so it must be declared before
// them: members are initialised in the order of their declaration, whatever the order here.
RecordingDevice::RecordingDevice(std::shared_ptr<RecordingLog> log,
                                 const PresentParameters& parameters, VertexProcessing processing)
    : m_log(std::move(log)),
      m_parameters(parameters),
      m_processing(processing),
      m_serial(NextDeviceSerial()),
      m_vertexBuffers(m_serial),
      m_indexBuffers(m_serial),
      m_textureObjects(m_serial) {
    ++m_log->devicesAlive;
    m_states = DefaultRenderStates();
    m_stageStates = DefaultStageStates();
    m_transforms.fill(CGfxMatrix::Identity());
    for (uint32_t i = 0; i < 256; ++i) {
        // Spreads 0 to 255 evenly over 16 bits for a straight ramp: 0 stays 0, 128 becomes 32896
        // and 255 becomes 65535.
        const auto value = static_cast<uint16_t>(i * 257);
        m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = value;
    }
    // Four bytes a pixel, all zero at first. Widening the first factor to size_t makes the whole
    // product size_t, so it does not wrap at 32 bits. A 640 by 480 back buffer takes 1228800
    // bytes.
    m_front.assign(size_t{parameters.backBufferWidth} * parameters.backBufferHeight * 4, 0);
}

RecordingDevice::~RecordingDevice() {
    --m_log->devicesAlive;
}

// The call is stored unformatted, so strings passed to it must last until the log is read.
void RecordingDevice::Record(const RecordedCall& call) {
    m_log->calls.Add(call);
}

void RecordingDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    Record(RecordedCall("Clear(%u, 0x%08X, %g, %u)", flags, color, z, stencil));
}

void RecordingDevice::BeginScene() {
    Record(RecordedCall("BeginScene()"));
}
void RecordingDevice::EndScene() {
    Record(RecordedCall("EndScene()"));
}
void RecordingDevice::Present() {
    Record(RecordedCall("Present()"));
}

void RecordingDevice::SetRenderState(RenderState state, uint32_t value) {
    const auto index = static_cast<size_t>(state);
    // A state outside the array is neither kept nor logged.
    if (index >= m_states.size()) {
        return;
    }
    m_states[index] = value;
    if (IsColorState(state)) {
        Record(RecordedCall("SetRenderState(%s, 0x%08X)", RenderStateName(state), value));
    } else if (IsFloatState(state)) {
        Record(RecordedCall("SetRenderState(%s, %g)", RenderStateName(state), BitsToFloat(value)));
    } else {
        Record(RecordedCall("SetRenderState(%s, %u)", RenderStateName(state), value));
    }
}

void RecordingDevice::SetTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) {
    const auto index = static_cast<size_t>(type);
    // Stage and type are both tested before either is used as an index; a bad one leaves no trace
    // in the log.
    if (stage >= kMaxTextureStages || index >= m_stageStates[0].size()) {
        return;
    }
    m_stageStates[stage][index] = value;
    Record(RecordedCall("SetTextureStageState(%u, %s, %u)", stage, TextureStageStateName(type),
                        value));
}

void RecordingDevice::SetTransform(TransformType type, const CGfxMatrix& matrix) {
    const auto index = static_cast<size_t>(type);
    if (index >= m_transforms.size()) {
        return;
    }
    m_transforms[index] = matrix;
    // The log names only the transform. The matrix itself is read back with GetTransformValue.
    Record(RecordedCall("SetTransform(%s)", kTransformNames[index]));
}

void RecordingDevice::SetMaterial(const DeviceMaterial& material) {
    // The values are kept here, while the log notes only that the call was made.
    m_material = material;
    Record(RecordedCall("SetMaterial()"));
}

void RecordingDevice::SetGammaRamp(const GammaRamp& ramp) {
    m_gamma = ramp;
    Record(RecordedCall("SetGammaRamp()"));
}

void RecordingDevice::SetVertexShader(uint32_t fvf) {
    // The shader is just the vertex format number, logged in hexadecimal.
    m_fvf = fvf;
    Record(RecordedCall("SetVertexShader(0x%X)", fvf));
}

VertexBufferHandle RecordingDevice::CreateVertexBuffer(uint32_t length, uint32_t usage,
                                                       uint32_t fvf, Pool pool) {
    auto buffer = std::make_unique<Buffer>();
    // The bytes start at zero. A length of 0 still yields a buffer with a handle, but locking it
    // returns null.
    buffer->data.assign(length, 0);
    buffer->fvf = fvf;
    // The buffer joins the table before the call is logged, because the line ends with the new
    // handle. The pool is used as an index for its name, so it must be one of the three in
    // kPoolNames.
    const VertexBufferHandle handle{m_vertexBuffers.Add(std::move(buffer))};
    Record(RecordedCall("CreateVertexBuffer(%u, 0x%X, 0x%X, %s) = %s", length, usage, fvf,
                        kPoolNames[static_cast<size_t>(pool)], HandleName("vb", handle.value)));
    return handle;
}

void RecordingDevice::ReleaseVertexBuffer(VertexBufferHandle buffer) {
    // Logged before the table is touched, so the line appears whatever the handle refers to.
    Record(RecordedCall("ReleaseVertexBuffer(%s)", HandleName("vb", buffer.value)));
    m_vertexBuffers.Remove(buffer.value);
}

uint8_t* RecordingDevice::LockVertexBuffer(VertexBufferHandle buffer, uint32_t flags) {
    Record(RecordedCall("LockVertexBuffer(%s, 0x%X)", HandleName("vb", buffer.value), flags));
    Buffer* found = m_vertexBuffers.Find(buffer.value);
    // A failed lock has already been logged. Callers must be ready for null, which failLocks
    // brings about on demand for a buffer that exists.
    if (!found || m_log->config.failLocks || found->data.empty()) {
        return nullptr;
    }
    found->locked = true;
    // Points at the start of the buffer's own bytes, so writes go straight into what GetVertexData
    // returns. The flags change nothing here; they are only logged.
    return found->data.data();
}

void RecordingDevice::UnlockVertexBuffer(VertexBufferHandle buffer) {
    Record(RecordedCall("UnlockVertexBuffer(%s)", HandleName("vb", buffer.value)));
    if (Buffer* found = m_vertexBuffers.Find(buffer.value)) {
        found->locked = false;
    }
}

IndexBufferHandle RecordingDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, Pool pool) {
    auto buffer = std::make_unique<Buffer>();
    // Index buffers are kept like vertex buffers, in a table of their own and without a vertex
    // format. Handles of the two kinds must not be mixed, since each is looked up only in its own
    // table.
    buffer->data.assign(length, 0);
    const IndexBufferHandle handle{m_indexBuffers.Add(std::move(buffer))};
    Record(RecordedCall("CreateIndexBuffer(%u, 0x%X, %s) = %s", length, usage,
                        kPoolNames[static_cast<size_t>(pool)], HandleName("ib", handle.value)));
    return handle;
}

void RecordingDevice::ReleaseIndexBuffer(IndexBufferHandle buffer) {
    Record(RecordedCall("ReleaseIndexBuffer(%s)", HandleName("ib", buffer.value)));
    m_indexBuffers.Remove(buffer.value);
}

uint8_t* RecordingDevice::LockIndexBuffer(IndexBufferHandle buffer, uint32_t flags) {
    Record(RecordedCall("LockIndexBuffer(%s, 0x%X)", HandleName("ib", buffer.value), flags));
    Buffer* found = m_indexBuffers.Find(buffer.value);
    // The same three cases return null as in LockVertexBuffer.
    if (!found || m_log->config.failLocks || found->data.empty()) {
        return nullptr;
    }
    found->locked = true;
    return found->data.data();
}

void RecordingDevice::UnlockIndexBuffer(IndexBufferHandle buffer) {
    Record(RecordedCall("UnlockIndexBuffer(%s)", HandleName("ib", buffer.value)));
    if (Buffer* found = m_indexBuffers.Find(buffer.value)) {
        found->locked = false;
    }
}

void RecordingDevice::SetStreamSource(VertexBufferHandle buffer, uint32_t stride) {
    // Nothing is kept for the stream source or the indices, so a test can see them only in the
    // log.
    Record(RecordedCall("SetStreamSource(%s, %u)", HandleName("vb", buffer.value), stride));
}

void RecordingDevice::SetIndices(IndexBufferHandle buffer, uint32_t baseVertexIndex) {
    Record(RecordedCall("SetIndices(%s, %u)", HandleName("ib", buffer.value), baseVertexIndex));
}

// The primitive type is ignored and the log says TriangleList for every draw. Nothing is drawn, so
// the front buffer stays as it was.
void RecordingDevice::DrawPrimitive(PrimitiveType, uint32_t startVertex, uint32_t primitiveCount) {
    Record(RecordedCall("DrawPrimitive(TriangleList, %u, %u)", startVertex, primitiveCount));
}

void RecordingDevice::DrawIndexedPrimitive(PrimitiveType, uint32_t minIndex, uint32_t vertexCount,
                                           uint32_t startIndex, uint32_t primitiveCount) {
    Record(RecordedCall("DrawIndexedPrimitive(TriangleList, %u, %u, %u, %u)", minIndex, vertexCount,
                        startIndex, primitiveCount));
}

TextureHandle RecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels) {
    TextureHandle handle;
    // A zero size, or a level count outside 1 to 32, makes no texture; the call is still logged,
    // with the handle as it was first set.
    if (width > 0 && height > 0 && levels > 0 && levels <= 32) {
        auto texture = std::make_unique<Texture>();
        texture->width = width;
        texture->height = height;
        for (uint32_t level = 0; level < levels; ++level) {
            // Each level halves the size but never goes below 1. For a 64 by 16 texture, level 5
            // is 2 by 1, since 16 >> 5 is 0, and takes 2 * 1 * 4 = 8 bytes. The cap of 31 keeps
            // the shift below the 32 bits of the operand, beyond which it would be undefined.
            const size_t w = std::max(1u, width >> std::min(level, 31u));
            const size_t h = std::max(1u, height >> std::min(level, 31u));
            texture->levels.emplace_back(w * h * 4, 0);
        }
        handle.value = m_textureObjects.Add(std::move(texture));
    }
    Record(RecordedCall("CreateTexture(%u, %u, %u) = %s", width, height, levels,
                        HandleName("tex", handle.value)));
    return handle;
}

bool RecordingDevice::SetTextureLevel(TextureHandle texture, uint32_t level, const uint8_t* rgba) {
    Record(RecordedCall("SetTextureLevel(%s, %u)", HandleName("tex", texture.value), level));
    Texture* found = m_textureObjects.Find(texture.value);
    if (!found || level >= found->levels.size() || !rgba) {
        return false;
    }
    auto& pixels = found->levels[level];
    // The stored level sets how much is copied, so rgba must hold width * height * 4 bytes at that
    // level's size, with no padding between rows.
    std::copy(rgba, rgba + pixels.size(), pixels.begin());
    return true;
}

void RecordingDevice::ReleaseTexture(TextureHandle texture) {
    Record(RecordedCall("ReleaseTexture(%s)", HandleName("tex", texture.value)));
    m_textureObjects.Remove(texture.value);
}

void RecordingDevice::SetTexture(uint32_t stage, TextureHandle texture) {
    Record(RecordedCall("SetTexture(%u, %s)", stage, HandleName("tex", texture.value)));
    if (stage < kMaxTextureStages) {
        // A handle not found in the table clears the stage instead of leaving the previous texture
        // bound. A stage out of range is logged and otherwise ignored.
        m_textures[stage] = m_textureObjects.Find(texture.value) ? texture : TextureHandle{};
    }
}

bool RecordingDevice::GetFrontBuffer(std::vector<uint8_t>& bgra) {
    Record(RecordedCall("GetFrontBuffer()"));
    const size_t size = size_t{m_parameters.backBufferWidth} * m_parameters.backBufferHeight * 4;
    // On failure bgra is left as the caller passed it.
    if (m_log->config.failFrontBuffer || m_front.size() != size) {
        return false;
    }
    bgra = m_front;
    return true;
}

DeviceCaps RecordingDevice::GetDeviceCaps() {
    // Read from the shared config at each call, so a test can change the caps of a device that
    // already exists.
    return m_log->config.caps;
}

uint32_t RecordingDevice::GetRenderStateValue(RenderState state) const {
    // The state must lie within m_states, as it is used directly as the index.
    return m_states[static_cast<size_t>(state)];
}

uint32_t RecordingDevice::GetStageStateValue(uint32_t stage, TextureStageState type) const {
    // Both stage and type must be in range here too.
    return m_stageStates[stage][static_cast<size_t>(type)];
}

const CGfxMatrix& RecordingDevice::GetTransformValue(TransformType type) const {
    return m_transforms[static_cast<size_t>(type)];
}

TextureHandle RecordingDevice::GetTextureValue(uint32_t stage) const {
    return m_textures[stage];
}

// Returns the live bytes and not a copy, so later writes through a lock show in them. Null means
// no such buffer; the pointer must not be used once the buffer is released.
const std::vector<uint8_t>* RecordingDevice::GetVertexData(VertexBufferHandle buffer) const {
    const Buffer* found = m_vertexBuffers.Find(buffer.value);
    return found ? &found->data : nullptr;
}

const std::vector<uint8_t>* RecordingDevice::GetIndexData(IndexBufferHandle buffer) const {
    const Buffer* found = m_indexBuffers.Find(buffer.value);
    return found ? &found->data : nullptr;
}

const std::vector<uint8_t>* RecordingDevice::GetTextureData(TextureHandle texture,
                                                            uint32_t level) const {
    const Texture* found = m_textureObjects.Find(texture.value);
    // An unknown texture and a level it does not have both give null.
    if (!found || level >= found->levels.size()) {
        return nullptr;
    }
    return &found->levels[level];
}

size_t RecordingDevice::LiveObjectCount() const {
    return m_vertexBuffers.LiveCount() + m_indexBuffers.LiveCount() + m_textureObjects.LiveCount();
}

RecordingSystem::RecordingSystem(std::shared_ptr<RecordingLog> log) : m_log(std::move(log)) {
    // Paired with the destructor, so the count shows whether a system is still held.
    ++m_log->systemsAlive;
}

RecordingSystem::~RecordingSystem() {
    --m_log->systemsAlive;
}

std::vector<DisplayMode> RecordingSystem::GetAdapterModes() {
    return m_log->config.modes;
}

DisplayMode RecordingSystem::GetAdapterDisplayMode() {
    return m_log->config.desktop;
}

// Only the depth format decides; the two colour formats are ignored. An empty list in the config
// rejects everything.
bool RecordingSystem::CheckDepthStencil(DepthFormat depth, ColorFormat, ColorFormat) {
    const auto& formats = m_log->config.depthFormats;
    return std::find(formats.begin(), formats.end(), depth) != formats.end();
}

std::unique_ptr<RenderDevice> RecordingSystem::CreateDevice(const PresentParameters& parameters,
                                                            VertexProcessing processing) {
    const bool mixed = processing == VertexProcessing::Mixed;
    // Logged before the failure test, so a refused attempt shows in the log as well. Anything
    // other than Mixed is logged as Software and follows failSoftwareDevice.
    m_log->calls.Add(RecordedCall(mixed ? "CreateDevice(Mixed)" : "CreateDevice(Software)"));
    const bool fail = mixed ? m_log->config.failMixedDevice : m_log->config.failSoftwareDevice;
    if (fail) {
        return nullptr;
    }
    // The device shares ownership of the log, which therefore lasts until the last device, system
    // or back end using it has gone.
    return std::make_unique<RecordingDevice>(m_log, parameters, processing);
}

RecordingBackEnd::RecordingBackEnd() : m_log(std::make_shared<RecordingLog>()) {
    // The factory holds the log weakly, so it does not keep it alive by itself. Once the log has
    // gone, or while failSystem is set, it returns null instead of a system.
    std::weak_ptr<RecordingLog> weak = m_log;
    SetRenderSystemFactory([weak]() -> std::unique_ptr<RenderSystem> {
        auto log = weak.lock();
        if (!log || log->config.failSystem) {
            return nullptr;
        }
        return std::make_unique<RecordingSystem>(log);
    });
}

RecordingBackEnd::~RecordingBackEnd() {
    // Takes the factory out again, so later requests no longer reach this back end's log.
    SetRenderSystemFactory(nullptr);
}

}  // namespace platform
