#pragma once

#include <cstdint>
#include <memory>

#include "foundation/gfx_string.h"
#include "platform/classlib/cstring.h"

class CGameInput;
class CGameSettings;
class CNetArchiveSocket;
class CPlayer;

// What a menu screen may ask of the game that shows it: the screen state machine, the profiles,
// the settings with the devices and sound they steer, the network game's start and the outro.
// The game object implements it; a menu sees nothing else of it.
class CMenuHost {
public:
    // Screen numbers of the screen state machine.
    static constexpr int32_t kScreenMain = 0x000;
    static constexpr int32_t kScreenCharacter = 0x001;
    static constexpr int32_t kScreenArena = 0x002;
    static constexpr int32_t kScreenOptions = 0x003;
    static constexpr int32_t kScreenHighscore = 0x004;
    static constexpr int32_t kScreenCredits = 0x005;
    static constexpr int32_t kScreenQuit = 0x006;
    static constexpr int32_t kScreenNewCharacter = 0x007;
    static constexpr int32_t kScreenDeleteList = 0x008;
    static constexpr int32_t kScreenSelectList = 0x009;
    static constexpr int32_t kScreenGraphics = 0x020;
    static constexpr int32_t kScreenSound = 0x021;
    static constexpr int32_t kScreenControls = 0x022;
    static constexpr int32_t kScreenOptionsAgain = 0x024;
    static constexpr int32_t kScreenSpells = 0x028;
    static constexpr int32_t kScreenAttackSpells = 0x029;
    static constexpr int32_t kScreenDefenceSpells = 0x02A;
    static constexpr int32_t kScreenWorld = 0x103;
    static constexpr int32_t kScreenSingleDifficulty = 0x105;
    static constexpr int32_t kScreenGameType = 0x106;
    static constexpr int32_t kScreenNetworkDifficulty = 0x107;
    static constexpr int32_t kScreenDeleteCharacter = 0x108;
    static constexpr int32_t kScreenFirstWorld = 0x200;
    static constexpr int32_t kScreenThirdWorld = 0x202;
    static constexpr int32_t kScreenLastWorld = 0x204;
    static constexpr int32_t kScreenFirstLevel = 0x300;
    static constexpr int32_t kScreenLastLevel = 0x310;
    static constexpr int32_t kScreenInGame = 0x400;
    static constexpr int32_t kScreenResume = 0x401;
    static constexpr int32_t kScreenInGameOptions = 0x402;
    static constexpr int32_t kScreenRestart = 0x403;
    static constexpr int32_t kScreenEndGame = 0x404;
    static constexpr int32_t kScreenLevelEnd = 0x405;
    static constexpr int32_t kScreenNextLevel = 0x406;
    static constexpr int32_t kScreenWaitPlayer = 0x407;
    static constexpr int32_t kScreenServerList = 0x408;
    static constexpr int32_t kScreenHighscoreWorld = 0x500;
    static constexpr int32_t kScreenHighscoreDifficulty = 0x503;
    static constexpr int32_t kScreenFirstHighscoreTable = 0x504;
    static constexpr int32_t kScreenLastHighscoreTable = 0x508;

    // This side's part in a network game.
    enum class NetworkRole { kNone, kHost, kJoined };

    virtual ~CMenuHost() = default;

    // The screen state machine, for the menus built without an owner to pass their commands to.
    virtual void ShowScreen(int32_t id) = 0;

    // The profiles from the head of the list, following each one's next link; the current one is
    // one of them or null.
    virtual CPlayer* GetPlayers() const = 0;
    virtual CPlayer* GetCurrentProfile() const = 0;
    virtual void SetCurrentProfile(CPlayer* profile) = 0;
    // A new profile at the head of the list, made current, with the bindings in force.
    virtual CPlayer* CreatePlayer(const CString& name) = 0;
    // Takes the profile out of the list unless it is the protected one.
    virtual void DeletePlayer(CPlayer* profile) = 0;
    // After DeletePlayer: frees a profile that is out of the list and forgets every pointer to it.
    virtual void ReleaseDeletedPlayer(CPlayer* profile) = 0;

    // The values of the settings file, which the game saves when it ends.
    virtual CGameSettings& GetSettings() = 0;
    // The device the cursor follows.
    virtual CGameInput& GetInput() = 0;
    // The stage's view-distance factor and the scene's view distance for the percent (0 to 100).
    virtual void ApplyViewDistance(float percent) = 0;
    virtual void PlayMenuSound(const char* name) = 0;
    virtual void SetMusicVolume(int percent) = 0;

    virtual NetworkRole GetNetworkRole() const = 0;
    virtual void SetCooperative(bool cooperative) = 0;
    // A connection made by the host's accept or the joining side's connect becomes the game's; a
    // loss reported for an earlier connection is forgotten.
    virtual void TakeConnection(std::unique_ptr<CNetArchiveSocket> connection, bool host) = 0;

    // Starts the outro comic, replacing one started before; its end quits the program.
    virtual void StartComic(const CGfxString& name) = 0;
};
