#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/classlib/cstring.h"
#include "platform/posix/file_find.h"

// Reads the first bytes of files a walk finds on a thread of its own, so that the walk goes on
// listing and looking at other entries meanwhile. Reads are numbered in the order they are asked
// for, and each result is the same whichever thread made the read. Reads asked for are handed
// to the thread together (Send), so that the two threads seldom meet at the lock. The thread
// starts with the first read handed to it and is joined when the reader goes. A read is made in
// place, when it is sent, while the thread is kMaxQueued reads behind, when it would hold more
// than kMaxDirectories directories open, or when it cannot be started.
class CFileHeadReader {
public:
    static constexpr size_t kMaxQueued = 1024;
    static constexpr size_t kMaxDirectories = 16;
    static constexpr size_t kSendEvery = 16;

    CFileHeadReader() = default;
    ~CFileHeadReader();
    CFileHeadReader(const CFileHeadReader&) = delete;
    CFileHeadReader& operator=(const CFileHeadReader&) = delete;

    // Asks for the first bytes of the finder's current entry, which it lists as a regular file
    // (bytes 0: its length and time alone); returns the number of the read. Every kSendEvery
    // reads asked for are sent at once.
    size_t Ask(const CFileFind& finder, size_t bytes);
    // How many reads are asked for or queued and not done yet: what the thread still has before
    // it, so that a walk can share its looking with it while it keeps up.
    size_t Backlog() const { return m_asked.size() + m_queued.load(std::memory_order_relaxed); }
    // Hands the reads asked for since the last call to the thread.
    void Send();
    // Whether read number (one Ask returned) is done, so that Take returns at once.
    bool IsDone(size_t number);
    // Waits for read number to be done and returns what it found.
    CFileHead Take(size_t number);

private:
    struct Asked {
        std::shared_ptr<const CDirectoryHandle> directory;
        CString name;
        size_t bytes;
    };
    struct Read {
        // Held until the read is done.
        std::shared_ptr<const CDirectoryHandle> directory;
        CString name;
        size_t bytes = 0;
        // Whether the thread makes it (else the walk does, in place).
        bool queued = false;
        CFileHead head;
        std::atomic<bool> done{false};
    };

    // Called with the lock held.
    bool StartThread();
    void Run();
    // Makes the read in place, on the calling thread.
    static void Make(Read& read);

    // Asked for and not yet sent; only the walk's thread touches it.
    std::vector<Asked> m_asked;
    // Reads made in place by the last Send.
    std::vector<Read*> m_inPlace;

    std::mutex m_mutex;
    // Reads are sent, or reads are done while the walk waits, or the reader goes.
    std::condition_variable m_changed;
    // Every read sent, by number. Only the walk's thread adds to it, under the lock; elements
    // never move.
    std::deque<Read> m_reads;
    // The first read the thread has not looked at.
    size_t m_next = 0;
    std::atomic<size_t> m_queued{0};
    // How many queued reads each directory they are in has.
    std::unordered_map<const CDirectoryHandle*, size_t> m_held;
    bool m_stopping = false;
    bool m_threadFailed = false;
    std::thread m_thread;
};
