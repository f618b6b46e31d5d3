#include "python/interrupt_scope.h"

#include <csignal>

#include "common/interrupt.h"

namespace kelmon::py {

namespace {

struct sigaction g_previous {};
int g_depth = 0;  // calls hold the GIL, so only nesting (never two threads) reaches here twice

void on_sigint(int signal, siginfo_t* info, void* context) {
  request_interrupt();
  // The interpreter's own handler still runs, so its pending-signal flag is set too.
  if ((g_previous.sa_flags & SA_SIGINFO) != 0) {
    if (g_previous.sa_sigaction != nullptr) g_previous.sa_sigaction(signal, info, context);
  } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(signal);
  }
}

class SigintHook {
 public:
  SigintHook() {
    if (g_depth++ != 0) return;
    clear_interrupt();
    struct sigaction current {};
    if (sigaction(SIGINT, nullptr, &current) != 0) return;
    // Ignored or default: Ctrl-C does not reach Python code either, so leave it be.
    if ((current.sa_flags & SA_SIGINFO) == 0 && (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN)) return;
    g_previous = current;
    struct sigaction hook {};
    hook.sa_sigaction = on_sigint;
    hook.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&hook.sa_mask);
    installed_ = sigaction(SIGINT, &hook, nullptr) == 0;
  }
  ~SigintHook() {
    if (installed_) sigaction(SIGINT, &g_previous, nullptr);
    --g_depth;
  }
  SigintHook(const SigintHook&) = delete;
  SigintHook& operator=(const SigintHook&) = delete;

 private:
  bool installed_ = false;
};

}  // namespace

PyObject* run_interruptible(PyObject* (*body)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*), PyObject* self,
                            PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
  PyObject* result = nullptr;
  {
    SigintHook hook;
    result = body(self, args, nargs, kwnames);
  }
  if (g_depth != 0 || !interrupt_requested()) return result;
  clear_interrupt();
  // What the cut engines produced is thrown away, whatever it was.
  Py_XDECREF(result);
  PyErr_Clear();
  if (PyErr_CheckSignals() == 0) PyErr_SetNone(PyExc_KeyboardInterrupt);
  return nullptr;
}

}  // namespace kelmon::py
