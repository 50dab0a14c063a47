/*
 * Carries the file reads a walk asks for to one worker thread, and makes on the walk's own thread
 * those the worker cannot take. A read goes from m_asked to m_reads under the lock, and its index
 * there is its number. The worker follows m_next through the same deque, fills head and then sets
 * done, which Take waits for. Ask, Send, IsDone and Take belong to the walk's thread alone, since
 * m_asked and m_inPlace have no lock.
 */
#include "platform/posix/file_head_reader.h"

#include <system_error>
#include <utility>

namespace {

// Reads the thread takes from the queue at one time.
constexpr size_t kBatch = 32;

}  // namespace

CFileHeadReader::~CFileHeadReader() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so the worker cannot miss it between testing its condition and
        // falling asleep. It finishes the batch in hand and leaves the rest unread.
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

size_t CFileHeadReader::Ask(const CFileFind& finder, size_t bytes) {
    m_asked.push_back({finder.GetDirectory(), finder.GetFileName(), bytes});
    // With 32 reads sent and this the third waiting, the number is 34, the index Send will give
    // it.
    const size_t number = m_reads.size() + m_asked.size() - 1;
    if (m_asked.size() >= kSendEvery) {
        Send();
    }
    return number;
}

void CFileHeadReader::Send() {
    if (m_asked.empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Asked& asked : m_asked) {
            Read& read = m_reads.emplace_back();
            read.directory = std::move(asked.directory);
            read.name = std::move(asked.name);
            read.bytes = asked.bytes;
            const CDirectoryHandle* directory = read.directory.get();
            const bool held = m_held.count(directory) != 0;
            // StartThread comes last, so no thread starts for a read that must be made in place
            // anyway.
            if (m_queued >= kMaxQueued || (!held && m_held.size() >= kMaxDirectories) ||
                !StartThread()) {
                m_inPlace.push_back(&read);
                continue;
            }
            read.queued = true;
            ++m_held[directory];
            ++m_queued;
        }
    }
    m_asked.clear();
    m_changed.notify_all();
    for (Read* read : m_inPlace) {
        Make(*read);
        read->directory.reset();
    }
    m_inPlace.clear();
}

bool CFileHeadReader::IsDone(size_t number) {
    if (number >= m_reads.size()) {
        Send();
    }
    return m_reads[number].done.load(std::memory_order_acquire);
}

CFileHead CFileHeadReader::Take(size_t number) {
    // IsDone first sends a read still waiting in m_asked; otherwise the wait could never end.
    if (!IsDone(number)) {
        const Read& read = m_reads[number];
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&read] { return read.done.load(std::memory_order_acquire); });
    }
    return m_reads[number].head;
}

void CFileHeadReader::Make(Read& read) {
    read.head = CFileFind::ReadHead(*read.directory, read.name.c_str(), read.bytes);
    // Stored after head is filled: whoever loads true with acquire sees the whole result.
    read.done.store(true, std::memory_order_release);
}

// Called with the lock held.
bool CFileHeadReader::StartThread() {
    if (m_thread.joinable() || m_threadFailed) {
        return !m_threadFailed;
    }
    try {
        m_thread = std::thread(&CFileHeadReader::Run, this);
    } catch (const std::system_error&) {
        m_threadFailed = true;
    }
    return !m_threadFailed;
}

void CFileHeadReader::Run() {
    std::vector<Read*> batch;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || m_next < m_reads.size(); });
        if (m_stopping) {
            return;
        }
        while (m_next < m_reads.size() && batch.size() < kBatch) {
            Read& read = m_reads[m_next++];
            if (read.queued) {
                batch.push_back(&read);
            }
        }
        lock.unlock();
        for (Read* read : batch) {
            Make(*read);
        }
        lock.lock();
        m_queued -= batch.size();
        for (Read* read : batch) {
            // The reads still hold their directories here, so no new handle can have the same
            // address as a key.
            const auto held = m_held.find(read->directory.get());
            if (--held->second == 0) {
                m_held.erase(held);
            }
        }
        lock.unlock();
        m_changed.notify_all();
        // A directory closes here when this was its last read, outside the lock.
        for (Read* read : batch) {
            read->directory.reset();
        }
        batch.clear();
        lock.lock();
    }
}
