#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

// An unbounded channel from any number of senders to one receiver, without locks: senders push onto an
// atomic list, the receiver takes the whole list at once and hands its values out oldest first. Neither end
// ever waits for the other.
namespace tunesmith::sync {

namespace detail {

template <class T> struct ChannelNode {
    T value;
    ChannelNode *next = nullptr;
};

template <class T> class ChannelCore {
public:
    ChannelCore() = default;
    ChannelCore(const ChannelCore &) = delete;
    ChannelCore &operator=(const ChannelCore &) = delete;
    ~ChannelCore() {
        free_list(incoming_.exchange(nullptr, std::memory_order_acquire));
        free_list(ready_);
    }

    // Any thread. The new node goes on top of the incoming list (newest first).
    void push(T value) {
        auto *node = new ChannelNode<T>{std::move(value), incoming_.load(std::memory_order_relaxed)};
        while (!incoming_.compare_exchange_weak(node->next, node, std::memory_order_release,
                                                std::memory_order_relaxed)) {
        }
    }

    // The receiving thread only. Refills the ready list (oldest first) from the incoming one when empty.
    std::optional<T> pop() {
        if (ready_ == nullptr) {
            if (incoming_.load(std::memory_order_relaxed) == nullptr) {
                return std::nullopt;
            }
            ChannelNode<T> *newest = incoming_.exchange(nullptr, std::memory_order_acquire);
            ChannelNode<T> *oldest = nullptr;
            while (newest != nullptr) {
                ChannelNode<T> *next = newest->next;
                newest->next = oldest;
                oldest = newest;
                newest = next;
            }
            ready_ = oldest;
        }
        if (ready_ == nullptr) {
            return std::nullopt;
        }
        ChannelNode<T> *node = ready_;
        ready_ = node->next;
        std::optional<T> value(std::move(node->value));
        delete node;
        return value;
    }

    std::atomic<bool> receiver_alive{true};

private:
    static void free_list(ChannelNode<T> *node) {
        while (node != nullptr) {
            ChannelNode<T> *next = node->next;
            delete node;
            node = next;
        }
    }

    std::atomic<ChannelNode<T> *> incoming_{nullptr};
    // Touched by the receiver only.
    ChannelNode<T> *ready_ = nullptr;
};

} // namespace detail

template <class T> class Receiver;

// A sending end; copies send into the same channel. Sending fails (and gives the value back) once the
// receiver is gone.
template <class T> class Sender {
public:
    Sender() = default;

    // Any thread; never blocks. The value comes back when nobody can receive it any more.
    std::optional<T> send(T value) const {
        if (!core_ || !core_->receiver_alive.load(std::memory_order_acquire)) {
            return std::optional<T>(std::move(value));
        }
        core_->push(std::move(value));
        return std::nullopt;
    }

    bool connected() const { return core_ && core_->receiver_alive.load(std::memory_order_acquire); }

private:
    template <class U> friend std::pair<Sender<U>, Receiver<U>> channel();
    explicit Sender(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) {}

    std::shared_ptr<detail::ChannelCore<T>> core_;
};

// The receiving end, used by one thread. A default one is closed: it never receives anything.
template <class T> class Receiver {
public:
    Receiver() = default;
    Receiver(Receiver &&other) noexcept = default;
    Receiver &operator=(Receiver &&other) noexcept {
        if (this != &other) {
            close();
            core_ = std::move(other.core_);
        }
        return *this;
    }
    Receiver(const Receiver &) = delete;
    Receiver &operator=(const Receiver &) = delete;
    ~Receiver() { close(); }

    // The oldest waiting value, or none when nothing waits (or the channel is closed).
    std::optional<T> try_recv() {
        if (!core_) {
            return std::nullopt;
        }
        return core_->pop();
    }

private:
    template <class U> friend std::pair<Sender<U>, Receiver<U>> channel();
    explicit Receiver(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) {}

    void close() {
        if (core_) {
            // What still waits is dropped now; a send racing with this is freed with the channel.
            core_->receiver_alive.store(false, std::memory_order_release);
            while (core_->pop()) {
            }
            core_.reset();
        }
    }

    std::shared_ptr<detail::ChannelCore<T>> core_;
};

template <class T> std::pair<Sender<T>, Receiver<T>> channel() {
    auto core = std::make_shared<detail::ChannelCore<T>>();
    return {Sender<T>(core), Receiver<T>(core)};
}

} // namespace tunesmith::sync
