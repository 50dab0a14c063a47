/*
 * Turns script keywords into table entries and loads levels. ProcessScript drives both: it hands
 * words to OnKeyword, which reads the arguments from the same stream and stores them in the spell
 * table or the path holder, while an octree attachment arrives through AttachOctree in the middle
 * of a level's script. LoadLevel therefore clears the path holder before the script and builds the
 * path and derives the speed limits after it. Refused entries are logged and the script goes on.
 */
#include "game/stage/stage.h"

#include <string>

#include "foundation/local_text.h"
#include "foundation/log.h"
#include "foundation/script_keywords.h"
#include "foundation/token_stream.h"
#include "game/core/engine_parts.h"
#include "game/stage/stage_load_progress.h"
#include "gfx/device/display.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "net/net_shared_object.h"

namespace {

// Must stay in the order of CSpellTable::Difficulty, because the position of a word here is used
// as its kind.
constexpr const char* kDifficultyWords[CSpellTable::kDifficultyKinds] = {
    "diff_enemy_shoot_speed", "diff_attack",      "diff_defend_by_spell", "diff_defend_by_hit",
    "diff_pathspeed",         "diff_enemy_speed", "diff_enemy_shoot_time"};

// Reads one keyword's arguments through one token, as the processor's built-ins do: a word
// where a number is expected repeats the number read before it.
class Arguments {
public:
    // Keeps a reference to the stream, so an instance must not outlive the keyword being read.
    explicit Arguments(CGfxTokenStream& stream) : m_stream(stream) {}
    float Number() {
        m_stream.Next(m_token);
        return m_token.GetNumber();
    }
    int Integer() {
        m_stream.Next(m_token);
        return m_token.GetInt();
    }
    // Does not touch m_token, so a name leaves the last number read in place.
    CString Name() { return ReadScriptName(m_stream); }

private:
    CGfxTokenStream& m_stream;
    CGfxToken m_token;
};

void SetFirstCameraActive(bool active) {
    // Without a camera this does nothing, so a stage also works before the engine has one.
    if (CGfxCamera* camera = engine_parts::Camera()) {
        camera->SetActive(active);
    }
}

}  // namespace

CStage::CStage() {
    // During construction the virtual OnKeyword resolves to the one in this class, so a derived
    // class never sees the words of this first run. The report has to follow, since the script
    // fills m_difficultySeen.
    ProcessScript(kConfigScript);
    ReportMissingDifficulties();
}

CStage::~CStage() = default;

CGfxLocalText* CStage::GetTextTable() const {
    return m_textTables.empty() ? nullptr : m_textTables.back().get();
}

void CStage::ReportMissingDifficulties() const {
    // A missing script has been reported by the processor already.
    if (GetStream() == nullptr) {
        return;
    }
    std::string missing;
    for (int kind = 0; kind < CSpellTable::kDifficultyKinds; ++kind) {
        if (!m_difficultySeen[kind]) {
            missing += std::string(" ") + kDifficultyWords[kind];
        }
    }
    if (!missing.empty()) {
        LogPrint("Script %s sets no%s: 0 is used for every difficulty.\n", kConfigScript,
                 missing.c_str());
    }
}

// True means the word was taken, even if its values were refused; false leaves it unhandled by
// this class. Each branch must read exactly its own arguments, or the next word would be taken
// from the wrong place.
bool CStage::OnKeyword(const CGfxString& word) {
    CGfxTokenStream* stream = GetStream();
    if (stream == nullptr) {
        return false;
    }
    const std::string text = word.GetText();
    if (ReadDifficulty(text, *stream)) {
        return true;
    }
    Arguments arguments(*stream);
    if (text == "language") {
        // Added at the end, which makes it the table GetTextTable returns; earlier ones stay
        // alive.
        m_textTables.push_back(std::make_unique<CGfxLocalText>(arguments.Name()));
    } else if (text == "spell_number") {
        const int count = arguments.Integer();
        // Empties all attack entries, so in a script this keyword has to come before
        // "spell_attack" and "spell_enemy".
        if (!m_spellTable.SetAttackCount(count)) {
            LogPrint("\"spell_number\" %d refused: at most %d.\n", count,
                     CSpellTable::kMaxAttackCount);
        }
    } else if (text == "spell_attack") {
        ReadAttack(*stream, 0);
    } else if (text == "spell_enemy") {
        // The script counts enemy spells from 0: "spell_enemy" 2 fills entry 2 + 7 = 9.
        ReadAttack(*stream, CSpellTable::kEnemySpellBase);
    } else if (text == "spell_defend") {
        ReadShield(*stream);
    } else if (text == "numoflevels") {
        const int count = arguments.Integer();
        if (!m_spellTable.SetLevelCount(count)) {
            LogPrint("\"numoflevels\" %d refused: at most %d.\n", count,
                     CSpellTable::kMaxLevelCount);
        }
    } else if (text == "level") {
        ReadLevel(*stream);
    } else if (text == "pathname") {
        m_pathHolder.GetPath()->Load(arguments.Name().c_str());
    } else if (text == "pathspeed") {
        m_pathHolder.pathSpeed = arguments.Number();
    } else if (text == "pathdistance") {
        SetCameraPathDistance(arguments.Number());
    } else {
        return false;
    }
    return true;
}

bool CStage::ReadDifficulty(const std::string& word, CGfxTokenStream& stream) {
    for (int kind = 0; kind < CSpellTable::kDifficultyKinds; ++kind) {
        if (word != kDifficultyWords[kind]) {
            continue;
        }
        float values[CSpellTable::kDifficultyCount];
        // Reads one value for each difficulty, in the order easy, normal, hard. A keyword that
        // appears again overwrites the earlier values.
        ReadScriptNumbers(stream, values, CSpellTable::kDifficultyCount);
        for (int d = 0; d < CSpellTable::kDifficultyCount; ++d) {
            m_spellTable.SetDifficulty(static_cast<CSpellTable::Difficulty>(kind), d, values[d]);
        }
        m_difficultySeen[kind] = true;
        return true;
    }
    return false;
}

void CStage::ReadAttack(CGfxTokenStream& stream, int indexBase) {
    Arguments arguments(stream);
    // Each argument is read in its own statement because C++ does not fix the order in which call
    // arguments are evaluated; reading inside the SetAttack call could mix up the values.
    const int index = arguments.Integer();
    const float cost = arguments.Number();
    const float damage = arguments.Number();
    const float turnRate = arguments.Number();
    const float speed = arguments.Number();
    const int effect = arguments.Integer();
    // An index near the int limits stays outside the table instead of wrapping into it.
    const int64_t at = int64_t{index} + indexBase;
    // The upper limit is tested first, so the cast to int is reached only by values that fit.
    // Index 2147483647 with base 7 gives 2147483654 and is refused here; smaller misfits are
    // refused by SetAttack.
    if (at > CSpellTable::kMaxAttackCount ||
        !m_spellTable.SetAttack(static_cast<int>(at), cost, damage, turnRate, speed, effect)) {
        LogPrint("Spell %lld is outside the %d attack entries: ignored.\n",
                 static_cast<long long>(at), m_spellTable.GetAttackCount());
    }
}

void CStage::ReadShield(CGfxTokenStream& stream) {
    Arguments arguments(stream);
    // Used as it stands, without a base, so the script counts its four shields from 0 to 3.
    const int index = arguments.Integer();
    const float cost = arguments.Number();
    const int seconds = arguments.Integer();
    const float hitFactor = arguments.Number();
    const float spellFactor = arguments.Number();
    if (!m_spellTable.SetShield(index, cost, seconds, hitFactor, spellFactor)) {
        LogPrint("Shield %d is outside 0..%d: ignored.\n", index, CSpellTable::kShieldCount - 1);
    }
}

void CStage::ReadLevel(CGfxTokenStream& stream) {
    Arguments arguments(stream);
    const int index = arguments.Integer();
    // All three names are read before the index is checked, so a refused level still leaves the
    // stream at the next keyword.
    const CString text1 = arguments.Name();
    const CString text2 = arguments.Name();
    const CString text3 = arguments.Name();
    if (!m_spellTable.SetLevelTexts(index, text1, text2, text3)) {
        LogPrint("Level %d is outside the %d levels: ignored.\n", index,
                 m_spellTable.GetLevelCount());
    }
}

void CStage::AttachOctree(const CGfxString& name) {
    // Goes through the virtual method, so a derived class can replace the loading without handling
    // the script call.
    LoadLevelWithProgress(name);
}

void CStage::LoadLevel(const CString& name, bool skipPathBuild) {
    SetFirstCameraActive(false);
    CGfxScene* scene = engine_parts::Scene();
    // A restart keeps the path, the speed limits, the view distance and the shared object counter
    // as they are, apart from what the restart script itself changes.
    if (name == m_pathHolder.levelName) {
        if (scene) {
            scene->ResetDynamicObjects();
        }
        ProcessScript((name + kRestartSuffix).c_str());
        SetFirstCameraActive(true);
        return;
    }
    if (scene) {
        scene->Reset();
    }
    // Both machines number a new level's shared objects from 0, whatever the old level left.
    CNetSharedObject::ResetIdCounter();
    // Must come before the script, which fills the holder with the path and its speed.
    m_pathHolder.Reset();
    ProcessScript(name.c_str());
    if (!skipPathBuild) {
        // The script may have loaded the path by "pathname", so it can only be built now. With
        // skipPathBuild the building is left to the caller.
        m_pathHolder.GetPath()->Build();
    }
    // Derived after the script, when "pathspeed" has been read: a speed of 3 allows 1 to 9. A
    // speed changed later does not move these limits.
    m_pathHolder.maxPathSpeed = m_pathHolder.pathSpeed * 3.0f;
    m_pathHolder.minPathSpeed = m_pathHolder.pathSpeed * (1.0f / 3.0f);
    // Set only once the script has run; from here on the same name means a restart.
    m_pathHolder.levelName = name;
    if (scene) {
        CGfxEnvironment& environment = scene->GetEnvironment();
        // The level's own distance is stored before scaling, so the factor can be applied again
        // without building up: 1000 with a factor of 0.5 stores 1000 and sets 500.
        m_pathHolder.levelViewDistance = environment.GetViewDistance();
        environment.SetViewDistance(m_pathHolder.levelViewDistance *
                                    m_pathHolder.viewDistanceFactor);
    }
    SetFirstCameraActive(true);
}

// Called from within a level's script by way of AttachOctree, so the first camera is still off
// when LoadLevel started that script.
void CStage::LoadLevelWithProgress(const CGfxString& octreeName) {
    CStageLoadProgress progress(octreeName);
    if (CGfxDisplay* display = engine_parts::Display()) {
        display->SetFogColor(0, 0, 0, 1);
    }
    // Owned here until the scene takes it; without a scene the octree is freed on return.
    std::unique_ptr<CGfxOctree> octree(progress.Load());
    if (CGfxScene* scene = engine_parts::Scene()) {
        scene->SetOctree(std::move(octree));
    }
}
