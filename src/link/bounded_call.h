#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace tarnellcd {

// Runs `work` on a thread of its own and waits up to `limitMs` for its
// result: for a system call that has no limit of its own (a host name's
// lookup). nullopt when it took longer; it then finishes unwatched and its
// result is dropped, so it must own everything it touches. `whileWaiting`,
// where given, is called every `sliceMs` of the wait.
template <typename T>
std::optional<T> resultWithin(std::function<T()> work, int limitMs,
                              const std::function<void()>& whileWaiting, int sliceMs)
{
    using Clock = std::chrono::steady_clock;
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> future = promise->get_future();
    std::thread([promise, work = std::move(work)] { promise->set_value(work()); }).detach();
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    const std::chrono::milliseconds slice(whileWaiting ? sliceMs : limitMs);
    while (future.wait_for(std::min<Clock::duration>(slice, deadline - Clock::now())) !=
           std::future_status::ready) {
        if (Clock::now() >= deadline)
            return std::nullopt;
        if (whileWaiting)
            whileWaiting();
    }
    return future.get();
}

} // namespace tarnellcd
