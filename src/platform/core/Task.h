// Task<T>: asynchronous work that outlives components. A task coroutine starts at once; the background
// operations it awaits (TaskSource) complete on worker threads and continue on the main thread through
// the main-thread queue. A frame routine awaits a task by polling it once per frame.
#pragma once

#include <atomic>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"

namespace lr {

// The queue of the running engine; tasks and their sources post through it.
std::shared_ptr<MainThreadQueue> CurrentMainThreadQueue();

template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
  bool done = false;
  std::optional<TaskValue<T>> value;
  std::exception_ptr error;
  std::vector<std::coroutine_handle<>> continuations;

  void Complete() {
    done = true;
    auto waiting = std::move(continuations);
    for (auto h : waiting) h.resume();
  }
};

template <class T = void>
class Task;

namespace detail {
template <class T>
struct TaskPromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  void return_value(T value) { state->value.emplace(std::move(value)); }
};
template <>
struct TaskPromiseBase<void> {
  std::shared_ptr<TaskState<void>> state = std::make_shared<TaskState<void>>();
  void return_void() { state->value.emplace(); }
};
}  // namespace detail

template <class T>
class Task {
 public:
  struct promise_type : detail::TaskPromiseBase<T> {
    Task get_return_object() { return Task(this->state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<promise_type> h) const noexcept {
          // The frame goes first: whoever holds the task keeps only the shared state.
          auto s = h.promise().state;
          h.destroy();
          s->Complete();
        }
        void await_resume() const noexcept {}
      };
      return Final{};
    }
    void unhandled_exception() {
      this->state->error = std::current_exception();
      Log::Exception(this->state->error);
    }
  };

  Task() = default;
  explicit Task(std::shared_ptr<TaskState<T>> state) : state(std::move(state)) {}

  bool Valid() const { return state != nullptr; }
  bool IsDone() const { return state && state->done; }
  bool Failed() const { return state && state->done && state->error; }
  // The result of a finished task; rethrows the task's failure.
  decltype(auto) Result() const {
    if (!IsDone()) throw std::logic_error("the task has not finished");
    if (state->error) std::rethrow_exception(state->error);
    if constexpr (std::is_void_v<T>) {
      return;
    } else {
      return static_cast<const T&>(*state->value);
    }
  }

  // Awaiting from another task coroutine resumes it on the main thread when this one finishes. While
  // it waits, the frame is parked with the engine's queue, so an engine that closes first destroys it.
  auto operator co_await() const {
    struct Awaiter {
      Task task;
      std::coroutine_handle<> frame;
      std::shared_ptr<MainThreadQueue> queue;

      bool await_ready() const noexcept { return task.IsDone(); }
      void await_suspend(std::coroutine_handle<> h) {
        frame = h;
        task.state->continuations.push_back(h);
        queue = CurrentMainThreadQueue();
        if (queue) {
          queue->Park(h, [weak = std::weak_ptr<TaskState<T>>(task.state), h] {
            if (auto s = weak.lock()) std::erase(s->continuations, h);
          });
        }
      }
      auto await_resume() const {
        if (queue) queue->Unpark(frame);
        if constexpr (std::is_void_v<T>) {
          task.Result();
        } else {
          return T(task.Result());
        }
      }
    };
    return Awaiter{*this, {}, nullptr};
  }

  static Task FromResult(TaskValue<T> value) {
    auto s = std::make_shared<TaskState<T>>();
    s->value.emplace(std::move(value));
    s->done = true;
    return Task(std::move(s));
  }

 private:
  std::shared_ptr<TaskState<T>> state;
};

// The completing side of a background operation. Complete it from any thread, exactly once; the task
// finishes on the main thread. A source dropped without completing fails its task.
template <class T = void>
class TaskSource {
 public:
  TaskSource() : core(std::make_shared<Core>(CurrentMainThreadQueue())) {}

  Task<T> GetTask() const { return Task<T>(core->state); }
  void SetResult(TaskValue<T> value) const { core->Finish(std::move(value), nullptr); }
  void SetException(std::exception_ptr error) const { core->Finish(std::nullopt, error); }

 private:
  struct Core {
    explicit Core(std::shared_ptr<MainThreadQueue> q) : queue(std::move(q)) {
      if (!queue) throw std::logic_error("a task source needs a running engine");
      queue->BeginOperation();
    }
    ~Core() {
      if (!finished.load())
        Finish(std::nullopt, std::make_exception_ptr(std::runtime_error("the operation was abandoned")));
    }
    void Finish(std::optional<TaskValue<T>> value, std::exception_ptr error) {
      if (finished.exchange(true)) return;
      queue->Post([s = state, v = std::move(value), error]() mutable {
        if (error) s->error = error;
        else s->value = std::move(v);
        s->Complete();
      });
      queue->EndOperation();
    }
    std::shared_ptr<MainThreadQueue> queue;
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::atomic<bool> finished{false};
  };
  std::shared_ptr<Core> core;
};

}  // namespace lr
