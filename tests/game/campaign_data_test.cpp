// The assembled data tree as the game reads it: every file and text the code names is there, the
// "config" tables are whole, and every level of the campaign loads with a path to ride and
// enemies and powerups along it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/gfx_file.h"
#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "foundation/script_text.h"
#include "foundation/token_stream.h"
#include "game/combat/combat_host.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/session/player_state.h"
#include "game/stage/difficulty.h"
#include "gfx/level/camera_path.h"
#include "gfx/resources/animation_data.h"
#include "gfx/resources/bitmap_info.h"
#include "gfx/resources/mesh.h"
#include "gfx/resources/resource_manager.h"
#include "gfx/resources/texture.h"
#include "gfx/scene/animation.h"
#include "gfx/scene/geometry.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"
#include "tests/game/combat/quiet_combat_host.h"
#include "tests/gfx/data_tree_fixture.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs on the engine and data tree that DataTreeTest sets up, and takes them apart again so that
// the next test does not see this one's scene, scripts or files.
class CampaignDataTest : public DataTreeTest {
protected:
    void TearDown() override {
        // The scene goes first, with any deletions still pending, then the cached scripts, and the
        // mounted tree last, so that objects are destroyed while the data they came from is still
        // in place.
        m_engine.GetScene()->Reset();
        m_engine.GetScene()->FlushDeletions();
        FreeCachedScripts();
        // The other directory is empty, so mounting it takes the data tree's names out of the
        // global folder.
        MountGlobalFolder(CString(m_elsewhere.Path()));
    }

    // Looks for the record and does not read the contents, so a damaged file still counts as
    // existing.
    static bool Exists(const std::string& name) {
        // The braces matter: with parentheses around CString(name) the line would declare a
        // function.
        CGfxFile file{CString(name)};
        return file.GetRecord() != nullptr;
    }

    TempDir m_elsewhere;
};

// The words of a script at its top level, blocks and the names after words that take one passed
// over, with the scripts it processes.
std::vector<std::string> TopLevelWords(const std::string& name,
                                       std::vector<std::string>& processed) {
    // Names come without their extension, as scripts refer to each other.
    CGfxLoadedFile file((name + ".scriptt").c_str());
    std::vector<std::string> words;
    // A script that cannot be loaded or compiled yields no words and no failure here.
    if (!file.IsLoaded()) {
        return words;
    }
    CScriptText text;
    text.SetText(name.c_str(), reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    const auto stream = text.Compile();
    if (!stream) {
        return words;
    }
    stream->Rewind();
    int depth = 0;
    // After one of these the next text is a name and not a word of the language. They are the
    // level words whose argument is bare text; numbers are passed over without being listed,
    // because only text tokens are looked at.
    const std::set<std::string> takingNames = {"attachoctree", "attachskydome", "weather",
                                               "pathname", "process"};
    std::string previous;
    CGfxToken token;
    while (stream->HasMore()) {
        stream->Next(token);
        if (token.GetType() == CGfxToken::kBlockBegin) {
            ++depth;
        } else if (token.GetType() == CGfxToken::kBlockEnd) {
            --depth;
        } else if (depth == 0 && token.GetType() == CGfxToken::kText) {
            // For "process objs fogcolor", "process" is listed and remembered, "objs" goes to the
            // processed scripts, and "fogcolor" is listed again as a word. Clearing the remembered
            // word keeps a name that happens to be spelled like one of these, such as "weather",
            // from swallowing what follows it.
            if (takingNames.count(previous) != 0) {
                if (previous == "process") {
                    processed.push_back(token.GetString());
                }
                previous.clear();
                continue;
            }
            previous = token.GetString();
            words.push_back(token.GetString());
        }
    }
    return words;
}

// Every "localtext" key of the English script.
std::set<std::string> EnglishKeys() {
    // Reads the script's tokens directly instead of building a table, because the tests need to
    // know whether a key is defined, while a table lookup answers a missing key with the key
    // itself.
    std::set<std::string> keys;
    CGfxLoadedFile file("englishtxt.scriptt");
    if (!file.IsLoaded()) {
        return keys;
    }
    CScriptText text;
    text.SetText("englishtxt", reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    const auto stream = text.Compile();
    if (!stream) {
        return keys;
    }
    stream->Rewind();
    CGfxToken token;
    while (stream->HasMore()) {
        stream->Next(token);
        if (token.GetType() == CGfxToken::kText && token.GetString() == "localtext") {
            stream->Next(token);
            keys.insert(token.GetString());
            // Steps over the translated text, so that a text reading "localtext" is not mistaken
            // for the start of another definition.
            stream->Next(token);
        }
    }
    return keys;
}

// An enemy idles in action 0 and attacks in action 1, whose middle keyframe releases its shot,
// on poses of its mesh's vertices; it poses a mesh of its own, not one its kind shares.
void ExpectAnimated(CEnemy& enemy, std::set<const CGfxMesh*>& meshes) {
    SCOPED_TRACE(enemy.GetScriptName());
    CGfxNode& node = *enemy.GetOwner();
    const auto* animation =
        dynamic_cast<CGfxAnimation*>(node.GetComponent(&CGfxAnimation::s_classDesc));
    const auto* geometry =
        dynamic_cast<CGfxGeometry*>(node.GetComponent(&CGfxGeometry::s_classDesc));
    // Everything below dereferences these. The assertion leaves this helper alone; the caller goes
    // on with its next enemy.
    ASSERT_TRUE(animation && animation->GetAnimationData() && geometry && geometry->GetMesh());
    // The insertion fails when an earlier enemy brought the same mesh. Poses are written into the
    // mesh, so two enemies sharing one would overwrite each other's.
    EXPECT_TRUE(meshes.insert(geometry->GetMesh()).second);
    const CGfxAnimationData& data = *animation->GetAnimationData();
    ASSERT_GT(data.GetFrameCount(), 0u);
    for (uint32_t frame = 0; frame < data.GetFrameCount(); ++frame) {
        ASSERT_NE(data.GetFrame(frame), nullptr) << frame;
        // A pose replaces the mesh's vertices one for one, so the counts have to agree in every
        // frame.
        EXPECT_EQ(data.GetFrame(frame)->GetVertexCount(), geometry->GetMesh()->GetVertexCount());
    }
    for (int32_t index : {0, 1}) {
        const CGfxAnimationAction& action = data.GetAction(index);
        EXPECT_GT(action.count, 0u) << index;
        for (uint32_t key = 0; key < action.count; ++key) {
            // A key runs between two frames, both given as indexes into the data's frame list, so
            // an index equal to the frame count is already out of range. A key of 0 ms would have
            // no length to move through.
            EXPECT_LT(action.frameA[key], data.GetFrameCount()) << index << " " << key;
            EXPECT_LT(action.frameB[key], data.GetFrameCount()) << index << " " << key;
            EXPECT_GT(action.ms[key], 0u) << index << " " << key;
        }
    }
    const CGfxAnimationAction& attack = data.GetAction(1);
    // The frame from which the shot may go, half the key count but at most 3: 4 keys give 2, and
    // 10 keys give 3 instead of 5. Some key must start at that frame or a later one. With start
    // frames 0, 1, 2, 3 the third key does; with 0, 1, 0, 1 none would.
    const uint32_t middle = std::min(attack.count / 2, 3u);
    EXPECT_TRUE(std::any_of(attack.frameA, attack.frameA + attack.count, [&](uint32_t frame) {
        return frame >= middle;
    })) << "the shot waits for the whole attack";
}

TEST_F(CampaignDataTest, TheTreeHoldsEveryFileTheGameNames) {
    const char* files[] = {"config.scriptt", "englishtxt.scriptt", "fx.scriptt", "gui.scriptt",
                           "unreal_font.scriptt", "energy.scriptt", "comicOutro.scriptt",
                           "DemoLevel2.scriptt", "patheditor.scriptt", "music00.mp3",
                           // Menus, play, enemies (attack, hit, death), shots, pickups, the outro.
                           "me01.wav", "me02.wav", "menuenter.wav", "ing01.wav", "ing02.wav",
                           "ing03.wav", "pl01.wav", "pl02.wav", "exp01.wav", "enemyattack_07.wav",
                           "comic01.wav", "sp01.wav", "sp02.wav", "sp03.wav", "sp04.wav",
                           "sp05.wav", "sp06.wav", "sp07.wav", "sp08.wav", "sp09.wav", "sp10.wav",
                           "sp11.wav", "sp12.wav", "sp13.wav", "sp14.wav", "sp15.wav", "sp16.wav",
                           "ki01.wav", "ki02.wav", "ki03.wav", "ki05.wav", "ki06.wav", "ki07.wav",
                           "ki08.wav", "ki09.wav", "ki10.wav", "ki11.wav", "ki12.wav", "ki13.wav",
                           "ki14.wav", "en01.wav", "en02.wav", "en03.wav", "en05.wav", "en06.wav",
                           "en07.wav", "en08.wav", "en09.wav", "en10.wav", "en11.wav", "en12.wav",
                           "en13.wav", "en14.wav", "bo01.wav", "bo02.wav", "bo03.wav", "bo04.wav"};
    for (const char* file : files) {
        EXPECT_TRUE(Exists(file)) << file;
    }
    // Every picture the start-up scripts and the HUD's script describe, and the ones the code
    // names without a script.
    CGfxScript script;
    // These scripts must run before the loop over the pictures, since FindBitmapInfo knows a
    // picture by the description a script has given for it.
    for (const char* name : {"fx", "gui", "energy", "comic_bitmaps", "patheditor"}) {
        script.ProcessScript(name);
    }
    std::vector<std::string> pictures = {
        "default",          "gui_menu_titles", "gui_border",   "gui_loadprogress", "gui_panel",
        "gui_edisp",        "netcursor",       "cursor",       "cursorred",        "mouse_bar0",
        "mouse_bar1",       "ikon_base",       "ikon_snake",   "ikon_fireball",    "ikon_thunder",
        "ikon_ice",         "ikon_dragon",     "ikon_meteor",  "fx_add_ball",      "fx_add_dragon",
        "fx_add_flare_ice", "fx_add_meteor",   "fx_add_snow2", "fx_torch",         "fx_snow",
        "pathsignal",       "comic_outro1",    "comic_outro2"};
    // Adds an inactive and an active icon for each shield, such as ikon_sh_inact_fire and
    // ikon_sh_act_fire.
    for (const char* shield : {"fire", "tusker", "ice", "dragon"}) {
        pictures.push_back(std::string("ikon_sh_inact_") + shield);
        pictures.push_back(std::string("ikon_sh_act_") + shield);
    }
    for (int i = 1; i <= 20; ++i) {
        char name[32];
        // Two digits with a leading zero, gui_energy_01 to gui_energy_20, which fits the 32 bytes
        // with room to spare.
        std::snprintf(name, sizeof name, "gui_energy_%02d", i);
        pictures.push_back(name);
    }
    for (const std::string& picture : pictures) {
        CGfxBitmapInfo* info = CGfxResourceManager::Get()->FindBitmapInfo(picture.c_str());
        ASSERT_NE(info, nullptr) << picture;
        // A picture's script name is not its file name. The file's base is made from the image and
        // the alpha map together, so a picture can be described correctly and still lack its
        // texture.
        const std::string file =
            CGfxTexture::FileBase(info->GetImageFile(), info->GetAlphaMapFile()) + ".dds";
        EXPECT_TRUE(Exists(file)) << picture << ": " << file;
    }
    // The first message is fetched just when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
}

TEST_F(CampaignDataTest, EveryTextKeyTheGameLooksUpIsInTheEnglishScript) {
    // A key that is missing does no visible harm in a lookup, which returns the key as the text,
    // so the player would read "notenoughmanna" on the screen. The spelling has to match exactly,
    // including the capitals in "GO!", the space after "say: " and the one inside "% loaded".
    const std::set<std::string> keys = EnglishKeys();
    const char* looked[] = {
        // menus
        "singleplayer", "multiplayer", "options", "highscore", "credits", "quit", "yes", "no",
        "back", "createnewcharacter", "selectcharacter", "deletecharacter", "startgame",
        "playername", "create", "cancel", "graphic", "sound", "control", "gamma", "viewdistance",
        "hicolor", "truecolor", "texturedetail", "animationdetail", "lowtexturedepth",
        "hightexturedepth", "effectvolume", "musicvolume", "spellbuttons", "controldevice",
        "controldevicemouse", "mouse", "joystick", "attackspells", "defendspells", "attack",
        "defend", "createarena", "joinarena", "waitingforplayer", "newserver", "connecting",
        "connecterror", "connected", "headtohead", "cooperative", "waitingforserver",
        "fearfulforest", "sheltermountains", "castleofmagnolia", "shiwerswamp", "cavernofpalustris",
        "level1", "level2", "level3", "level4", "easy", "normal", "hard", "continuegame",
        "restartlevel", "endgame", "localhighscore", "viewonlinescores", "posthighscores",
        // spells, play, statistics
        "snakebite", "fireball", "thunderbolt", "iceprick", "dragonbreath", "meteorshower",
        "fireshield", "tuskerskin", "iceshield", "dragonshield", "notenoughmanna",
        "cantactivatethisspell", "lives", "getready", "GO!", "gameover", "welldone",
        "connectionlost", "hint0", "say: ", "% loaded", "statisticsof", "points", "enemieskilled",
        "itemscollected", "goodshots", "absolvedstage", "pressanykey",
        // key names
        "backspace", "tab", "enter", "shift", "ctrl", "alt", "space", "pgup", "pgdn", "end", "home",
        "left", "up", "right", "down", "ins", "del", "leftshift", "rightshift", "leftctrl",
        "rightctrl", "leftalt", "rightalt", "leftmousebutton", "rightmousebutton",
        "middlemousebutton", "joybutton"};
    for (const char* key : looked) {
        EXPECT_EQ(keys.count(key), 1u) << key;
    }
}

TEST_F(CampaignDataTest, TheConfigFillsEveryTableAndHardIsHarder) {
    // Constructing the stage is enough to fill its spell and text tables; no level is loaded here.
    CStage stage;
    const CSpellTable& table = stage.GetSpellTable();
    // Fixed first because the loops below take their bounds from the table: with a count of 0 they
    // would pass without checking anything.
    ASSERT_EQ(table.GetAttackCount(), 12);
    for (int spell = 0; spell < table.GetAttackCount(); ++spell) {
        EXPECT_GT(table.GetDamage(spell), 0) << spell;
        EXPECT_GT(table.GetSpeed(spell), 0) << spell;
        // Effects share the range of the attack spells' own numbers, 0 to 11.
        EXPECT_GE(table.GetEffect(spell), 0) << spell;
        EXPECT_LE(table.GetEffect(spell), 11) << spell;
    }
    // Spell 0 and the spells from 7 on are left out. Those from 7 to 11 are the ones the enemies
    // of the campaign cast, as the last test shows.
    for (int spell = 1; spell <= 6; ++spell) {
        EXPECT_GT(table.GetCost(spell), 0) << "an attack spell costs mana: " << spell;
    }
    for (int shield = 0; shield < table.GetShieldCount(); ++shield) {
        EXPECT_GT(table.GetShieldCost(shield), 0) << shield;
        EXPECT_GT(table.GetShieldSeconds(shield), 0) << shield;
        // The factors lie strictly between 0 and 1, so neither a shield that changes nothing nor
        // one that cancels everything passes.
        EXPECT_GT(table.GetShieldHitFactor(shield), 0) << shield;
        EXPECT_LT(table.GetShieldHitFactor(shield), 1) << shield;
        EXPECT_GT(table.GetShieldSpellFactor(shield), 0) << shield;
        EXPECT_LT(table.GetShieldSpellFactor(shield), 1) << shield;
    }
    // Harder means faster enemy shots, weaker spells, more damage taken, a faster ride, faster
    // enemies, shorter pauses between their attacks.
    const struct {
        CSpellTable::Difficulty kind;
        bool grows;
    } factors[] = {{CSpellTable::kEnemyShootSpeed, true}, {CSpellTable::kAttack, false},
                   {CSpellTable::kDefendBySpell, true},   {CSpellTable::kDefendByHit, true},
                   {CSpellTable::kPathSpeed, true},       {CSpellTable::kEnemySpeed, true},
                   {CSpellTable::kEnemyShootTime, false}};
    // The three columns are easy, normal and hard, in that order. The comparisons are strict, so
    // two difficulties with equal values fail: 1, 1.2, 1.2 does not count as growing.
    for (const auto& factor : factors) {
        const float easy = table.GetDifficulty(factor.kind, 0);
        const float normal = table.GetDifficulty(factor.kind, 1);
        const float hard = table.GetDifficulty(factor.kind, 2);
        EXPECT_GT(easy, 0) << factor.kind;
        EXPECT_TRUE(factor.grows ? easy < normal && normal < hard : easy > normal && normal > hard)
            << factor.kind;
    }
    ASSERT_EQ(table.GetLevelCount(), 17);
    for (int level = 0; level < 17; ++level) {
        for (int text = 0; text < 3; ++text) {
            EXPECT_FALSE(table.GetLevelText(level, text).empty()) << level << " " << text;
        }
        // The first of a level's three texts doubles as the name of its script.
        EXPECT_TRUE(Exists(std::string(table.GetLevelText(level, 0)) + ".scriptt")) << level;
    }
    ASSERT_NE(stage.GetTextTable(), nullptr);
    EXPECT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
}

// Loads every level as the game does, then restarts it, and follows its path: the octree, the
// path and the objects are there, every enemy stands within sight of the ride and is animated,
// and across the campaign every path mode, enemy spell, reward, animation and given spell appears.
TEST_F(CampaignDataTest, EveryLevelLoadsAndTheCampaignUsesEveryKindOfObject) {
    // Set before anything is loaded, so the results do not depend on a difficulty left over from
    // another test.
    SetCurrentDifficulty(1);
    CGfxScript startUp;
    // Run once before the first level, as the levels and their objects use what these scripts
    // define.
    for (const char* name : {"fx", "gui", "unreal_font"}) {
        startUp.ProcessScript(name);
    }
    // The order of these three matters on the way out: the scene gives up the host first, then the
    // host goes, and the player it refers to goes last.
    CPlayerState player;
    QuietCombatHost host(player);
    const ScopedSceneHost hosting(*m_engine.GetScene(), host);
    CSpellTable& table = player.GetSpellTable();
    ASSERT_EQ(table.GetLevelCount(), 17);
    // A word outside this list at a level's top level is most likely a misspelling, which the
    // check below turns into a failure that names it.
    const std::set<std::string> levelWords = {
        "bitmap",   "attachoctree", "attachskydome", "fogcolor",  "ambient",
        "viewdist", "weather",      "pathname",      "pathspeed", "process"};
    // Collected over the whole campaign and compared after the loop, since a single level need not
    // use every kind.
    std::set<int> modes, spells, animations, givenSpells;
    std::set<std::string> labels;
    std::set<float> fogs;
    // The demo level is not taken from the level table, so it is put in front of the 17, making 18
    // loads to check.
    std::vector<std::string> levels = {"DemoLevel2"};
    for (int level = 0; level < 17; ++level) {
        levels.push_back(std::string(table.GetLevelText(level, 0)));
    }
    for (const std::string& name : levels) {
        SCOPED_TRACE(name);
        std::vector<std::string> processed;
        // The call is evaluated once, before the first pass, so the list of processed scripts is
        // complete by the time the next loop reads it.
        for (const std::string& word : TopLevelWords(name, processed)) {
            EXPECT_EQ(levelWords.count(word), 1u) << word;
        }
        for (const std::string& objects : processed) {
            std::vector<std::string> nested;
            for (const std::string& word : TopLevelWords(objects, nested)) {
                // Scripts a level processes place objects and nothing else; settings such as fog
                // belong in the level's own script.
                EXPECT_EQ(word, "object");
            }
        }
        player.LoadLevel(name.c_str(), false);
        EXPECT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
        // Emptied so that a message is blamed on the level that caused it.
        CapturedMessages::Clear();
        CGfxScene& scene = *m_engine.GetScene();
        ASSERT_NE(scene.GetOctree(), nullptr);
        CGfxCameraPath& path = *player.GetPathHolder().GetPath();
        const float end = path.GetEndTime();
        EXPECT_GT(end, name == "DemoLevel2" ? 1000.0f : 2500.0f);
        // Only the red part is kept, so two fogs that differ just in green or blue count as one in
        // the final check.
        fogs.insert(scene.GetEnvironment().GetFogColor().r);
        std::vector<CGfxVector> ride;
        // Samples the ride every 40 time units, end excluded: a path ending at 2600 gives 65
        // points, from 0 to 2560. The direction vectors are required by the call and not used.
        for (float t = 0; t < end; t += 40) {
            CGfxVector p, d, u, r;
            ASSERT_TRUE(path.GetPosition(t, 0, 0, p, d, u, r));
            ride.push_back(p);
        }
        // A fifth is held back from the view distance, so an enemy does not sit right at the edge
        // of visibility: a view distance of 300 allows 240.
        const float sight = 0.8f * scene.GetEnvironment().GetViewDistance();
        const auto enemies = Find<CEnemy>();
        const auto powerups = Find<CPowerup>();
        // The demo level has a ride but no enemies, so the object checks and the restart are
        // skipped for it.
        if (name == "DemoLevel2") {
            EXPECT_TRUE(enemies.empty());
            continue;
        }
        EXPECT_GE(enemies.size(), 10u);
        EXPECT_GE(powerups.size(), 5u);
        // Starts empty for each level, because a mesh has to be unique among the enemies of one
        // level, and an address may be used again once an earlier level is gone.
        std::set<const CGfxMesh*> meshes;
        for (CEnemy* enemy : enemies) {
            ExpectAnimated(*enemy, meshes);
            CGfxVector at;
            // An enemy's position is held by the transformation in its owner's first slot.
            auto* place = dynamic_cast<CGfxTransformOnly*>(enemy->GetOwner()->GetSlot(0));
            ASSERT_NE(place, nullptr);
            place->GetPosition(at);
            float nearest = 1e9f;
            for (const CGfxVector& p : ride) {
                // The distance to the sampled points can be larger than the distance to the path
                // itself but not smaller, so an enemy that passes is really near enough.
                nearest = std::min(nearest, float((at - p).Length()));
            }
            EXPECT_LT(nearest, sight) << enemy->GetScriptName();
            modes.insert(enemy->GetPathMode());
            spells.insert(enemy->GetSpell());
        }
        for (CPowerup* powerup : powerups) {
            animations.insert(powerup->GetAnimation());
            givenSpells.insert(powerup->GetSpell());
            labels.insert(std::string(powerup->GetLabel()));
        }
        // A restart brings the same objects back over the same land.
        player.LoadLevel(name.c_str(), false);
        // After the reload the earlier lists may point to objects that are gone, so just their
        // sizes are used.
        EXPECT_EQ(Find<CEnemy>().size(), enemies.size());
        EXPECT_EQ(Find<CPowerup>().size(), powerups.size());
        // Read through the reference taken before the restart, so the path holder has to keep the
        // same path object across a reload.
        EXPECT_EQ(path.GetEndTime(), end);
    }
    // Comparing whole sets catches both a kind that no level uses and a value outside the range.
    EXPECT_EQ(modes, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(spells, (std::set<int>{7, 8, 9, 10, 11}));
    EXPECT_EQ(animations, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(givenSpells.size(), 11u) << "no spell and the ten spells";
    // The labels cover plain amounts, an extra life, an attack spell and a shield, each found on
    // at least one powerup.
    for (const char* label : {"100", "30", "40", "+1 life", "Fireball", "Dragon shield"}) {
        EXPECT_EQ(labels.count(label), 1u) << label;
    }
    EXPECT_GE(fogs.size(), 12u) << "levels differ in their fog";
}

}  // namespace
