#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/classlib/cstring.h"
#include "platform/posix/file_find.h"

// Reads the first bytes of files a walk finds on a thread of its own, so that the walk goes on
// listing and looking at other entries meanwhile. Reads are numbered in the order they are asked
// for, and each result is the same whichever thread made the read. The thread starts with the
// first read queued and is joined when the reader goes. A read is made in place, at once, while
// the thread is kMaxQueued reads behind, when it would hold more than kMaxDirectories directories
// open, or when it cannot be started.
class CFileHeadReader {
public:
    static constexpr size_t kMaxQueued = 1024;
    static constexpr size_t kMaxDirectories = 16;

    CFileHeadReader() = default;
    ~CFileHeadReader();
    CFileHeadReader(const CFileHeadReader&) = delete;
    CFileHeadReader& operator=(const CFileHeadReader&) = delete;

    // Asks for the first bytes of the finder's current entry, which it lists as a regular file;
    // returns the number of the read.
    size_t Ask(const CFileFind& finder, size_t bytes);
    // Whether read number (one Ask returned) is done, so that Take returns at once.
    bool IsDone(size_t number);
    // Waits for read number to be done and returns what it found.
    CFileHead Take(size_t number);

private:
    struct Read {
        // Held until the read is done.
        std::shared_ptr<const CDirectoryHandle> directory;
        CString name;
        size_t bytes = 0;
        CFileHead head;
        bool done = false;
    };

    bool StartThread();
    void Run();

    std::mutex m_mutex;
    // A read is done, or a read is queued or the reader goes.
    std::condition_variable m_changed;
    // Every read asked for, by number; elements never move.
    std::deque<Read> m_reads;
    // The first read the thread has not looked at.
    size_t m_next = 0;
    size_t m_queued = 0;
    // How many queued reads each directory they are in has.
    std::unordered_map<const CDirectoryHandle*, size_t> m_held;
    bool m_stopping = false;
    bool m_threadFailed = false;
    std::thread m_thread;
};
