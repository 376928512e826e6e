/*
 * Checks a first-in-first-out queue with a fixed capacity. tryPush and tryPop never wait, push
 * waits while the queue is full, pop waits while it is empty, and pushFor and popFor wait at most
 * a given time. close() wakes every waiter and refuses new items, but items already queued still
 * drain before pop returns nullopt. The last case runs six producers against one consumer through
 * a queue of 16.
 */
#include "core/bounded_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using pellaro::BoundedQueue;

TEST(BoundedQueue, KeepsOrderAndRefusesWhenFullWithoutWaiting)
{
    BoundedQueue<int> q(3);
    EXPECT_TRUE(q.tryPush(1));
    EXPECT_TRUE(q.push(2));
    EXPECT_TRUE(q.tryPush(3));
    // The fourth item finds all three places taken and is refused at once.
    EXPECT_FALSE(q.tryPush(4));
    EXPECT_EQ(q.size(), 3u);
    EXPECT_EQ(q.pop(), 1);
    EXPECT_EQ(q.pop(), 2);
    EXPECT_EQ(q.tryPop(), 3);
    EXPECT_EQ(q.tryPop(), std::nullopt);
    EXPECT_EQ(q.popFor(1ms), std::nullopt);
}

TEST(BoundedQueue, PushWaitsWhileFullUntilAConsumerTakesOne)
{
    BoundedQueue<int> q(1);
    ASSERT_TRUE(q.push(1));
    std::atomic<bool> pushed { false };
    std::thread producer([&] {
        EXPECT_TRUE(q.push(2));
        pushed = true;
    });
    // Gives the producer time to block inside push before the first item is taken.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(pushed.load()) << "push must wait while the queue is full";
    EXPECT_EQ(q.pop(), 1);
    producer.join();
    EXPECT_TRUE(pushed.load());
    EXPECT_EQ(q.pop(), 2);
}

TEST(BoundedQueue, PushForGivesUpWhileFullAndTakesRoomThatFreesInTime)
{
    BoundedQueue<int> q(1);
    // Even with a zero wait, pushFor into an empty queue succeeds at once.
    ASSERT_TRUE(q.pushFor(1, 0ms));
    // Still full after the wait: refused, nothing queued.
    EXPECT_FALSE(q.pushFor(2, 20ms));
    EXPECT_EQ(q.size(), 1u);

    // Room that frees during the wait is taken.
    std::thread consumer([&] {
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(q.pop(), 1);
    });
    EXPECT_TRUE(q.pushFor(3, 5s));
    consumer.join();
    EXPECT_EQ(q.pop(), 3);

    // A queue closed during the wait refuses at once.
    ASSERT_TRUE(q.pushFor(4, 0ms));
    std::thread closer([&] {
        std::this_thread::sleep_for(20ms);
        q.close();
    });
    // close() during the five-second wait ends it at once with false; item 4, queued before the
    // close, still drains.
    EXPECT_FALSE(q.pushFor(5, 5s));
    closer.join();
    EXPECT_EQ(q.pop(), 4);
    EXPECT_EQ(q.pop(), std::nullopt);
}

TEST(BoundedQueue, CloseWakesBlockedProducerAndConsumer)
{
    BoundedQueue<int> full(1);
    ASSERT_TRUE(full.push(1));
    // These run on their own threads because push on a full queue and pop on an empty one both
    // block until close().
    auto producer = std::async(std::launch::async, [&] { return full.push(2); });

    BoundedQueue<int> empty(1);
    auto consumer = std::async(std::launch::async, [&] { return empty.pop(); });

    std::this_thread::sleep_for(30ms);
    full.close();
    empty.close();
    ASSERT_EQ(producer.wait_for(2s), std::future_status::ready);
    ASSERT_EQ(consumer.wait_for(2s), std::future_status::ready);
    EXPECT_FALSE(producer.get()) << "an item pushed into a closed queue is refused";
    EXPECT_EQ(consumer.get(), std::nullopt);
}

TEST(BoundedQueue, ClosedQueueDrainsThenEndsAndRefusesNewItems)
{
    BoundedQueue<int> q(4);
    q.push(7);
    q.push(8);
    q.close();
    EXPECT_TRUE(q.closed());
    EXPECT_FALSE(q.push(9));
    EXPECT_FALSE(q.tryPush(9));
    EXPECT_EQ(q.pop(), 7);
    EXPECT_EQ(q.pop(), 8);
    EXPECT_EQ(q.pop(), std::nullopt);
}

TEST(BoundedQueue, ConcurrentProducersLoseAndDuplicateNothing)
{
    constexpr int kProducers = 6;
    constexpr int kPerProducer = 5000;
    BoundedQueue<int> q(16);
    std::vector<int> seen;
    std::thread consumer([&] {
        while (auto v = q.pop())
            seen.push_back(*v);
    });
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i)
                ASSERT_TRUE(q.push(p * kPerProducer + i));
        });
    for (auto &t : producers)
        t.join();
    q.close();
    consumer.join();

    ASSERT_EQ(seen.size(), static_cast<size_t>(kProducers * kPerProducer));
    // Per producer the order holds; overall every value appears exactly once.
    std::vector<int> last(kProducers, -1);
    for (int v : seen) {
        // Producer p sends p*5000 through p*5000+4999, so dividing by 5000 gives its index; values
        // that rise per producer show each producer's order was kept.
        const int p = v / kPerProducer;
        EXPECT_GT(v, last[p]);
        last[p] = v;
    }
    // After sorting, the 30000 values each equal their position, which shows none was lost or
    // repeated.
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < kProducers * kPerProducer; ++i)
        ASSERT_EQ(seen[static_cast<size_t>(i)], i);
}
