/*
 * Checks the channel's contract: values arrive in sending order, receiving from an empty channel
 * gives nothing at once, and send returns an empty optional on success or hands the value back
 * when no receiver is left. The tests go from one thread to several senders, then to closing and
 * moving the ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <tunesmith/sync/channel.hpp>

namespace {

namespace sync = tunesmith::sync;

TEST(Channel, DeliversOldestFirst) {
    auto [tx, rx] = sync::channel<int>();
    EXPECT_FALSE(rx.try_recv().has_value());
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(tx.send(i).has_value());
    }
    EXPECT_EQ(rx.try_recv(), 0);
    EXPECT_EQ(rx.try_recv(), 1);
    // Sent between two receives: after what was already waiting.
    tx.send(10);
    for (int expected : {2, 3, 4, 10}) {
        EXPECT_EQ(rx.try_recv(), expected);
    }
    EXPECT_FALSE(rx.try_recv().has_value());
}

TEST(Channel, ManySendersKeepTheirOwnOrder) {
    constexpr int senders = 4;
    constexpr int per_sender = 5000;
    auto [tx, rx] = sync::channel<int>();
    std::vector<std::thread> threads;
    for (int s = 0; s < senders; ++s) {
        // The init-capture gives each thread its own copy of the sender, so all of them feed the
        // one receiver.
        threads.emplace_back([tx = tx, s] {
            for (int i = 0; i < per_sender; ++i) {
                // The value carries both sender and position: sender 2 at step 17 sends 10017,
                // which the receiver splits by dividing by 5000.
                tx.send(s * per_sender + i);
            }
        });
    }
    std::vector<int> next(senders, 0);
    int received = 0;
    while (received < senders * per_sender) {
        if (auto value = rx.try_recv()) {
            const int s = *value / per_sender;
            // Order is required per sender only; values of different senders may interleave
            // freely.
            ASSERT_EQ(*value % per_sender, next[s]) << "sender " << s;
            ++next[s];
            ++received;
        } else {
            // An empty channel is normal while senders are still running, so the loop tries again
            // until the full count has arrived.
            std::this_thread::yield();
        }
    }
    for (auto &thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(rx.try_recv().has_value());
}

TEST(Channel, ClosedEnds) {
    auto owned = std::make_shared<int>(7);
    // Declared outside the block so that a sender outlives the receiver.
    sync::Sender<std::shared_ptr<int>> tx;
    {
        auto [sender, receiver] = sync::channel<std::shared_ptr<int>>();
        tx = sender;
        EXPECT_TRUE(tx.connected());
        EXPECT_FALSE(tx.send(owned).has_value());
        // One reference is held here and one by the value waiting in the channel.
        EXPECT_EQ(owned.use_count(), 2);
    }
    // The receiver is gone: what waited is freed and a send gives the value back.
    EXPECT_EQ(owned.use_count(), 1);
    EXPECT_FALSE(tx.connected());
    const auto back = tx.send(owned);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, owned);

    // Ends made without a channel act as closed ones: receiving gives nothing and sending returns
    // the value.
    sync::Receiver<int> closed;
    EXPECT_FALSE(closed.try_recv().has_value());
    sync::Sender<int> unconnected;
    EXPECT_EQ(unconnected.send(3), 3);
}

TEST(Channel, MovedReceiverKeepsTheChannel) {
    auto [tx, rx] = sync::channel<int>();
    tx.send(1);
    sync::Receiver<int> moved = std::move(rx);
    // The moved-from receiver is still in scope, yet the channel stays open because the new one
    // now owns it.
    EXPECT_TRUE(tx.connected());
    EXPECT_EQ(moved.try_recv(), 1);
    // Assigning over a receiver closes its old channel.
    auto [other_tx, other_rx] = sync::channel<int>();
    moved = std::move(other_rx);
    EXPECT_FALSE(tx.connected());
    EXPECT_TRUE(other_tx.connected());
}

} // namespace
