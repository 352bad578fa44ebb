#pragma once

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
// result is dropped, so it must own everything it touches.
template <typename T> std::optional<T> resultWithin(std::function<T()> work, int limitMs)
{
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> future = promise->get_future();
    std::thread([promise, work = std::move(work)] { promise->set_value(work()); }).detach();
    if (future.wait_for(std::chrono::milliseconds(limitMs)) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

} // namespace tarnellcd
