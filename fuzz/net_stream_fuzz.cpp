// The bytes a peer sends, framed and decoded through the receiver chain with small test messages.
#include <cstddef>
#include <cstdint>

#include "tests/net/net_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nettest::MessageLog::Reset();
    nettest::MessageLog::Get().keepTexts = false;
    CNetSharedObject::ResetIdCounter();
    nettest::CTestEnemy enemy;
    nettest::CTestPowerup powerup;
    nettest::RecordingListener listener;
    auto* socket = new nettest::CaptureSocket(&listener);
    socket->incoming.assign(data, data + size);
    socket->peerClosed = true;
    socket->QueueReceive(new CNetObject);
    socket->Drain();
    socket->DeleteLater();
    return 0;
}
