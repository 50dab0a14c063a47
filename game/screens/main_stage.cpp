/*
 * Ties the menus, profiles, network game and outro comic to the play class, with at most one
 * screen open at a time. Keys go to the open screen, or to CPlayStage when there is none, while
 * Escape gets its own handling first. OnFrame gives the frame to a running comic; otherwise it
 * runs the play class, then the screen, and then picks the next screen from the level and
 * connection state. ShowScreen carries out a table row's steps before that row acts or makes its
 * screen. A lost connection is only recorded in m_connectionLost, and OnFrame acts on it.
 */
#include "game/screens/main_stage.h"

#include "audio/sound_effects.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/combat/shot.h"
#include "game/files/player.h"
#include "game/files/player_list.h"
#include "game/multiplayer/mp_command.h"
#include "game/screens/menu_main.h"
#include "game/screens/menu_server_list.h"
#include "game/screens/screen_table.h"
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
    if (CGfxCamera* camera = GetContext().engine.GetCameras()) {
        camera->SetActive(true);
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
    // The list is saved before it is deleted, and the two pointers into it are cleared because the
    // base class is destroyed afterwards.
    SavePlayerList(m_players, m_currentProfile);
    DeletePlayerList(m_players);
    m_currentProfile = nullptr;
    m_levelProfile = nullptr;
    m_comic.reset();
}

void CMainStage::ReadProfiles() {
    // The reader hands back a sound list, or none at all, whatever the file holds.
    LoadPlayerList(m_players, m_currentProfile);
    // Without a stored choice the first profile is used. An empty list leaves it null, and screens
    // marked kNeedsProfile then do not open.
    if (m_currentProfile == nullptr) {
        m_currentProfile = m_players;
    }
    if (m_currentProfile != nullptr) {
        GetSettings().CopyBindingsFrom(*m_currentProfile);
    }
}

void CMainStage::ApplyStartSettings() {
    SetEffectVolume(int(GetSettings().m_effectVolume));
    CMusicPlayer::SetVolume(int(GetSettings().m_musicVolume));
    ApplyViewDistance(float(GetSettings().m_viewDistance));
}

void CMainStage::ApplyViewDistance(float percent) {
    CStagePathHolder& holder = GetPathHolder();
    // Maps the percentage to a factor from 0.5 at 0 through 1.0 at 50 to 1.5 at 100, applied to
    // the level's own distance.
    holder.viewDistanceFactor = percent * 0.01f + 0.5f;
    if (CGfxScene* scene = GetContext().engine.GetScene()) {
        scene->GetEnvironment().SetViewDistance(holder.levelViewDistance *
                                                holder.viewDistanceFactor);
    }
}

void CMainStage::PostQuit() {
    platform::PostQuitMessage(0);
}

// m_screen is cleared before the deletion, so nothing that runs during it can reach the dying
// screen through m_screen.
void CMainStage::CloseScreen() {
    CScreen* screen = m_screen;
    m_screen = nullptr;
    CScreen::Delete(screen);
}

// Takes ownership of the screen. The caller has already built it, so the old and the new one exist
// together for a moment.
void CMainStage::OpenScreen(CScreen* screen) {
    CloseScreen();
    m_screen = screen;
}

void CMainStage::ShowMainMenu() {
    OpenScreen(new CMenuMain(this));
    m_border->Show();
    // A paused level does not get the menu music.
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
            // The command may replace or delete the screen, so nothing touches m_screen after it.
            m_screen->Command(-1);
            return;
        }
        if ((IsCountingDown() || IsRunning()) && !m_paused) {
            // The pause comes first because ShowMainMenu looks at m_paused before it starts the
            // menu music. The in-game screen then takes the main menu's place.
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
    // The sounds below depend on the key alone, so they still play when the screen has closed
    // itself on it.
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
    // A host whose partner never got established goes back to waiting before the play class runs
    // its frame.
    if (m_connectionLost && m_host && !m_partnerEstablished) {
        ReturnToWaiting();
    }
    CPlayStage::OnFrame();
    WatchUnansweredPeer();
    if (m_screen) {
        m_screen->OnFrame();
    }
    // Covers a loss outside a level, in the menus; a loss during a level is handled further down,
    // once the level has ended.
    if (m_connectionLost && !IsLevelEnded() && !IsLevelPlaying()) {
        LeaveLostNetworkMenu();
        return;
    }
    if (!IsLevelEnded()) {
        return;
    }
    HideHud();
    m_border->Show();
    // The statistics are shown again each frame until the phase moves on from kWaitingForKey.
    if (GetLevelPhase() == LevelPhase::kWaitingForKey) {
        m_statistics.ShowScreen(m_currentProfile, GetScore());
        return;
    }
    SetLevelPhase(LevelPhase::kOver);
    // Tested before m_pathFinished, so a level that ended with a lost connection is not credited
    // to the profile here.
    if (m_connectionLost) {
        ReturnToRide();
        ShowScreen(kScreenMain);
        return;
    }
    if (m_pathFinished) {
        // Cleared at once, so one finished path completes one level.
        m_pathFinished = false;
        if (m_currentProfile) {
            m_currentProfile->CompleteLevel(uint32_t(m_levelNumber));
        }
    }
    ShowScreen(kScreenLevelEnd);
}

// The idle limit holds only while the countdown runs and the partner is not yet established; at
// other times it is set to 0.
void CMainStage::WatchUnansweredPeer() {
    CNetArchiveSocket* connection = PartnerConnection(*this);
    // Setting the timeout restarts its count, so it changes only when the wait begins or ends.
    const uint32_t timeout = IsCountingDown() && !m_partnerEstablished ? kAnswerTimeoutMs : 0;
    if (connection && connection->GetIdleTimeout() != timeout) {
        connection->SetIdleTimeout(timeout);
    }
}

// Safe to call from the menus as well: outside a level only the border is shown, and ride and
// music go on untouched.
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
    // The host keeps its game open and waits for another partner; the others go on to the server
    // list or the arena screen.
    if (m_host && !m_partnerEstablished) {
        ReturnToWaiting();
        return;
    }
    ClearLevelEnd();
    CloseConnection();
    // An open server list reports the loss itself and stays open.
    if (auto* list = dynamic_cast<CMenuServerList*>(m_screen)) {
        list->ShowConnectionLost();
        return;
    }
    ReturnToRide();
    ShowScreen(kScreenArena);
}

// Puts the new profile at the head of the list, which owns it, makes it current and gives it the
// key bindings now in the settings.
CPlayer* CMainStage::CreatePlayer(const CString& name) {
    auto* profile = new CPlayer();
    profile->m_name = name;
    profile->m_next = m_players;
    if (m_players) {
        m_players->m_previous = profile;
    }
    m_players = profile;
    m_currentProfile = profile;
    GetSettings().CopyBindingsTo(*profile);
    return profile;
}

// Only unlinks the profile; m_currentProfile may still point to it. ReleaseDeletedPlayer has to
// follow to clear such pointers and free the memory.
void CMainStage::DeletePlayer(CPlayer* profile) {
    if (profile == nullptr || profile->m_name == CPlayer::kProtectedName) {
        return;
    }
    if (profile->m_next) {
        profile->m_next->m_previous = profile->m_previous;
    }
    if (profile->m_previous) {
        // Without a previous entry the profile is either the head, and the list moves on to the
        // next one, or not linked at all, and the list stays as it is.
        profile->m_previous->m_next = profile->m_next;
    } else if (m_players == profile) {
        m_players = profile->m_next;
    }
    profile->m_previous = nullptr;
    profile->m_next = nullptr;
}

// A profile still in the list, such as the protected one that DeletePlayer refuses, is kept.
// Otherwise the caller's pointer is dead after this call.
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

// m_host counts only while a connection exists, since it keeps its value after a loss.
CMainStage::NetworkRole CMainStage::GetNetworkRole() const {
    if (!IsConnected()) {
        return NetworkRole::kNone;
    }
    return m_host ? NetworkRole::kHost : NetworkRole::kJoined;
}

void CMainStage::TakeConnection(std::unique_ptr<CNetArchiveSocket> connection, bool host) {
    // A loss reported for an earlier connection would close this one at the level start.
    m_connectionLost = false;
    SetConnection(std::move(connection));
    m_host = host;
}

// Leaves the connection and the screens alone; OnFrame closes and replaces them.
void CMainStage::OnConnectionLost() {
    CloseChat();
    m_connectionLost = true;
    EndRide();
    m_levelEndTime = 0;
}

// HideMenu deletes the open screen, so a screen that starts a level must not use its own members
// afterwards.
void CMainStage::StartLevel(int32_t level) {
    m_levelNumber = level;
    HideMenu();
    // The clock restarts before BeginLevel, so the level's times are taken from the new count.
    CGameClock::Reset();
    m_paused = false;
    BeginLevel();
}

void CMainStage::BeginLevel() {
    ShowHud();
    if (m_host) {
        // The host announces the level before it starts loading its own.
        SendToPartner<CMPLoadLevel>(*this, m_levelNumber, GetCurrentDifficulty(), m_cooperative);
    }
    LevelStart(m_currentProfile, GetSpellTable().GetLevelText(m_levelNumber, kLevelScriptText));
    PlaySound(kSoundLevelStart);
}

void CMainStage::ShowScreen(int32_t id) {
    const CScreenRow* row = FindScreenRow(id);
    if (row == nullptr || !TakeScreenSteps(row->steps)) {
        return;
    }
    if (row->act) {
        row->act(*this, id);
        return;
    }
    // A row may make no screen, and then the open one stays.
    if (CScreen* screen = row->make(*this, *row, id)) {
        OpenScreen(screen);
    }
}

// The profile test comes first, so a refused screen has changed nothing. The order of the rest
// matters too: the connection is tested before it is closed, and the score is recorded before
// NewGame runs.
bool CMainStage::TakeScreenSteps(uint32_t steps) {
    if ((steps & CScreenRow::kNeedsProfile) && m_currentProfile == nullptr) {
        return false;
    }
    if ((steps & CScreenRow::kForgetNetworkEnd) && (IsConnected() || m_connectionLost)) {
        ClearLevelEnd();
    }
    if (steps & CScreenRow::kCloseConnection) {
        CloseConnection();
    }
    if (steps & CScreenRow::kRecordGame) {
        SaveLocalHighscore();
    }
    if (steps & CScreenRow::kNewGame) {
        m_newGame = true;
    }
    if (steps & CScreenRow::kMenuRide) {
        NewGame();
        Play(kMenuMusic);
    }
    return true;
}

CHighscoreTable* CMainStage::CurrentHighscoreTable(uint32_t world) {
    // A difficulty received from the peer may be anything.
    const int16_t difficulty = GetCurrentDifficulty();
    // Both indices are checked before they are combined; callers must expect null.
    if (difficulty < 0 || uint32_t(difficulty) >= kHighscoreDifficulties ||
        world >= kHighscoreWorlds) {
        return nullptr;
    }
    return &GetHighscoreTables()[HighscoreTableIndex(uint32_t(difficulty), world)];
}

// Files the score under world 0. Without a profile or a table nothing is inserted, but the tables
// are still written.
void CMainStage::SaveLocalHighscore() {
    CHighscoreTable* table = CurrentHighscoreTable(0);
    if (m_currentProfile && table) {
        table->Insert(GetScore(), m_currentProfile->m_name);
    }
    // The writer logs a failure and keeps the old file.
    SaveLocalHighscores(GetHighscoreTables());
}
