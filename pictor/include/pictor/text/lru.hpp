#pragma once
// A least-recently-used cache of fixed capacity.
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace pictor::text {

template <class K, class V, class Hash = std::hash<K>> class LruCache {
public:
    explicit LruCache(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {
        index_.reserve(capacity_);
    }

    std::size_t capacity() const { return capacity_; }
    std::size_t size() const { return index_.size(); }

    // Membership only: recency does not change.
    bool contains(const K &key) const { return index_.contains(key); }

    // Inserts or replaces; the entry becomes the most recent. A full cache first drops its least recent
    // entry.
    void put(K key, V value) {
        if (auto it = index_.find(key); it != index_.end()) {
            it->second->second = std::move(value);
            entries_.splice(entries_.begin(), entries_, it->second);
            return;
        }
        if (index_.size() >= capacity_) {
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        entries_.emplace_front(std::move(key), std::move(value));
        index_.emplace(entries_.front().first, entries_.begin());
    }

    // The value, made the most recent; null when absent.
    V *get(const K &key) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            return nullptr;
        }
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->second;
    }

    void clear() {
        index_.clear();
        entries_.clear();
    }

private:
    using Entries = std::list<std::pair<K, V>>;
    std::size_t capacity_;
    Entries entries_;
    std::unordered_map<K, typename Entries::iterator, Hash> index_;
};

} // namespace pictor::text
