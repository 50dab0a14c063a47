// Reads random bytes as "players.data": the list must come back sound, and what it writes must
// read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "game/files/player.h"
#include "game/files/player_list.h"

namespace {

// Walks the m_next links and aborts on a node met twice, which also keeps a looped list from
// running forever. Each m_previous must name the node just left, so the head's must be null.
void CheckSound(const CPlayer* head, const CPlayer* current) {
    std::unordered_set<const CPlayer*> seen;
    const CPlayer* previous = nullptr;
    for (const CPlayer* profile = head; profile; profile = profile->m_next) {
        if (!seen.insert(profile).second || profile->m_previous != previous) {
            std::abort();
        }
        previous = profile;
    }
    // An empty list must have no current player, and a filled one must have a current player that
    // the walk met.
    if ((current == nullptr) != (head == nullptr) || (current && !seen.count(current))) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CPlayer* head = nullptr;
    CPlayer* current = nullptr;
    if (!ReadPlayerList(data, size, head, current)) {
        if (head || current) {
            std::abort();
        }
        return 0;
    }
    CheckSound(head, current);
    std::vector<uint8_t> written;
    std::vector<uint8_t> again;
    CPlayer* readHead = nullptr;
    CPlayer* readCurrent = nullptr;
    // The second output is compared with the first, not with the input. Each step needs the result
    // of the one before it, and the || chain stops at the first failure.
    if (!StorePlayerList(head, current, written) ||
        !ReadPlayerList(written.data(), written.size(), readHead, readCurrent) ||
        !StorePlayerList(readHead, readCurrent, again) || again != written) {
        std::abort();
    }
    DeletePlayerList(readHead);
    DeletePlayerList(head);
    return 0;
}
