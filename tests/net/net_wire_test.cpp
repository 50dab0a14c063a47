/*
 * Pins the byte layout of the net messages and the behaviour of the sockets at their limits. The
 * fixture sends a message through one capture socket and feeds the bytes to a second, so a test
 * can check the frame, the texts in MessageLog and the closes in the listeners. Class and object
 * indexes build up per connection in order of first use, so the order of sends decides the
 * expected bytes. Other tests drive bare packets, reference counts and socket lifetime without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "data/generators/net_stream.h"
#include "tests/net/net_test_support.h"

using namespace nettest;
using datagen::NetBodyByIndex;
using datagen::NetBodyByName;
using datagen::NetRefById;
using datagen::NetRefByIndex;
using datagen::NetRefNone;
using datagen::NetString;

namespace {

using Strings = std::vector<std::string>;

// Two connected ends without the operating system: what one sends, the test hands to the other.
class WireTest : public testing::Test {
protected:
    // Also called by hand to start over within a test, so it has to renew everything: the log, the
    // id counter, both listeners and both sockets.
    void SetUp() override {
        MessageLog::Reset();
        CNetSharedObject::ResetIdCounter();
        senderListener = RecordingListener();
        receiverListener = RecordingListener();
        sender = std::make_unique<CaptureSocket>(&senderListener);
        receiver = std::make_unique<CaptureSocket>(&receiverListener);
        // Only the receiving end is armed; from then on each arriving message queues its
        // successor.
        receiver->QueueReceive(new CNetObject);
    }

    // Sends the message and returns the bytes that went out.
    Bytes Send(CNetObject* message) {
        // The socket takes over the message, and CaptureSocket accepts the whole frame during this
        // call, so the bytes can be taken right away.
        sender->QueueSend(message);
        return sender->TakeSent();
    }
    void Deliver(const Bytes& bytes) { receiver->Feed(bytes); }
    void SendAndDeliver(CNetObject* message) { Deliver(Send(message)); }

    // The listeners are declared before the sockets so that they are destroyed after them; the
    // sockets hold raw pointers to them.
    RecordingListener senderListener;
    RecordingListener receiverListener;
    std::unique_ptr<CaptureSocket> sender;
    std::unique_ptr<CaptureSocket> receiver;
};

}  // namespace

// The length 0x15 does not count itself: 4 bytes of tag, 1 of name length, 12 of name and 4 of
// value make 21.
TEST_F(WireTest, GoldenClassTags) {
    // The first message of a class goes by name, with the 21-byte body of the worked example.
    EXPECT_EQ(
        Send(new CMPTestSpell(3)),
        Concat({{0x15, 0, 0, 0, 0x01, 0, 0, 0, 0x0C}, Text("CMPTestSpell"), {0x03, 0, 0, 0}}));
    Send(new CTestText("a"));
    Send(new CTestRemoveEnemy());
    // Once sent, a class goes by its index: here the first class, index 0.
    EXPECT_EQ(Send(new CMPTestSpell(3)), Frame(NetBodyByIndex(0, U32(3))));
    // The body is 12 bytes: tag 0 for a class by index, then index 2 because this was the third
    // class sent, then 2 again, this time the mark for a reference to none.
    EXPECT_EQ(Send(new CTestRemoveEnemy()),
              (Bytes{0x0C, 0, 0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0, 0x02, 0, 0, 0}));
    EXPECT_EQ(sender->GetSentClassCount(), 3);
}

// The enemy with id 1 is sent first and so takes index 0, while the one with id 0 takes index 1.
// With the numbers crossed, a mix-up of id and index changes the bytes.
TEST_F(WireTest, GoldenObjectReferences) {
    CTestEnemy first;
    CTestEnemy second;
    ASSERT_EQ(second.GetId(), 1u);
    EXPECT_EQ(Send(new CTestRemoveEnemy(&second)),
              Frame(NetBodyByName("CTestRemoveEnemy", NetRefById(1))));
    EXPECT_EQ(Send(new CTestRemoveEnemy(&second)), Frame(NetBodyByIndex(0, NetRefByIndex(0))));
    EXPECT_EQ(Send(new CTestRemoveEnemy(&first)), Frame(NetBodyByIndex(0, NetRefById(0))));
    EXPECT_EQ(Send(new CTestRemoveEnemy(&first)), Frame(NetBodyByIndex(0, NetRefByIndex(1))));
    EXPECT_EQ(Send(new CTestRemoveEnemy(nullptr)), Frame(NetBodyByIndex(0, NetRefNone())));
}

TEST_F(WireTest, MessagesRoundTripAndArmTheNextReceiver) {
    CTestEnemy enemy;
    SendAndDeliver(new CMPTestSpell(3));
    SendAndDeliver(new CMPTestSpell(-7));
    SendAndDeliver(new CTestText("hello"));
    SendAndDeliver(new CTestRemoveEnemy(&enemy));
    SendAndDeliver(new CTestRemoveEnemy(&enemy));
    SendAndDeliver(new CTestRemoveEnemy(nullptr));
    EXPECT_EQ(MessageLog::Get().received,
              (Strings{"spell 3", "spell -7", "text hello", "enemy 0", "enemy 0", "enemy none"}));
    EXPECT_EQ(receiver->GetReceivedClassCount(), 3);
    // Three references arrive but one entry is made: the second goes by index and the null one
    // takes none.
    EXPECT_EQ(receiver->GetReceivedObjectCount(), 1);
    EXPECT_TRUE(receiverListener.closes.empty());
}

TEST_F(WireTest, TheClassTableStopsAt256AndLaterClassesGoByName) {
    // The last two arguments are the sizes of the object and class tables. Two classes are enough
    // to fill the table, so the limit can be tested without hundreds of classes.
    auto full = std::make_unique<CaptureSocket>(nullptr, 4096, 2);
    auto fullReceiver = std::make_unique<CaptureSocket>(&receiverListener, 4096, 2);
    fullReceiver->QueueReceive(new CNetObject);
    const auto send = [&](CNetObject* message) {
        full->QueueSend(message);
        Bytes bytes = full->TakeSent();
        fullReceiver->Feed(bytes);
        return bytes;
    };
    send(new CMPTestSpell(1));
    send(new CTestText("x"));
    // The third class finds the table full: by name every time, on both sides.
    EXPECT_EQ(send(new CTestRemoveEnemy()), Frame(NetBodyByName("CTestRemoveEnemy", NetRefNone())));
    EXPECT_EQ(send(new CTestRemoveEnemy()), Frame(NetBodyByName("CTestRemoveEnemy", NetRefNone())));
    // A full table still serves the classes it holds: the text class came second and keeps index
    // 1.
    EXPECT_EQ(send(new CTestText("y")), Frame(NetBodyByIndex(1, NetString("y"))));
    EXPECT_EQ(full->GetSentClassCount(), 2);
    EXPECT_EQ(fullReceiver->GetReceivedClassCount(), 2);
    EXPECT_EQ(MessageLog::Get().received,
              (Strings{"spell 1", "text x", "enemy none", "enemy none", "text y"}));
    EXPECT_TRUE(receiverListener.closes.empty());
}

// Each bad frame is followed by a good one. If the connection outlived the bad frame, "spell 9"
// would show up in the log, which has to stay empty.
TEST_F(WireTest, ClassTagsThatFailTheDecoding) {
    struct Case {
        const char* name;
        Bytes stream;
    };
    // The truncated rows promise more than they carry: the name announces 12 characters and brings
    // 3, the spell needs 4 bytes and has 2, and the reference announces an id that does not
    // follow. The empty body lacks even the tag.
    const Case cases[] = {
        {"an index never sent", Frame(NetBodyByIndex(0, U32(3)))},
        {"the receiver class itself", Frame(NetBodyByName("CNetObject", {}))},
        {"a class that is no message", Frame(NetBodyByName("CPlayer", {}))},
        {"a packet class", Frame(NetBodyByName("CNetArchivePacket", {}))},
        {"an unknown name", Frame(NetBodyByName("CMPNothing", {}))},
        {"a name in another case", Frame(NetBodyByName("cmptestspell", U32(1)))},
        {"an empty body", Frame({})},
        {"a truncated tag", Frame({0x01, 0x00})},
        {"a truncated name", Frame({0x01, 0, 0, 0, 0x0C, 'C', 'M', 'P'})},
        {"missing fields", Frame(NetBodyByName("CMPTestSpell", {0x03, 0x00}))},
        {"a reference index never received",
         Frame(NetBodyByName("CTestRemoveEnemy", NetRefByIndex(0)))},
        {"a truncated reference", Frame(NetBodyByName("CTestRemoveEnemy", U32(1)))},
        {"a double wide-string marker",
         Frame(NetBodyByName("CTestText", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once per test, not per row, so each row asks for new sockets
        // and an empty log itself.
        SetUp();
        Deliver(Concat({c.stream, Frame(NetBodyByName("CMPTestSpell", U32(9)))}));
        EXPECT_TRUE(MessageLog::Get().received.empty());
        EXPECT_EQ(receiverListener.closes, (std::vector<int>{WSAECONNABORTED}));
        EXPECT_TRUE(receiver->IsConnectionLost());
        // No receiver is left waiting, and what is sent later fails at once.
        receiver->QueueSend(new CMPTestSpell(2));
        // The one error is the refused send. The waiting CNetObject does not write to the log, and
        // a message that fails while its fields are read is not counted either.
        EXPECT_EQ(MessageLog::Get().errors, 1);
        EXPECT_TRUE(receiver->TakeSent().empty());
    }
}

// The same class index works on the connection that received the name before it and fails on one
// whose class table is still empty. The first socket stays alive to the end, so lastSocket can
// only match the second if that one reported the close.
TEST(WireConnections, AClassIndexFromAnEarlierConnectionFailsOnANewOne) {
    MessageLog::Reset();
    RecordingListener listener;
    const Bytes stream =
        Concat({Frame(NetBodyByName("CMPTestSpell", U32(4))), Frame(NetBodyByIndex(0, U32(5)))});
    auto first = std::make_unique<CaptureSocket>(&listener);
    first->QueueReceive(new CNetObject);
    first->Feed(stream);
    auto fresh = std::make_unique<CaptureSocket>(&listener);
    fresh->QueueReceive(new CNetObject);
    fresh->Feed(Frame(NetBodyByIndex(0, U32(6))));
    EXPECT_EQ(MessageLog::Get().received, (Strings{"spell 4", "spell 5"}));
    EXPECT_EQ(listener.closes, (std::vector<int>{WSAECONNABORTED}));
    EXPECT_EQ(listener.lastSocket, fresh.get());
}

// The repeated reference shrinks to an index on the first connection, yet the second connection
// starts again with the class name and the object id.
TEST(WireConnections, NetworkIndexesBelongToTheirConnection) {
    CNetSharedObject::ResetIdCounter();
    CTestEnemy enemy;
    CaptureSocket first;
    first.QueueSend(new CTestRemoveEnemy(&enemy));
    first.QueueSend(new CTestRemoveEnemy(&enemy));
    EXPECT_EQ(first.TakeSent(), Concat({Frame(NetBodyByName("CTestRemoveEnemy", NetRefById(0))),
                                        Frame(NetBodyByIndex(0, NetRefByIndex(0)))}));
    CaptureSocket second;
    second.QueueSend(new CTestRemoveEnemy(&enemy));
    EXPECT_EQ(second.TakeSent(), Frame(NetBodyByName("CTestRemoveEnemy", NetRefById(0))));
}

TEST_F(WireTest, ReferencesResolveWeaklyAndOnlyToTheExpectedKind) {
    auto enemy = std::make_unique<CTestEnemy>();      // id 0
    auto powerup = std::make_unique<CTestPowerup>();  // id 1
    SendAndDeliver(new CTestRemoveEnemy(enemy.get()));
    // An enemy reference that names a powerup resolves to none, and still takes its entry.
    Deliver(Frame(NetBodyByIndex(0, NetRefById(1))));
    // Entry 1 holds the object itself, not the failed lookup: the same entry that gave no enemy
    // gives the powerup when a powerup is asked for.
    Deliver(Frame(NetBodyByName("CTestRemovePowerup", NetRefByIndex(1))));
    // An id nobody has gives none and takes an entry too.
    Deliver(Frame(NetBodyByIndex(0, NetRefById(77))));
    Deliver(Frame(NetBodyByIndex(0, NetRefByIndex(2))));
    // A destroyed object is none through its old entry, even when its id is taken again.
    enemy.reset();
    // The powerup is still alive, so the counter would not restart by itself and the newcomer
    // would not get id 0.
    CNetSharedObject::ResetIdCounter();
    CTestEnemy newcomer;  // id 0 again
    Deliver(Frame(NetBodyByIndex(0, NetRefByIndex(0))));
    Deliver(Frame(NetBodyByIndex(0, NetRefById(0))));
    EXPECT_EQ(MessageLog::Get().received,
              (Strings{"enemy 0", "enemy none", "powerup 1", "enemy none", "enemy none",
                       "enemy none", "enemy 0"}));
    // The entries are ids 0, 1 and 77, then 0 again for the newcomer. References by index add
    // none.
    EXPECT_EQ(receiver->GetReceivedObjectCount(), 4);
    EXPECT_TRUE(receiverListener.closes.empty());
}

TEST_F(WireTest, TheReceivedObjectTableStopsGrowingWhenFull) {
    // Room for one object and 256 classes. The second reference by id finds the table full but
    // still resolves; it just gets no entry.
    auto small = std::make_unique<CaptureSocket>(&receiverListener, 1, 256);
    small->QueueReceive(new CNetObject);
    CTestEnemy enemy;
    small->Feed(Concat({Frame(NetBodyByName("CTestRemoveEnemy", NetRefById(0))),
                        Frame(NetBodyByIndex(0, NetRefById(0))),
                        Frame(NetBodyByIndex(0, NetRefByIndex(0)))}));
    EXPECT_EQ(MessageLog::Get().received, (Strings{"enemy 0", "enemy 0", "enemy 0"}));
    EXPECT_EQ(small->GetReceivedObjectCount(), 1);
    // Index 1 would exist if the second reference had been stored. It was not, so the index is out
    // of range and the connection ends.
    small->Feed(Frame(NetBodyByIndex(0, NetRefByIndex(1))));
    EXPECT_EQ(receiverListener.closes, (std::vector<int>{WSAECONNABORTED}));
}

TEST(SharedObjects, IdsRestartWhenNoneIsAliveOrWhenALevelIsLoaded) {
    CNetSharedObject::ResetIdCounter();
    {
        CTestEnemy a;
        CTestPowerup b;
        EXPECT_EQ(a.GetId(), 0u);
        EXPECT_EQ(b.GetId(), 1u);
        EXPECT_EQ(CNetSharedBase::FindById(1), &b);
    }
    // Both objects of the block are gone, so the ids start at 0 again without a reset.
    CTestEnemy survivor;
    EXPECT_EQ(survivor.GetId(), 0u);
    CTestEnemy next;
    EXPECT_EQ(next.GetId(), 1u);
    // Here two objects are alive, so the reset makes the next object share id 0 with the survivor.
    CNetSharedObject::ResetIdCounter();
    CTestEnemy loaded;
    EXPECT_EQ(loaded.GetId(), 0u);
    // The newest object wins when an id is taken twice.
    EXPECT_EQ(CNetSharedBase::FindById(0), &loaded);
    EXPECT_EQ(CNetSharedObject::GetLiveCount(), 3u);
}

// Each message queues the next receiver from inside its own completion call. If that call also
// read the next message, the stack would grow with every one of the 100,000.
TEST(WireStress, ManyMessagesInOneReadAreTakenWithoutNesting) {
    MessageLog::Reset();
    MessageLog::Get().keepTexts = false;
    constexpr uint32_t kMessages = 100000;
    const Bytes first = Frame(NetBodyByName("CMPTestSpell", U32(1)));
    const Bytes later = Frame(NetBodyByIndex(0, U32(2)));
    Bytes stream = first;
    stream.reserve(first.size() + later.size() * kMessages);
    // Starts at 1 because the first message, which brings the class name, is already in the
    // stream: 1 + 99,999 = 100,000.
    for (uint32_t i = 1; i < kMessages; ++i) {
        stream.insert(stream.end(), later.begin(), later.end());
    }
    RecordingListener listener;
    CaptureSocket socket(&listener);
    socket.QueueReceive(new CNetObject);
    socket.Feed(stream);
    EXPECT_EQ(MessageLog::Get().count, kMessages);
    EXPECT_TRUE(listener.closes.empty());
}

namespace {

// Counts what happens to a bare length-framed packet.
class CountingDynPacket : public CNetDynPacket {
public:
    // Counts the request before passing it on, so a test can tell a length that was refused up
    // front from one that led to an allocation.
    uint8_t* Allocate(uint32_t size) override {
        ++allocations;
        return CNetDynPacket::Allocate(size);
    }
    void OnReceiveComplete() override { completedSize = static_cast<int64_t>(GetSize()); }
    void OnError(int) override { failed = true; }

    int allocations = 0;
    // Starts at -1 because 0 is a valid result: an empty body completes too.
    int64_t completedSize = -1;
    bool failed = false;
};

}  // namespace

// A length of 0 still allocates once and completes. One byte over the limit has to fail before
// Allocate is called, so a length from the wire cannot demand 4 GB.
TEST(DynPacket, BodyLengthsAtTheLimit) {
    struct Case {
        uint32_t length;
        int allocations;
        bool completes;
    };
    const Case cases[] = {
        {0, 1, true},
        {CNetDynPacket::kMaxBodySize, 1, true},
        {CNetDynPacket::kMaxBodySize + 1, 0, false},
        {0xFFFFFFFF, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        RecordingListener listener;
        CaptureSocket socket(&listener);
        CountingDynPacket packet;
        // The packet lives on the stack and a release down to 0 deletes, so the test holds a
        // reference that it never gives back.
        packet.AddRef();
        socket.QueueReceive(&packet);
        // The refused lengths are sent without a body, since the packet has to fail on the header
        // alone.
        const Bytes body(c.completes ? c.length : 0, 0x5A);
        socket.Feed(Concat({U32(c.length), body}));
        EXPECT_EQ(packet.allocations, c.allocations);
        EXPECT_EQ(packet.completedSize, c.completes ? static_cast<int64_t>(c.length) : -1);
        EXPECT_EQ(packet.failed, !c.completes);
        EXPECT_EQ(listener.closes.size(), c.completes ? 0u : 1u);
    }
}

// The first read brings 2 of the 4 header bytes. The second completes the length 3 and brings 2
// body bytes, so the packet may complete only with the third read.
TEST(DynPacket, HeaderSplitAcrossReads) {
    CaptureSocket socket;
    CountingDynPacket packet;
    socket.QueueReceive(&packet);
    socket.Feed({0x03, 0x00});
    EXPECT_TRUE(packet.IsInHeaderPhase());
    socket.Feed({0x00, 0x00, 'a', 'b'});
    EXPECT_EQ(packet.completedSize, -1);
    socket.Feed({'c'});
    EXPECT_EQ(packet.completedSize, 3);
    EXPECT_EQ(Bytes(packet.GetData(), packet.GetData() + 3), Text("abc"));
}

TEST(DynPacket, ALengthAndItsBodyLeaveInOneWriteWhenThereIsRoomBeforeTheBody) {
    struct Case {
        const char* name;
        std::function<CNetPacket*()> make;
        Bytes frame;
        int writes;
    };
    // Static, so the lambdas can use it without a capture and it outlives the packets that point
    // to it.
    static uint8_t external[] = {'x', 'y', 'z'};
    const Case cases[] = {
        {"a message", [] { return new CTestText("xyz"); },
         Frame(NetBodyByName("CTestText", {3, 'x', 'y', 'z'})), 1},
        {"an allocated body",
         [] {
             auto* packet = new CNetDynPacket;
             std::memcpy(packet->Allocate(3), external, 3);
             return packet;
         },
         Frame(Text("xyz")), 1},
        {"the caller's bytes",
         [] {
             // SetData lends memory that has no room in front for the length, so length and body
             // take two writes.
             auto* packet = new CNetDynPacket;
             packet->SetData(external, 3);
             return packet;
         },
         Frame(Text("xyz")), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog::Reset();
        CaptureSocket socket;
        socket.QueueSend(c.make());
        EXPECT_EQ(socket.TakeSent(), c.frame);
        EXPECT_EQ(socket.sendCalls, c.writes);
    }
}

TEST(Packet, ReferenceCounting) {
    // A release from 1 deletes; an error at count 0 deletes at once (ASan checks both).
    auto* sent = new CNetPacket;
    sent->AddRef();
    EXPECT_EQ(sent->Release(), 0);
    auto* unreferenced = new CNetPacket;
    unreferenced->OnError(WSAECONNRESET);
    auto* held = new CNetPacket;
    held->AddRef();
    // The count starts at 0, two references make it 2 and the error gives one back. The last
    // Release then deletes the packet.
    held->AddRef();
    held->OnError(WSAECONNRESET);
    EXPECT_EQ(held->GetRefCount(), 1);
    held->Release();
}

TEST(Packet, SendQueueTakesAReferenceAndReleasesIt) {
    CaptureSocket socket;
    auto* packet = new CNetPacket;
    uint8_t bytes[] = {1, 2, 3};
    packet->SetData(bytes, sizeof(bytes));
    // The test keeps its own reference so that it can read the count after the send. The queue's
    // reference comes on top and is gone again when QueueSend returns, which leaves 1.
    packet->AddRef();
    socket.QueueSend(packet);
    EXPECT_EQ(packet->GetRefCount(), 1);
    EXPECT_EQ(socket.TakeSent(), (Bytes{1, 2, 3}));
    packet->Release();
}

namespace {

// Lets go of its socket from inside the close report, while the socket's loop is still running.
class DeletingListener : public RecordingListener {
public:
    // Records the close first, then drops the only owner while the socket that made this call is
    // still on the stack. SocketPtr has to put off the delete until the socket is out of its loop.
    void OnClose(CNetSocket* socket, int errorCode) override {
        RecordingListener::OnClose(socket, errorCode);
        owned.reset();
    }
    SocketPtr<CaptureSocket> owned;
};

}  // namespace

TEST(SocketLifetime, ASocketReleasedInItsOwnCallbackLivesUntilItIsSafe) {
    MessageLog::Reset();
    DeletingListener listener;
    listener.owned.reset(new CaptureSocket(&listener));
    CaptureSocket* socket = listener.owned.get();
    socket->QueueReceive(new CNetObject);
    socket->QueueSend(new CMPTestSpell(1));
    // The good frame shows that the connection works; the second has a 1-byte body, too short for
    // a tag, and so triggers the close in the same read.
    socket->Feed(Concat({Frame(NetBodyByName("CMPTestSpell", U32(1))), Frame({0x01})}));
    EXPECT_EQ(listener.closes.size(), 1u);
    EXPECT_FALSE(listener.owned);
    // The next pass of the event pump frees it.
    CAsyncSocket::PumpEvents(0);
}

TEST(SocketLifetime, DeletingASocketDeletesItsPacketsWithoutErrors) {
    MessageLog::Reset();
    auto socket = std::make_unique<CaptureSocket>();
    socket->QueueReceive(new CTestMessage);
    // The header announces 16 bytes and only one follows, so the socket is destroyed with a packet
    // half received.
    socket->Feed({0x10, 0x00, 0x00, 0x00, 0x01});
    socket.reset();
    EXPECT_EQ(MessageLog::Get().errors, 0);
}

TEST(SocketLifetime, APeerCloseIsOneCloseAndFailsEveryQueuedPacket) {
    MessageLog::Reset();
    RecordingListener listener;
    CaptureSocket socket(&listener);
    socket.QueueReceive(new CTestMessage);
    // Set before the feed: the socket first reads the two header bytes, then gets 0 from Receive
    // and takes that as the close.
    socket.peerClosed = true;
    socket.Feed({0x10, 0x00});
    socket.QueueSend(new CMPTestSpell(1));
    // A close event that comes after the close was already noticed must not be reported a second
    // time.
    socket.OnClose(0);
    EXPECT_EQ(listener.closes, (std::vector<int>{0}));
    // One error is the packet that was waiting to receive, the other the spell queued after the
    // close.
    EXPECT_EQ(MessageLog::Get().errors, 2);
}

namespace {

// Takes numbers from 0 to 299, unchecked. The class records keep the returned pointer, so the list
// is built in full on the first call and never changes. As a local static it is also ready when
// the records are initialized before main.
const char* NumberedName(int number) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int i = 0; i < 300; ++i) {
            all.push_back("CTestNumbered" + std::to_string(i));
        }
        return all;
    }();
    return names[static_cast<size_t>(number)].c_str();
}

// One message class per number, so that a connection can send more classes than its table holds.
template <int N>
class CTestNumbered : public CTestMessage {
public:
    // Each N has its own record and so its own name and class index. The fields are empty, because
    // the class adds no Serialize.
    inline static const CRuntimeClass classRecord{
        NumberedName(N), 0, &CreateObjectOf<CTestNumbered<N>>, &CTestMessage::classCTestMessage};
    const CRuntimeClass* GetRuntimeClass() const override { return &classRecord; }
    std::string Describe() const override { return std::to_string(N); }
};

// Expands to one captureless lambda per number, each converted to a plain function pointer, so the
// entry at position i creates the message class numbered i.
template <int... N>
std::vector<CNetObject* (*)()> NumberedFactories(std::integer_sequence<int, N...>) {
    return {[]() -> CNetObject* { return new CTestNumbered<N>; }...};
}

}  // namespace

// Numbers 0 to 255 fill the table in order, so class 255 has index 255 and class 256 finds no
// room.
TEST_F(WireTest, The257thClassGoesByNameEveryTime) {
    const auto factories = NumberedFactories(std::make_integer_sequence<int, 257>());
    for (auto* factory : factories) {
        SendAndDeliver(factory());
    }
    EXPECT_EQ(sender->GetSentClassCount(), 256);
    EXPECT_EQ(receiver->GetReceivedClassCount(), 256);
    const std::string lastName = NumberedName(256);
    EXPECT_EQ(Send(factories[256]()), Frame(NetBodyByName(lastName, {})));
    EXPECT_EQ(Send(factories[256]()), Frame(NetBodyByName(lastName, {})));
    EXPECT_EQ(Send(factories[255]()), Frame(NetBodyByIndex(255, {})));
    // The three frames above were sent but not delivered, so the receiver still stands at 257
    // messages.
    EXPECT_EQ(MessageLog::Get().count, 257u);
    EXPECT_EQ(MessageLog::Get().received.back(), "256");
    EXPECT_TRUE(receiverListener.closes.empty());
}
