// The state cache: what the engine asked for, what GL holds, and the differences put on GL before
// a draw.

#include <cstring>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_device_parts.h"

namespace platform {

namespace {

// Records the states, matrices, material and textures asked for, and brings GL into line with them
// when a draw needs it. The setters store a value and raise a dirty flag only if it differs.
// ApplyRenderStates then sends every render state at once, going on to lighting, fog and texture
// stages, while ApplyTransforms keeps its own flag and also reloads when draws switch between
// pretransformed and ordinary vertices. InvalidateState makes both send everything again. The
// helpers ahead of them turn the device's constants into GL's, with a fallback for values they do
// not know.
GLenum GlBlend(uint32_t blend) {
    switch (blend) {
        case kBlendZero:
            return GL_ZERO;
        case kBlendOne:
            return GL_ONE;
        case kBlendSrcColor:
            return GL_SRC_COLOR;
        case kBlendInvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case kBlendSrcAlpha:
            return GL_SRC_ALPHA;
        case kBlendInvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case kBlendDestAlpha:
            return GL_DST_ALPHA;
        case kBlendInvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case kBlendDestColor:
            return GL_DST_COLOR;
        case kBlendInvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        default:
            return GL_ONE;
    }
}

// An unknown comparison becomes GL_ALWAYS, so the test lets everything through.
GLenum GlCompare(uint32_t compare) {
    switch (compare) {
        case kCmpNever:
            return GL_NEVER;
        case kCmpLess:
            return GL_LESS;
        case kCmpEqual:
            return GL_EQUAL;
        case kCmpLessEqual:
            return GL_LEQUAL;
        case kCmpGreater:
            return GL_GREATER;
        case kCmpNotEqual:
            return GL_NOTEQUAL;
        case kCmpGreaterEqual:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

// Only the low four bits choose the source; higher bits are ignored. Whatever is neither diffuse
// nor texture reads the previous stage, which on stage 0 is the primary colour.
GLenum GlCombineSource(uint32_t argument) {
    switch (argument & 0xF) {
        case kTaDiffuse:
            return GL_PRIMARY_COLOR;
        case kTaTexture:
            return GL_TEXTURE;
        default:
            return GL_PREVIOUS;
    }
}

// GL packs two settings into one value: the first word is the filter within a level, the second
// the choice between levels. Linear minification with a nearest mip filter gives
// GL_LINEAR_MIPMAP_NEAREST. With a single level the mip setting is ignored.
GLenum GlMinFilter(uint32_t minFilter, uint32_t mipFilter, bool hasMips) {
    const bool linear = minFilter == kTexfLinear;
    if (!hasMips || mipFilter == kTexfNone) {
        return linear ? GL_LINEAR : GL_NEAREST;
    }
    if (mipFilter == kTexfLinear) {
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

// One combiner setup, used once for colour and once for alpha. GL_REPLACE reads source0 alone.
struct Combine {
    GLenum mode;
    GLenum source0;
    GLenum source1;
};

// A stage operation as GL's combiner; a disabled alpha operation passes the previous alpha on.
Combine GlCombine(uint32_t op, uint32_t arg1, uint32_t arg2) {
    // Since GL_REPLACE looks only at source 0, kTopSelectArg2 puts the second argument there; the
    // GL_PREVIOUS beside it is a filler. Operations not listed also pass the previous result on.
    switch (op) {
        case kTopSelectArg1:
            return {GL_REPLACE, GlCombineSource(arg1), GL_PREVIOUS};
        case kTopSelectArg2:
            return {GL_REPLACE, GlCombineSource(arg2), GL_PREVIOUS};
        case kTopModulate:
            return {GL_MODULATE, GlCombineSource(arg1), GlCombineSource(arg2)};
        default:
            return {GL_REPLACE, GL_PREVIOUS, GL_PREVIOUS};
    }
}

}  // namespace

// Needs a current context. The default tables reach GL only with the next draw, which the closing
// InvalidateState makes sure of.
void GlDevice::SetDefaultStates() {
    m_states = DefaultRenderStates();
    m_stageStates = DefaultStageStates();
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows are taken as tightly packed; with GL's default alignment of 4, a row of 15 bytes would
    // be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    InvalidateState();
}

// For when GL may no longer hold what the cache believes. The requested values are kept; only the
// record of what was sent is dropped.
void GlDevice::InvalidateState() {
    m_statesDirty = true;
    m_arrays = ArrayLayout{};
    m_transformsDirty = true;
    // Matches neither 0 nor 1, the two values ApplyTransforms compares with, so the next call
    // loads its matrices.
    m_loadedTransforms = -1;
}

// Goes to GL at once, not with the next draw. Depth runs from 0 to 1 with either origin.
void GlDevice::SetClipOrigin(bool topDown) {
    if (topDown != m_topDown) {
        glClipControl(topDown ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        m_topDown = topDown;
    }
}

void GlDevice::SetRenderState(RenderState state, uint32_t value) {
    const auto index = static_cast<size_t>(state);
    if (index >= m_states.size() || m_states[index] == value) {
        return;
    }
    m_states[index] = value;
    m_statesDirty = true;
}

void GlDevice::SetTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) {
    const auto index = static_cast<size_t>(type);
    // The order matters: both indices are checked before the table is read with them.
    if (stage >= kMaxTextureStages || index >= m_stageStates[0].size() ||
        m_stageStates[stage][index] == value) {
        return;
    }
    m_stageStates[stage][index] = value;
    m_statesDirty = true;
}

void GlDevice::SetTransform(TransformType type, const CGfxMatrix& matrix) {
    const auto index = static_cast<size_t>(type);
    if (index >= m_transforms.size() ||
        std::memcmp(&m_transforms[index], &matrix, sizeof(CGfxMatrix)) == 0) {
        return;
    }
    m_transforms[index] = matrix;
    m_transformsDirty = true;
}

void GlDevice::SetMaterial(const DeviceMaterial& material) {
    if (material.diffuse == m_material.diffuse && material.ambient == m_material.ambient &&
        material.specular == m_material.specular && material.emissive == m_material.emissive &&
        material.power == m_material.power) {
        return;
    }
    m_material = material;
    m_statesDirty = true;
}

// The format matters to the render states too: ApplyLighting and ApplyFog ask it whether vertices
// carry diffuse and specular colours.
void GlDevice::SetVertexShader(uint32_t fvf) {
    if (fvf == m_fvf) {
        return;
    }
    m_fvf = fvf;
    m_statesDirty = true;
}

// The handle is not looked up until ApplyStages, so a texture released in between leaves the stage
// empty.
void GlDevice::SetTexture(uint32_t stage, TextureHandle texture) {
    if (stage < kMaxTextureStages && m_textures[stage].value != texture.value) {
        m_textures[stage] = texture;
        m_statesDirty = true;
    }
}

// The flag alone decides whether anything is sent. A switch of pretransformed must therefore come
// with a raised flag, as SetVertexShader gives when the format changes.
void GlDevice::ApplyRenderStates(bool pretransformed) {
    if (!m_statesDirty) {
        return;
    }
    m_statesDirty = false;
    if (State(RenderState::ZEnable)) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(State(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    glDepthFunc(GlCompare(State(RenderState::ZFunc)));
    if (State(RenderState::AlphaTestEnable)) {
        glEnable(GL_ALPHA_TEST);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    // The reference is a byte and GL wants 0 to 1: 128 becomes about 0.502.
    glAlphaFunc(GlCompare(State(RenderState::AlphaFunc)),
                static_cast<float>(State(RenderState::AlphaRef) & 0xFF) / 255.0f);
    if (State(RenderState::AlphaBlendEnable)) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    glBlendFunc(GlBlend(State(RenderState::SrcBlend)), GlBlend(State(RenderState::DestBlend)));
    // Faces are culled by how they turn on screen, as the device sees them.
    switch (State(RenderState::CullMode)) {
        // glCullFace stays on GL_BACK, so the winding to drop is picked by naming the other one
        // front: for kCullCW counter-clockwise faces are front, and clockwise ones go.
        case kCullCW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            break;
        case kCullCCW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            break;
        default:
            glDisable(GL_CULL_FACE);
            break;
    }
    glCullFace(GL_BACK);
    ApplyLighting(pretransformed);
    ApplyFog(pretransformed);
    ApplyStages();
}

// Lighting without lights: emissive + ambient state x material ambient, the material's colours
// taken from the vertex colour where the material sources say so.
void GlDevice::ApplyLighting(bool pretransformed) {
    if (pretransformed || !State(RenderState::Lighting)) {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        return;
    }
    glEnable(GL_LIGHTING);
    // Must be off before the glMaterialfv calls: while it is on, GL ignores them for the
    // properties that follow the vertex colour.
    glDisable(GL_COLOR_MATERIAL);
    float ambient[4];
    UnpackColor(State(RenderState::Ambient), ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m_material.diffuse.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m_material.ambient.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m_material.specular.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m_material.emissive.data());
    const bool vertexColor = State(RenderState::ColorVertex) && (m_fvf & kFvfDiffuse);
    if (!vertexColor) {
        return;
    }
    const bool ambientFromVertex = State(RenderState::AmbientMaterialSource) == kMcsColor1;
    const bool diffuseFromVertex = State(RenderState::DiffuseMaterialSource) == kMcsColor1;
    if (ambientFromVertex && diffuseFromVertex) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    } else if (ambientFromVertex) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT);
    } else if (diffuseFromVertex) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    } else {
        return;
    }
    // Enabled only after glColorMaterial has chosen the properties, because enabling copies the
    // current colour into whichever are chosen at that moment.
    glEnable(GL_COLOR_MATERIAL);
}

// Pretransformed vertices have no eye depth to fog by, so they get fog only if they carry a
// specular colour; other vertices get it only in linear mode.
void GlDevice::ApplyFog(bool pretransformed) {
    const bool fogFromVertex = pretransformed && (m_fvf & kFvfSpecular);
    const bool linear = State(RenderState::FogVertexMode) == kFogLinear;
    if (!State(RenderState::FogEnable) || (pretransformed && !fogFromVertex) ||
        (!pretransformed && !linear)) {
        glDisable(GL_FOG);
        return;
    }
    float color[4];
    UnpackColor(State(RenderState::FogColor), color);
    glEnable(GL_FOG);
    glFogfv(GL_FOG_COLOR, color);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    if (fogFromVertex) {
        glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
        // GL's linear fog keeps (end - c) / (end - start) of the fragment's colour, so with 0 and
        // 1 it is 1 - c: a coordinate of 0.25 keeps three quarters.
        glFogf(GL_FOG_START, 0.0f);
        glFogf(GL_FOG_END, 1.0f);
        return;
    }
    glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
    // The range is stored as the bits of a float in an integer state: 0x41200000 is 10.0.
    glFogf(GL_FOG_START, BitsToFloat(State(RenderState::FogStart)));
    glFogf(GL_FOG_END, BitsToFloat(State(RenderState::FogEnd)));
}

void GlDevice::ApplyStages() {
    bool cascadeOn = true;
    m_texturedStages = 0;
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        glActiveTexture(GL_TEXTURE0 + stage);
        const uint32_t colorOp = StageState(stage, TextureStageState::ColorOp);
        // Once a stage's colour operation is disabled, all later stages are off too, whatever
        // textures they hold.
        cascadeOn = cascadeOn && colorOp != kTopDisable;
        Texture* texture = m_textureObjects.Find(m_textures[stage].value);
        if (!cascadeOn || !texture) {
            // An empty stage passes the colour on, as an untextured draw expects.
            glDisable(GL_TEXTURE_2D);
            continue;
        }
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture->name);
        // One past the last textured stage, not a count: textures on stages 0 and 2 give 3.
        m_texturedStages = stage + 1;
        const GLenum minFilter =
            GlMinFilter(StageState(stage, TextureStageState::MinFilter),
                        StageState(stage, TextureStageState::MipFilter), texture->levels > 1);
        const GLenum magFilter =
            StageState(stage, TextureStageState::MagFilter) == kTexfLinear ? GL_LINEAR : GL_NEAREST;
        // Filters belong to the texture object, not the unit, so the values last sent are
        // remembered with the texture.
        if (minFilter != texture->appliedMin || magFilter != texture->appliedMag) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
            texture->appliedMin = minFilter;
            texture->appliedMag = magFilter;
        }
        const Combine color = GlCombine(colorOp, StageState(stage, TextureStageState::ColorArg1),
                                        StageState(stage, TextureStageState::ColorArg2));
        // A disabled alpha operation does not end the cascade as a disabled colour operation does.
        const Combine alpha = GlCombine(StageState(stage, TextureStageState::AlphaOp),
                                        StageState(stage, TextureStageState::AlphaArg1),
                                        StageState(stage, TextureStageState::AlphaArg2));
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(color.mode));
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, static_cast<GLint>(color.source0));
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, static_cast<GLint>(color.source1));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, static_cast<GLint>(alpha.mode));
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, static_cast<GLint>(alpha.source0));
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, static_cast<GLint>(alpha.source1));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    }
    // Later texture calls bind on whichever unit is active, so unit 0 is left active.
    glActiveTexture(GL_TEXTURE0);
}

void GlDevice::ApplyTransforms(bool pretransformed) {
    const int wanted = pretransformed ? 1 : 0;
    if (!m_transformsDirty && m_loadedTransforms == wanted) {
        return;
    }
    if (pretransformed) {
        // Screen pixels, y down; z is kept.
        CGfxMatrix pixels = CGfxMatrix::Identity();
        // Maps pixels to clip space: at 640 x 480, x of 0 and 640 become -1 and 1, and y of 0 and
        // 480 become 1 and -1.
        pixels._11 = 2.0f / static_cast<float>(m_width);
        pixels._22 = -2.0f / static_cast<float>(m_height);
        pixels._41 = -1.0f;
        pixels._42 = 1.0f;
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&pixels._11);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    } else {
        // Row-vector matrices read column by column are GL's matrices unchanged.
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&m_transforms[static_cast<size_t>(TransformType::Projection)]._11);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&m_transforms[static_cast<size_t>(TransformType::View)]._11);
        // World is multiplied in after View, so GL applies it to a vertex first.
        glMultMatrixf(&m_transforms[static_cast<size_t>(TransformType::World)]._11);
        // Lowered only here: the pixel branch has not loaded the device's matrices, so a change to
        // them stays pending.
        m_transformsDirty = false;
    }
    m_loadedTransforms = wanted;
}

}  // namespace platform
