// A table of values by a dense index, each filled once and then read by any
// thread without a lock: what a realised font knows of its characters and
// glyphs, asked for every character of every string drawn or measured.
//
// The values lie in blocks of 256, each made the first time one of its
// values is filled and kept, never moved, until the table goes. A value is
// written before its flag is set (release), so a reader that sees the flag
// (acquire) sees the whole value; fillers take the table's own lock, and a
// value already filled stays as it was.
#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

namespace w32 {

template <typename T>
class FilledOnceTable {
public:
    FilledOnceTable() = default;
    FilledOnceTable(const FilledOnceTable&) = delete;
    FilledOnceTable& operator=(const FilledOnceTable&) = delete;
    ~FilledOnceTable() {
        for (size_t i = 0; i < BlockCount(); ++i) delete blocks_[i].load(std::memory_order_relaxed);
    }

    // Makes room for indexes below `size`; called once, before the table is shared.
    void Resize(size_t size) {
        size_ = size;
        blocks_ = std::make_unique<std::atomic<Block*>[]>(BlockCount());
        for (size_t i = 0; i < BlockCount(); ++i) blocks_[i].store(nullptr, std::memory_order_relaxed);
    }
    size_t Size() const { return size_; }

    // The value filled at `index`, null when none is (or the index is beyond the table).
    const T* Find(size_t index) const {
        if (index >= size_) return nullptr;
        const Block* block = blocks_[index / kBlockValues].load(std::memory_order_acquire);
        if (!block) return nullptr;
        const Entry& entry = block->entries[index % kBlockValues];
        return entry.filled.load(std::memory_order_acquire) ? &entry.value : nullptr;
    }

    // Fills `index` with `value` unless it is filled already; an index beyond the table is left.
    void Fill(size_t index, const T& value) {
        if (index >= size_) return;
        std::lock_guard lock(fillLock_);
        Block* block = blocks_[index / kBlockValues].load(std::memory_order_relaxed);
        if (!block) {
            block = new Block();
            blocks_[index / kBlockValues].store(block, std::memory_order_release);
        }
        Entry& entry = block->entries[index % kBlockValues];
        if (entry.filled.load(std::memory_order_relaxed)) return;
        entry.value = value;
        entry.filled.store(true, std::memory_order_release);
    }

private:
    static constexpr size_t kBlockValues = 256;
    // A value beside its flag: one cache line holds what a reader needs.
    struct Entry {
        std::atomic<bool> filled{false};
        T value{};
    };
    struct Block {
        Entry entries[kBlockValues];
    };
    size_t BlockCount() const { return (size_ + kBlockValues - 1) / kBlockValues; }

    size_t size_ = 0;
    std::unique_ptr<std::atomic<Block*>[]> blocks_;
    std::mutex fillLock_;
};

}  // namespace w32
