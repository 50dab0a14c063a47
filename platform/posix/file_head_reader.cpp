#include "platform/posix/file_head_reader.h"

#include <system_error>
#include <utility>

CFileHeadReader::~CFileHeadReader() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

size_t CFileHeadReader::Ask(const CFileFind& finder, size_t bytes) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const size_t number = m_reads.size();
    const CDirectoryHandle* directory = finder.GetDirectory().get();
    const bool held = m_held.count(directory) != 0;
    if (m_queued >= kMaxQueued || (!held && m_held.size() >= kMaxDirectories) || !StartThread()) {
        lock.unlock();
        Read read;
        read.head =
            CFileFind::ReadHead(*finder.GetDirectory(), finder.GetFileName().c_str(), bytes);
        read.done = true;
        lock.lock();
        m_reads.push_back(std::move(read));
        return number;
    }
    m_reads.push_back({finder.GetDirectory(), finder.GetFileName(), bytes, {}, false});
    ++m_held[directory];
    ++m_queued;
    lock.unlock();
    m_changed.notify_all();
    return number;
}

bool CFileHeadReader::IsDone(size_t number) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reads[number].done;
}

CFileHead CFileHeadReader::Take(size_t number) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this, number] { return m_reads[number].done; });
    return m_reads[number].head;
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
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || m_queued > 0; });
        if (m_stopping) {
            return;
        }
        while (m_reads[m_next].done) {
            ++m_next;
        }
        // Elements of a deque stay where they are while others are added.
        Read& read = m_reads[m_next++];
        lock.unlock();
        read.head = CFileFind::ReadHead(*read.directory, read.name.c_str(), read.bytes);
        std::shared_ptr<const CDirectoryHandle> directory = std::move(read.directory);
        lock.lock();
        read.done = true;
        --m_queued;
        const auto held = m_held.find(directory.get());
        if (--held->second == 0) {
            m_held.erase(held);
        }
        lock.unlock();
        m_changed.notify_all();
        // The directory closes here when this was its last read, outside the lock.
        directory.reset();
        lock.lock();
    }
}
