/*
 * Turns the profile bytes into a doubly linked list and back. Reading gathers each profile
 * reachable from the two stored references, repairs the chain that starts at the head, and frees
 * what lies outside it. Saving passes along a check that reads the new bytes back with the same
 * reader. Head first, then current, is the order that both writers and the reader must share.
 */
#include "game/files/player_list.h"

#include <unordered_set>

#include "foundation/log.h"
#include "game/files/data_file.h"
#include "game/files/player.h"
#include "platform/classlib/archive.h"
#include "platform/classlib/mem_file.h"

namespace {

// Every profile the archive made: each one it returned went into a reference or a link.
std::unordered_set<CPlayer*> AllReadProfiles(CPlayer* head, CPlayer* current) {
    std::unordered_set<CPlayer*> all;
    std::vector<CPlayer*> pending = {head, current};
    while (!pending.empty()) {
        CPlayer* profile = pending.back();
        pending.pop_back();
        // The set also marks what was visited: a profile seen before is not expanded again, so
        // links that run in circles still let the loop end.
        if (profile && all.insert(profile).second) {
            pending.push_back(profile->m_previous);
            pending.push_back(profile->m_next);
        }
    }
    return all;
}

// Follows the next chain from the head until it ends or comes back to a profile already seen,
// ends it there and makes the previous links mirror it. Returns the profiles of the chain.
std::unordered_set<CPlayer*> RelinkChain(CPlayer* head) {
    std::unordered_set<CPlayer*> chain;
    CPlayer* last = nullptr;
    // With A, B, C and C pointing back to B, the second insert of B fails, the loop stops with
    // last at C, and C's link is cut below.
    for (CPlayer* profile = head; profile && chain.insert(profile).second;
         profile = profile->m_next) {
        profile->m_previous = last;
        last = profile;
    }
    // A chain that ended normally has null here, so a link that is still set means the loop
    // stopped at a repeat.
    if (last && last->m_next) {
        LogPrint("players.data: the profile list runs in a circle; it ends at %s.\n",
                 last->m_name.c_str());
        last->m_next = nullptr;
    }
    return chain;
}

}  // namespace

bool ReadPlayerList(const uint8_t* data, size_t size, CPlayer*& head, CPlayer*& current) {
    head = nullptr;
    current = nullptr;
    CMemFile file(data, size);
    CArchive archive(&file, CArchive::load);
    auto* readHead = static_cast<CPlayer*>(archive.ReadObject(&CPlayer::classCPlayer));
    auto* readCurrent = static_cast<CPlayer*>(archive.ReadObject(&CPlayer::classCPlayer));
    if (archive.IsFailed()) {
        // The archive frees what it made.
        return false;
    }
    // Must run before RelinkChain, which overwrites the links through which the stray profiles are
    // found.
    const std::unordered_set<CPlayer*> all = AllReadProfiles(readHead, readCurrent);
    const std::unordered_set<CPlayer*> chain = RelinkChain(readHead);
    for (CPlayer* profile : all) {
        // No profile of the chain points to a stray one any more: its previous link was rewritten
        // and its next link stays inside the chain.
        if (!chain.count(profile)) {
            delete profile;
        }
    }
    head = readHead;
    // A null current is not in the chain either, so it becomes the head; with an empty list both
    // are null.
    current = chain.count(readCurrent) ? readCurrent : readHead;
    return true;
}

bool StorePlayerList(const CPlayer* head, const CPlayer* current, std::vector<uint8_t>& bytes) {
    return StoreArchiveBytes(
        [&](CArchive& archive) {
            archive.WriteObject(head);
            archive.WriteObject(current);
        },
        bytes);
}

bool LoadPlayerList(CPlayer*& head, CPlayer*& current) {
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(kPlayersFileName, bytes)) {
        head = nullptr;
        current = nullptr;
        return false;
    }
    // On failure both references are already null, as the reader clears them first.
    if (!ReadPlayerList(bytes.data(), bytes.size(), head, current)) {
        LogPrint("%s is damaged; starting without profiles.\n", kPlayersFileName);
        return false;
    }
    return true;
}

bool SavePlayerList(const CPlayer* head, const CPlayer* current) {
    // Builds a second, temporary list only to see whether the bytes can be read, then frees it.
    // After a failed read the head is null and there is nothing to delete.
    const auto readable = [](const std::vector<uint8_t>& bytes) {
        CPlayer* readHead = nullptr;
        CPlayer* readCurrent = nullptr;
        const bool read = ReadPlayerList(bytes.data(), bytes.size(), readHead, readCurrent);
        DeletePlayerList(readHead);
        return read;
    };
    return WriteDataFile(
        kPlayersFileName,
        [&](CArchive& archive) {
            archive.WriteObject(head);
            archive.WriteObject(current);
        },
        readable);
}

void DeletePlayerList(CPlayer*& head) {
    while (head) {
        // The link has to be taken before its owner is deleted.
        CPlayer* next = head->m_next;
        delete head;
        head = next;
    }
}
