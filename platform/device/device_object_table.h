#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A serial unique to each device made in this process.
uint64_t NextDeviceSerial();

// The objects of one device, named by handles that carry the device's serial, the slot and the
// slot's generation: a handle from another device, or of a released object whose slot was
// reused, finds nothing.
template <typename T>
class DeviceObjectTable {
public:
    explicit DeviceObjectTable(uint64_t deviceSerial) : m_serial(deviceSerial & kSerialMask) {}

    uint64_t Add(std::unique_ptr<T> object) {
        uint32_t slot = 0;
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
        } else {
            if (m_slots.size() >= kIndexMask) {
                return 0;
            }
            slot = static_cast<uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& entry = m_slots[slot];
        entry.object = std::move(object);
        entry.generation = (entry.generation + 1) & kGenerationMask;
        return (m_serial << 40) | (uint64_t{entry.generation} << 24) | (slot + 1u);
    }

    T* Find(uint64_t handle) const {
        const Slot* entry = SlotOf(handle);
        return entry ? entry->object.get() : nullptr;
    }

    bool Remove(uint64_t handle) {
        Slot* entry = const_cast<Slot*>(SlotOf(handle));
        if (!entry || !entry->object) {
            return false;
        }
        entry->object.reset();
        m_free.push_back(static_cast<uint32_t>(entry - m_slots.data()));
        return true;
    }

    // The 1-based slot of a handle, for logs.
    static uint32_t SlotNumber(uint64_t handle) {
        return static_cast<uint32_t>(handle & kIndexMask);
    }

    size_t LiveCount() const { return m_slots.size() - m_free.size(); }

    template <typename F>
    void ForEach(F function) {
        for (Slot& entry : m_slots) {
            if (entry.object) {
                function(*entry.object);
            }
        }
    }

private:
    static constexpr uint64_t kSerialMask = 0xFFFFFF;
    static constexpr uint32_t kGenerationMask = 0xFFFF;
    static constexpr uint64_t kIndexMask = 0xFFFFFF;

    struct Slot {
        std::unique_ptr<T> object;
        uint32_t generation = 0;
    };

    const Slot* SlotOf(uint64_t handle) const {
        const uint64_t slot = handle & kIndexMask;
        if (slot == 0 || slot > m_slots.size() || (handle >> 40) != m_serial) {
            return nullptr;
        }
        const Slot& entry = m_slots[slot - 1];
        if (((handle >> 24) & kGenerationMask) != entry.generation || !entry.object) {
            return nullptr;
        }
        return &entry;
    }

    uint64_t m_serial;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
};

}  // namespace platform
