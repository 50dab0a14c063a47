#pragma once

#include <memory>
#include <vector>

#include "foundation/gfx_script.h"
#include "game/stage/spell_table.h"
#include "game/stage/stage_path_holder.h"

class CGfxLocalText;
class CGfxTokenStream;

// The stage base of every game mode: runs the "config" script into the game's tables at
// construction, and loads and restarts levels, whose scripts reach the same keywords (so a level
// sets its camera path and speed) and attach their octree behind a progress bar.
class CStage : public CGfxScript {
public:
    static constexpr const char* kConfigScript = "config";
    static constexpr const char* kRestartSuffix = "Restart";

    CStage();
    ~CStage() override;

    // The "config" keywords: "language", the seven "diff_*", "spell_number", "spell_attack",
    // "spell_enemy", "spell_defend", "numoflevels", "level", "pathname", "pathspeed",
    // "pathdistance". An index outside its table is ignored after its arguments are read.
    bool OnKeyword(const CGfxString& word) override;
    // "attachoctree" in a level script.
    void AttachOctree(const CGfxString& name) override;

    // Loads the level script name, or, when name is the level loaded last, drops the dynamic
    // objects and runs name + "Restart". The engine's first camera is off while it runs.
    virtual void LoadLevel(const CString& name, bool skipPathBuild);
    // Loads name + ".oct" behind the progress display and gives it to the scene.
    virtual void LoadLevelWithProgress(const CGfxString& octreeName);

    CStagePathHolder& GetPathHolder() { return m_pathHolder; }
    const CStagePathHolder& GetPathHolder() const { return m_pathHolder; }
    CSpellTable& GetSpellTable() { return m_spellTable; }
    const CSpellTable& GetSpellTable() const { return m_spellTable; }
    // The table of the last "language", or null.
    CGfxLocalText* GetTextTable() const;

private:
    bool ReadDifficulty(const std::string& word, CGfxTokenStream& stream);
    void ReadAttack(CGfxTokenStream& stream, int indexBase);
    void ReadShield(CGfxTokenStream& stream);
    void ReadLevel(CGfxTokenStream& stream);
    void ReportMissingDifficulties() const;

    CStagePathHolder m_pathHolder;
    CSpellTable m_spellTable;
    // Every "language" builds a table; the first stays the global one, so none is freed before
    // the stage goes.
    std::vector<std::unique_ptr<CGfxLocalText>> m_textTables;
    bool m_difficultySeen[CSpellTable::kDifficultyKinds] = {};
};
