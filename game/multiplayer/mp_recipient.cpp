/*
 * Finds who takes a socket's messages by asking whether its listener also implements the recipient
 * interface; a null listener casts to null.
 */
#include "game/multiplayer/mp_recipient.h"

#include "net/net_socket.h"

CMPRecipient* RecipientOf(const CNetSocket* socket) {
    return socket ? dynamic_cast<CMPRecipient*>(socket->GetListener()) : nullptr;
}
