/*
 * Reads a collectable's rewards from its script line, animates it while it is ahead of the camera
 * and pays the rewards out when it is picked up. Render and Update work as a pair: the first draw
 * puts the node on the update list, and Update ends its own run once the camera has passed, so
 * that a later draw can start it again. Pickup plays the sound, pays through Reward and removes
 * the node last.
 */
#include "game/combat/powerup.h"

#include <cmath>

#include "audio/sound_effects.h"
#include "foundation/gfx_script.h"
#include "foundation/local_text.h"
#include "foundation/token_stream.h"
#include "game/combat/combat_host.h"
#include "game/combat/combat_math.h"
#include "game/session/level_statistics.h"
#include "game/session/player_state.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/node.h"
#include "gfx/scene/transformation.h"

namespace {

CGfxComponent* NewPowerup() {
    return new CPowerup;
}

struct SpellName {
    const char* keyword;
    const char* textKey;
};

// The index is the spell number given to the host and the peer, so the rows must keep their order.
// ReadParameters compares a string with every keyword, so none may be null; a null text key means
// no label.
const SpellName kSpells[CPowerup::kSpellCount] = {
    {"none", nullptr},
    {"snake", "snakebite"},
    {"fire", "fireball"},
    {"thunder", "thunderbolt"},
    {"ice", "iceprick"},
    {"dragon", "dragonbreath"},
    {"meteor", "meteorshower"},
    {"defendfire", "fireshield"},
    {"defendskin", "tuskerskin"},
    {"defendice", "iceshield"},
    {"defendblind", "dragonshield"},
};

// In the order of the Animation enum: "float" is found at index 2, which is kFloat.
const char* const kAnimations[] = {"none", "rotate", "float", "floatrotate"};

// A token that is not text becomes an empty word, which matches no keyword and so leaves the
// default in place.
std::string WordOf(const CGfxToken& token) {
    return token.GetType() == CGfxToken::kText ? token.GetString() : std::string();
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string Text(const char* key) {
    return CGfxLocalText::Lookup(CGfxString(key)).GetText();
}

}  // namespace

const CGfxClassDesc CPowerup::s_classDesc("powerup", NewPowerup, CGfxClassDesc::kFreeSlot);

CPowerup::CPowerup() {
    SetClassDesc(&s_classDesc);
    SetRenderable(true);
    if (CCombatHost* host = CCombatHost::OfScene()) {
        host->GetStatistics().AddItems(1);
        m_counted = true;
    }
}

CPowerup::~CPowerup() = default;

// Clearing the mutable flag keeps a second call from subtracting the same item again.
void CPowerup::Uncount() const {
    CCombatHost* host = CCombatHost::OfScene();
    if (m_counted && host) {
        host->GetStatistics().AddItems(-1);
    }
    m_counted = false;
}

void CPowerup::ReadScript(CGfxScript& script) {
    if (CGfxTokenStream* stream = script.GetStream()) {
        ReadParameters(*stream);
    }
}

const char* CPowerup::SpellKeyword(int32_t spell) {
    return spell >= 0 && spell < kSpellCount ? kSpells[spell].keyword : nullptr;
}

const char* CPowerup::SpellTextKey(int32_t spell) {
    return spell >= 0 && spell < kSpellCount ? kSpells[spell].textKey : nullptr;
}

void CPowerup::ReadParameters(CGfxTokenStream& stream) {
    // One token throughout: a word where a number belongs gives the number before it.
    CGfxToken token;
    int32_t* const rewards[] = {&m_score, &m_energy, &m_mana, &m_lives};
    for (int32_t* reward : rewards) {
        stream.Next(token);
        *reward = TruncateToInt(token.GetNumber());
    }
    stream.Next(token);
    const std::string animation = WordOf(token);
    for (int32_t i = 0; i < 4; ++i) {
        if (animation == kAnimations[i]) {
            m_animation = i;
        }
    }
    stream.Next(token);
    const std::string spell = WordOf(token);
    for (int32_t i = 0; i < kSpellCount; ++i) {
        if (spell == kSpells[i].keyword) {
            m_spell = i;
        }
    }
    // White comes first because ReadLabel recolours only for score, energy and mana. The label is
    // read last, since it is built from the numbers and the spell stored above.
    SetColor(1.0f, 1.0f, 1.0f);
    stream.Next(token);
    ReadLabel(WordOf(token));
}

void CPowerup::SetColor(float red, float green, float blue) {
    m_color[0] = red;
    m_color[1] = green;
    m_color[2] = blue;
}

void CPowerup::ReadLabel(const std::string& reward) {
    if (reward == "score") {
        m_label = std::to_string(m_score);
        SetColor(0.3f, 1.0f, 0.3f);
    } else if (reward == "energy") {
        m_label = std::to_string(m_energy);
        SetColor(1.0f, 0.3f, 0.3f);
    } else if (reward == "manna") {
        m_label = std::to_string(m_mana);
        SetColor(0.3f, 0.3f, 1.0f);
    } else if (reward == "lives") {
        // The text is joined after the number is formatted: a '%' in it is never a format.
        m_label = "+" + std::to_string(m_lives) + " " + Text("lives");
    } else if (reward == "spell" && SpellTextKey(m_spell)) {
        m_label = Text(SpellTextKey(m_spell));
    }
}

// Asking has a lasting side effect: unless the node is already linked into the octree, the powerup
// leaves the item count here.
bool CPowerup::IsGameObject() const {
    CGfxTransformation* placement = TransformationOf(GetOwner());
    if (placement && placement->GetOctreeLink().node) {
        return false;
    }
    Uncount();
    return true;
}

void CPowerup::Render() {
    if (m_activated || !GetOwner() || !CCombatHost::OfScene()) {
        return;
    }
    GetOwner()->AddToUpdateList();
    m_activated = true;
}

bool CPowerup::Update() {
    CGfxTransformation* placement = TransformationOf(GetOwner());
    const CCombatHost* host = CCombatHost::OfScene();
    CCombatView view;
    CGfxVector position;
    if (placement) {
        placement->GetPosition(position);
    }
    // The flag must be cleared together with returning false. Were it left set, Render would
    // return early and never put the node back on the update list.
    if (!placement || !host || !view.Read() || !view.IsAhead(position)) {
        m_activated = false;
        return false;
    }
    const float now = static_cast<float>(host->GetTime());
    if (m_animation == kRotate || m_animation == kFloatRotate) {
        float yaw = 0, pitch = 0, roll = 0;
        placement->GetKeptRotation(yaw, pitch, roll);
        placement->SetRotation(yaw + now * 0.00133333f, pitch, roll, false);
    }
    // The bob starts from the kept position and the absolute time, and passing false leaves the
    // kept position alone, so nothing adds up from frame to frame. At 1571 ms the rise is
    // sin(1.571) * 15, about 15 units; a full cycle takes about 6283 ms.
    if (m_animation == kFloat || m_animation == kFloatRotate) {
        const CGfxVector rise(0.0f, std::sin(now * 0.001f) * 15.0f, 0.0f);
        placement->SetPosition(placement->GetKeptPosition() + rise, false);
    }
    return true;
}

const char* CPowerup::PickupSound(const std::string& name) {
    if (name == "silver" || name == "silvercoin" || name == "goldcoin") {
        return "bo04";
    }
    if (StartsWith(name, "potion")) {
        return "bo03";
    }
    if (StartsWith(name, "manabig")) {
        return "bo01";
    }
    if (StartsWith(name, "manasmall")) {
        return "bo02";
    }
    return nullptr;
}

void CPowerup::Pickup() {
    const std::string name = GetOwner() ? GetOwner()->GetSecondName().GetText() : "";
    if (const char* sound = PickupSound(name)) {
        PlaySoundEffect(sound);
    }
    if (CCombatHost* host = CCombatHost::OfScene()) {
        Reward(*host);
    }
    Remove();
}

// Uses the owner node for the score and the popup, so it has to run before Remove. A connected
// peer is told of the removal in any mode, but is given the spell only in a cooperative game and
// when it is not 0.
void CPowerup::Reward(CCombatHost& host) {
    CPlayerState& player = host.GetPlayerState();
    player.ChangeEnergy(static_cast<float>(m_energy));
    player.AddScore(m_score, GetOwner());
    player.ChangeMana(static_cast<float>(m_mana));
    player.AddLives(m_lives);
    host.GiveSpell(m_spell);
    host.GetStatistics().AddCollected(1);
    if (player.IsConnected()) {
        host.SendRemovePowerup(*this);
        if (m_spell != 0 && player.m_cooperative) {
            host.SendGiveSpell(m_spell);
        }
    }
    host.ShowPopup(m_label, GetOwner(), m_color[0], m_color[1], m_color[2]);
}

void CPowerup::Remove() {
    if (GetOwner()) {
        GetOwner()->Delete();
    }
}
