// The layer's side of the hooks: what the installed hook says about one call,
// and the notice to the observer when a block begins or ends.
#ifndef K32PNM_POSIX_LAYER_HOOKS_H
#define K32PNM_POSIX_LAYER_HOOKS_H

#include "posix_hooks.h"

// No failure and no limit when no hook is installed.
PosixHookAnswer AskHook(PosixCall call);

// call is PosixCall::GlobalAlloc for a block that is new, PosixCall::GlobalFree
// for one that is gone.
void ObserveBlock(PosixCall call, void* block);

#endif
