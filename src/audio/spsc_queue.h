// A lock-free ring from one thread to another, for the speaker stream's events.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace crendox {

// A fixed ring from one producer thread to one consumer thread, without locks or allocation.
template <class Item, std::size_t kCapacity>
class SpscQueue {
    static_assert((kCapacity & (kCapacity - 1)) == 0, "the capacity must be a power of two");

public:
    // Producer: false when the ring is full and the item was not taken.
    bool push(const Item& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == kCapacity) {
            return false;
        }
        items_[tail % kCapacity] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer: the oldest item, or null when there is none; valid until pop().
    [[nodiscard]] const Item* front() const {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) {
            return nullptr;
        }
        return &items_[head % kCapacity];
    }

    void pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    [[nodiscard]] bool empty() const {
        return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
    }

private:
    std::array<Item, kCapacity> items_{};
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace crendox
