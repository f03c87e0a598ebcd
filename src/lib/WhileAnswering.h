#pragma once
// Runs long work (a whole conversion) on a worker thread while this thread's
// event loop keeps turning, so that the window answers and the end-of-program
// signals are read meanwhile. The work must not touch widgets; its failure is
// rethrown here.
#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <optional>
#include <thread>
#include <type_traits>

template <typename F>
auto WhileAnswering(F&& work) -> decltype(work()) {
    using R = decltype(work());
    QEventLoop loop;
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
    std::thread worker([&] {
        try {
            if constexpr (std::is_void_v<R>) work();
            else result = work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: reaches the loop even when it has not started yet.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (failure) std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<R>) return std::move(*result);
}
