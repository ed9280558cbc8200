#include "layer_hooks.h"

#include <atomic>

namespace {

std::atomic<PosixHook> installedHook{nullptr};
std::atomic<PosixBlockObserver> installedObserver{nullptr};

}  // namespace

extern "C" void SetPosixHook(PosixHook hook) { installedHook.store(hook); }

extern "C" void SetPosixBlockObserver(PosixBlockObserver observer) {
    installedObserver.store(observer);
}

PosixHookAnswer AskHook(PosixCall call) {
    PosixHook hook = installedHook.load();
    return hook != nullptr ? hook(call) : PosixHookAnswer{false, -1, 0, false, 0, false};
}

void ObserveBlock(PosixCall call, void* block) {
    PosixBlockObserver observer = installedObserver.load();
    if (observer != nullptr) observer(call, block);
}
