#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CPlayer;

// "players.data" in the working directory: the head of the profile list, then the current
// profile, both as archive object references. The head's data holds the next profile, and so on
// down the list.
constexpr const char* kPlayersFileName = "players.data";

// Reads a profile list from the bytes of "players.data". Whatever the bytes, the list that comes
// back is sound: its next chain ends, the previous links mirror it, and the current profile is
// one of its profiles (the head when the file names none or another one); profiles outside the
// chain are freed. Damaged or foreign data gives false and no profiles at all.
bool ReadPlayerList(const uint8_t* data, size_t size, CPlayer*& head, CPlayer*& current);
// The bytes of "players.data" for a list; false when they cannot be made.
bool StorePlayerList(const CPlayer* head, const CPlayer* current, std::vector<uint8_t>& bytes);

// The same on the file itself. Saving writes a fresh file renamed over the old one, so a failed
// save keeps the old profiles.
bool LoadPlayerList(CPlayer*& head, CPlayer*& current);
bool SavePlayerList(const CPlayer* head, const CPlayer* current);

// Deletes every profile from head on along the next chain; head becomes null.
void DeletePlayerList(CPlayer*& head);
