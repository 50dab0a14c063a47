#include "game/screens/main_stage.h"

#include <array>

#include "audio/sound_effects.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/combat/shot.h"
#include "game/files/player.h"
#include "game/files/player_list.h"
#include "game/multiplayer/mp_command.h"
#include "game/screens/menu_arena.h"
#include "game/screens/menu_character.h"
#include "game/screens/menu_character_list.h"
#include "game/screens/menu_controls.h"
#include "game/screens/menu_credits.h"
#include "game/screens/menu_delete_character.h"
#include "game/screens/menu_difficulty.h"
#include "game/screens/menu_game_type.h"
#include "game/screens/menu_graphics.h"
#include "game/screens/menu_highscore.h"
#include "game/screens/menu_in_game.h"
#include "game/screens/menu_level.h"
#include "game/screens/menu_level_end.h"
#include "game/screens/menu_main.h"
#include "game/screens/menu_new_character.h"
#include "game/screens/menu_options.h"
#include "game/screens/menu_quit.h"
#include "game/screens/menu_server_list.h"
#include "game/screens/menu_sound.h"
#include "game/screens/menu_spells.h"
#include "game/screens/menu_wait_player.h"
#include "game/screens/menu_world.h"
#include "game/stage/difficulty.h"
#include "gfx/engine/engine.h"
#include "gfx/resources/material.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/scene.h"
#include "platform/sdl/message_loop.h"

namespace {

constexpr const char* kSoundMenuMove = "me01";
constexpr const char* kSoundMenuSelect = "me02";
constexpr const char* kSoundLevelStart = "ing01";
// The first of a level's texts in the configuration names its script.
constexpr int kLevelScriptText = 0;
// The level choices of the worlds by world; the third world has its one level only.
constexpr std::array<int32_t, CMenuLevel::kLevelsPerWorld> kWorldLevels[] = {
    {0x300, 0x301, 0x302, 0x303}, {0x304, 0x305, 0x306, 0x307}, {0x308, 0x308, 0x308, 0x308},
    {0x309, 0x30A, 0x30B, 0x30C}, {0x30D, 0x30E, 0x30F, 0x310},
};
// The last level, after which there is no level to win on to.
constexpr int32_t kLastLevel = 16;

}  // namespace

// The game's object types register from their own files, which only a use links into the
// program; level scripts name them.
extern const CGfxClassDesc* const kGameObjectTypes[] = {
    &CEnemy::s_classDesc, &CPowerup::s_classDesc, &CShot::s_classDesc};

CMainStage::CMainStage(const CGameContext& context, bool quality) : CPlayStage(context, quality) {
    SetStateSender(&SendStateUpdate);
    m_border.reset(new CGfx2DSprite());
    m_border->GetMaterial()->GetTextureStages().AddTexture(kBorder);
    m_border->SetType(CGfx2DSprite::kCentre);
    m_border->SetPos(0.5f, 0.5f);
    m_border->SetSize(1.0f, 1.0f);
    m_border->SetColor(1, 1, 1, 1);
    m_border->SetUV(0, 0, 1, 1);
    AddTo2DList(m_border.get());

    LoadLevel(kMenuScene, false);
    if (CGfxEngine* engine = CGfxEngine::Get(); engine && engine->GetCameras()) {
        engine->GetCameras()->SetActive(true);
    }
    m_screen = new CMenuMain(this);
    SetLevelPhase(LevelPhase::kFlythrough);
    StartFlythrough(1.0f);
    m_levelNumber = 0;
    ReadProfiles();
    ApplyStartSettings();
    Play(kMenuMusic);
}

CMainStage::~CMainStage() {
    CloseScreen();
    m_border.reset();
    SavePlayerList(m_players, m_currentProfile);
    DeletePlayerList(m_players);
    m_currentProfile = nullptr;
    m_levelProfile = nullptr;
    m_comic.reset();
}

void CMainStage::ReadProfiles() {
    // The reader hands back a sound list, or none at all, whatever the file holds.
    LoadPlayerList(m_players, m_currentProfile);
    if (m_currentProfile == nullptr) {
        m_currentProfile = m_players;
    }
    if (m_currentProfile != nullptr) {
        CopyBindingsFrom(*m_currentProfile);
    }
}

void CMainStage::ApplyStartSettings() {
    SetEffectVolume(int(m_effectVolume));
    CMusicPlayer::SetVolume(int(m_musicVolume));
    CStagePathHolder& holder = GetPathHolder();
    holder.viewDistanceFactor = 0.5f + float(m_viewDistance) * 0.01f;
    if (CGfxEngine* engine = CGfxEngine::Get(); engine && engine->GetScene()) {
        engine->GetScene()->GetEnvironment().SetViewDistance(holder.levelViewDistance *
                                                             holder.viewDistanceFactor);
    }
}

void CMainStage::PostQuit() {
    platform::PostQuitMessage(0);
}

void CMainStage::CloseScreen() {
    CScreen* screen = m_screen;
    m_screen = nullptr;
    CScreen::Delete(screen);
}

void CMainStage::OpenScreen(CScreen* screen) {
    CloseScreen();
    m_screen = screen;
}

void CMainStage::ShowMainMenu() {
    OpenScreen(new CMenuMain(this));
    m_border->Show();
    if (!m_paused) {
        Play(kMenuMusic);
    }
}

void CMainStage::HideMenu() {
    CloseScreen();
    m_border->Hide();
}

void CMainStage::StartComic(const CGfxString& name) {
    m_comic = std::make_unique<CComicPlayer>();
    m_comic->Load(name);
}

void CMainStage::OnKeyDown(uint32_t code, uint32_t character) {
    // Escape or Space ends the outro and the program; the quit screen behind the comic must not
    // take the key as well and open the main menu over the last frames.
    if (m_comic && (code == kKeyEscape || code == kKeySpace)) {
        PostQuit();
        if (code == kKeyEscape) {
            PlaySound(kSoundMenuSelect);
        }
        return;
    }
    if (code == kKeyEscape) {
        PlaySound(kSoundMenuSelect);
        if (m_screen) {
            m_screen->Command(-1);
            return;
        }
        if ((IsCountingDown() || IsRunning()) && !m_paused) {
            TogglePause();
            HideHud();
            ShowMainMenu();
            ShowScreen(kScreenInGame);
            return;
        }
        CPlayStage::OnKeyDown(code, character);
        return;
    }
    if (!m_screen) {
        CPlayStage::OnKeyDown(code, character);
        return;
    }
    m_screen->OnKeyDown(code, character);
    if (code == kKeyUp || code == kKeyDown) {
        PlaySound(kSoundMenuMove);
    } else if (code == kKeyEnter) {
        PlaySound(kSoundMenuSelect);
    }
}

void CMainStage::OnKeyUp(uint32_t code, uint32_t character) {
    if (m_screen) {
        m_screen->OnKeyUp(code, character);
        return;
    }
    CPlayStage::OnKeyUp(code, character);
}

void CMainStage::OnFrame() {
    if (m_comic) {
        if (m_comic->RenderFrame()) {
            return;
        }
        PostQuit();
    }
    if (m_connectionLost && m_host && !m_partnerEstablished) {
        ReturnToWaiting();
    }
    CPlayStage::OnFrame();
    WatchUnansweredPeer();
    if (m_screen) {
        m_screen->OnFrame();
    }
    if (m_connectionLost && !IsLevelEnded() && !IsLevelPlaying()) {
        LeaveLostNetworkMenu();
        return;
    }
    if (!IsLevelEnded()) {
        return;
    }
    HideHud();
    m_border->Show();
    if (GetLevelPhase() == LevelPhase::kWaitingForKey) {
        m_statistics.ShowScreen(m_currentProfile, GetScore());
        return;
    }
    SetLevelPhase(LevelPhase::kOver);
    if (m_connectionLost) {
        ReturnToRide();
        ShowScreen(kScreenMain);
        return;
    }
    if (m_pathFinished) {
        m_pathFinished = false;
        if (m_currentProfile) {
            m_currentProfile->CompleteLevel(uint32_t(m_levelNumber));
        }
    }
    ShowScreen(kScreenLevelEnd);
}

void CMainStage::WatchUnansweredPeer() {
    CNetArchiveSocket* connection = PartnerConnection(*this);
    // Setting the timeout restarts its count, so it changes only when the wait begins or ends.
    const uint32_t timeout = IsCountingDown() && !m_partnerEstablished ? kAnswerTimeoutMs : 0;
    if (connection && connection->GetIdleTimeout() != timeout) {
        connection->SetIdleTimeout(timeout);
    }
}

void CMainStage::ReturnToRide() {
    if (IsInLevel()) {
        HideHud();
        NewGame();
        Play(kMenuMusic);
    }
    m_border->Show();
}

void CMainStage::ReturnToWaiting() {
    ReturnToRide();
    ClearLevelEnd();
    CloseConnection();
    ShowScreen(kScreenWaitPlayer);
}

void CMainStage::LeaveLostNetworkMenu() {
    if (m_host && !m_partnerEstablished) {
        ReturnToWaiting();
        return;
    }
    ClearLevelEnd();
    CloseConnection();
    if (auto* list = dynamic_cast<CMenuServerList*>(m_screen)) {
        list->ShowConnectionLost();
        return;
    }
    ReturnToRide();
    ShowScreen(kScreenArena);
}

CPlayer* CMainStage::CreatePlayer(const CString& name) {
    auto* profile = new CPlayer();
    profile->m_name = name;
    profile->m_next = m_players;
    if (m_players) {
        m_players->m_previous = profile;
    }
    m_players = profile;
    m_currentProfile = profile;
    CopyBindingsTo(*profile);
    return profile;
}

void CMainStage::DeletePlayer(CPlayer* profile) {
    if (profile == nullptr || profile->m_name == CPlayer::kProtectedName) {
        return;
    }
    if (profile->m_next) {
        profile->m_next->m_previous = profile->m_previous;
    }
    if (profile->m_previous) {
        profile->m_previous->m_next = profile->m_next;
    } else if (m_players == profile) {
        m_players = profile->m_next;
    }
    profile->m_previous = nullptr;
    profile->m_next = nullptr;
}

void CMainStage::ReleaseDeletedPlayer(CPlayer* profile) {
    for (CPlayer* listed = m_players; listed; listed = listed->m_next) {
        if (listed == profile) {
            return;
        }
    }
    if (m_currentProfile == profile) {
        m_currentProfile = nullptr;
    }
    if (m_levelProfile == profile) {
        m_levelProfile = nullptr;
    }
    delete profile;
}

void CMainStage::OnConnectionLost() {
    CloseChat();
    m_connectionLost = true;
    EndRide();
    m_levelEndTime = 0;
}

void CMainStage::StartLevel(int32_t level) {
    m_levelNumber = level;
    HideMenu();
    CGameClock::Reset();
    m_paused = false;
    BeginLevel();
}

void CMainStage::BeginLevel() {
    ShowHud();
    if (m_host) {
        SendToPartner<CMPLoadLevel>(*this, m_levelNumber, GetCurrentDifficulty(), m_cooperative);
    }
    LevelStart(m_currentProfile, GetSpellTable().GetLevelText(m_levelNumber, kLevelScriptText));
    PlaySound(kSoundLevelStart);
}

void CMainStage::ShowScreen(int32_t id) {
    if (id >= kScreenFirstLevel && id <= kScreenLastLevel) {
        StartLevel(id - kScreenFirstLevel);
        return;
    }
    if (id >= kScreenFirstWorld && id <= kScreenLastWorld) {
        OpenWorld(id);
        return;
    }
    if (id >= kScreenFirstHighscoreTable && id <= kScreenLastHighscoreTable) {
        OpenHighscoreTable(uint32_t(id - kScreenFirstHighscoreTable));
        return;
    }
    switch (id) {
        case kScreenMain:
            if (IsConnected() || m_connectionLost) {
                ClearLevelEnd();
            }
            CloseConnection();
            m_newGame = true;
            OpenScreen(new CMenuMain(this));
            break;
        case kScreenCharacter:
            OpenScreen(new CMenuCharacter(*this));
            break;
        case kScreenOptions:
            OpenScreen(new CMenuOptions(this, kScreenMain));
            break;
        case kScreenHighscore:
            OpenScreen(new CMenuHighscore(this));
            break;
        case kScreenArena:
            OpenScreen(new CMenuArena(this));
            break;
        case kScreenGameType:
            OpenScreen(new CMenuGameType(*this));
            break;
        case kScreenWaitPlayer:
            OpenScreen(new CMenuWaitPlayer(*this));
            break;
        case kScreenServerList:
            OpenScreen(new CMenuServerList(*this));
            break;
        case kScreenCredits:
            OpenScreen(new CMenuCredits(*this));
            break;
        case kScreenQuit:
            OpenScreen(new CMenuQuit(*this));
            break;
        case kScreenNewCharacter:
            OpenScreen(new CMenuNewCharacter(*this));
            break;
        case kScreenDeleteList:
            OpenScreen(new CMenuCharacterList(*this, CMenuCharacterList::kDeleteMode));
            break;
        case kScreenSelectList:
            OpenScreen(new CMenuCharacterList(*this, CMenuCharacterList::kSelectMode));
            break;
        case kScreenGraphics:
            OpenScreen(new CMenuGraphics(*this));
            break;
        case kScreenSound:
            OpenScreen(new CMenuSound(*this));
            break;
        case kScreenControls:
            OpenScreen(new CMenuControls(*this));
            break;
        case kScreenOptionsAgain:
            OpenScreen(new CMenuOptions(this, CMenuOptions::kKeepReturnScreen));
            break;
        case kScreenSpells:
            OpenScreen(new CMenuSpells(*this));
            break;
        case kScreenAttackSpells:
            OpenScreen(new CMenuAttackSpells(*this));
            break;
        case kScreenDefenceSpells:
            OpenScreen(new CMenuDefenceSpells(*this));
            break;
        case kScreenWorld:
            if (m_currentProfile) {
                m_newGame = true;
                OpenScreen(new CMenuWorld(this, m_currentProfile));
            }
            break;
        case kScreenSingleDifficulty:
            OpenScreen(new CMenuDifficulty(this, kScreenWorld, kScreenCharacter));
            break;
        case kScreenNetworkDifficulty:
            OpenScreen(new CMenuDifficulty(this, kScreenWorld, kScreenGameType));
            break;
        case kScreenDeleteCharacter:
            OpenDeleteConfirmation();
            break;
        case kScreenInGame:
            OpenScreen(new CMenuInGame(this));
            break;
        case kScreenResume:
            HideMenu();
            ShowHud();
            TogglePause();
            break;
        case kScreenInGameOptions:
            OpenScreen(new CMenuOptions(this, kScreenInGame));
            break;
        case kScreenRestart:
            SaveLocalHighscore();
            m_newGame = true;
            HideMenu();
            ShowHud();
            BeginLevel();
            break;
        case kScreenEndGame:
            CloseConnection();
            SaveLocalHighscore();
            m_newGame = true;
            NewGame();
            Play(kMenuMusic);
            OpenScreen(new CMenuMain(this));
            break;
        case kScreenLevelEnd:
            OpenScreen(new CMenuLevelEnd(*this, !m_playerLost && m_levelNumber < kLastLevel));
            break;
        case kScreenNextLevel:
            ShowScreen(kScreenFirstLevel + 1 + m_levelNumber);
            break;
        case kScreenHighscoreWorld:
            OpenScreen(new CMenuHighscoreWorld(this));
            break;
        case kScreenHighscoreDifficulty:
            OpenScreen(new CMenuDifficulty(this, kScreenFirstHighscoreTable, kScreenMain));
            break;
        default:
            break;
    }
}

void CMainStage::OpenWorld(int32_t id) {
    const auto& levels = kWorldLevels[id - kScreenFirstWorld];
    if (id == kScreenThirdWorld) {
        ShowScreen(levels[0]);
        return;
    }
    OpenScreen(new CMenuLevel(this, m_currentProfile, levels));
}

void CMainStage::OpenHighscoreTable(uint32_t world) {
    CHighscoreTable* table = CurrentHighscoreTable(world);
    if (table == nullptr) {
        return;
    }
    OpenScreen(new CMenuHighscoreTable(this, *table));
}

CHighscoreTable* CMainStage::CurrentHighscoreTable(uint32_t world) {
    // A difficulty received from the peer may be anything.
    const int16_t difficulty = GetCurrentDifficulty();
    if (difficulty < 0 || uint32_t(difficulty) >= kHighscoreDifficulties ||
        world >= kHighscoreWorlds) {
        return nullptr;
    }
    return &GetHighscoreTables()[HighscoreTableIndex(uint32_t(difficulty), world)];
}

void CMainStage::SaveLocalHighscore() {
    CHighscoreTable* table = CurrentHighscoreTable(0);
    if (m_currentProfile && table) {
        table->Insert(GetScore(), m_currentProfile->m_name);
    }
    // The writer logs a failure and keeps the old file.
    SaveLocalHighscores(GetHighscoreTables());
}

void CMainStage::OpenDeleteConfirmation() {
    const auto* list = dynamic_cast<CMenuCharacterList*>(m_screen);
    CPlayer* chosen = list ? list->GetChosen() : nullptr;
    if (chosen == nullptr) {
        return;
    }
    OpenScreen(new CMenuDeleteCharacter(*this, chosen));
}
