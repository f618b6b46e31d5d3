/*
 * Runs a function pointer with its context on a pthread with the requested stack size and joins
 * it. A ThreadWork record on the caller's stack carries any exception back to the caller.
 */
#include "reasoner/kernel/runtime/big_stack_thread.h"

#include <pthread.h>

#include <exception>

#include "common/invariant.h"

namespace kelmon::reasoner::detail {

namespace {

struct ThreadWork {
  void (*call)(void*);
  void* context;
  std::exception_ptr failure;
};

void* thread_main(void* arg) {
  auto* work = static_cast<ThreadWork*>(arg);
  try {
    work->call(work->context);
  } catch (...) {
    work->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

bool try_run_on_thread(std::size_t stack_bytes, void (*call)(void*), void* context) {
  ThreadWork work{call, context, nullptr};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  bool ok = pthread_attr_setstacksize(&attr, stack_bytes) == 0;
  pthread_t thread{};
  ok = ok && pthread_create(&thread, &attr, thread_main, &work) == 0;
  pthread_attr_destroy(&attr);
  if (!ok) return false;
  pthread_join(thread, nullptr);
  // The failure is read only after the join, once the thread no longer touches the record. A
  // thread that could not be started returns false before this point, so run_on_thread's invariant
  // fires only in that case.
  if (work.failure) std::rethrow_exception(work.failure);
  return true;
}

void run_on_thread(std::size_t stack_bytes, void (*call)(void*), void* context, std::string_view spawn_failure) {
  invariant(try_run_on_thread(stack_bytes, call, context), spawn_failure);
}

}  // namespace kelmon::reasoner::detail
