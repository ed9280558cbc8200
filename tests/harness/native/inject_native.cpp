// Failure injection in the native build, through the platform layer's hook.
// Only calls made while the module runs (see module_scope.h) are counted,
// planned to fail or come up short, and have their blocks logged.
#include <posix_hooks.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "harness/harness.h"
#include "harness/native/module_scope.h"

namespace {

constexpr int kApiCount = static_cast<int>(PosixCall::Count);

// An Api is counted under the PosixCall of the same position.
constexpr bool SamePlace(Api api, PosixCall call) {
    return static_cast<int>(api) == static_cast<int>(call);
}
static_assert(SamePlace(Api::GlobalAlloc, PosixCall::GlobalAlloc) &&
                  SamePlace(Api::CreatePalette, PosixCall::CreatePalette) &&
                  SamePlace(Api::Llseek, PosixCall::Llseek) &&
                  SamePlace(Api::IsProcessorFeaturePresent, PosixCall::IsProcessorFeaturePresent) &&
                  static_cast<int>(Api::IsProcessorFeaturePresent) + 1 == kApiCount,
              "Api and PosixCall list the same calls in one order");

struct Plan {
    Api api;
    int nth;
    PosixHookAnswer answer;
};

// Never destroyed: the layer may call the hook while the process ends.
struct InjectionState {
    std::mutex mutex;
    int counts[kApiCount] = {};
    std::vector<Plan> plans;
    int limitFrom = 0;     // the first _lread the limit applies to
    long readLimit = -1;   // negative for none
    long badOffset = -1;   // every _lread over it fails; negative for none
    bool seekWraps = false;
    std::vector<HGLOBAL> live;  // the module's blocks, in the order allocated
    int displayContexts = 0;    // live in the layer at Reset
};

InjectionState& State() {
    static InjectionState* state = new InjectionState;
    return *state;
}

thread_local bool inModule = false;

PosixHookAnswer Answer(PosixCall call) {
    PosixHookAnswer answer{false, -1, 0, false, 0, false};
    if (!inModule) return answer;
    InjectionState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    Api api = static_cast<Api>(call);
    int nth = ++state.counts[static_cast<int>(call)];
    for (const Plan& plan : state.plans) {
        if (plan.api == api && plan.nth == nth) answer = plan.answer;
    }
    if (api == Api::Llseek) answer.seekWraps = state.seekWraps;
    if (api == Api::Lread) {
        if (state.readLimit >= 0 && nth >= state.limitFrom &&
            (answer.limit < 0 || answer.limit > state.readLimit))
            answer.limit = state.readLimit;
        if (state.badOffset >= 0) {
            answer.failAtOffset = true;
            answer.offset = state.badOffset;
        }
    }
    return answer;
}

// Any free ends a block, whoever makes it; only the module's allocations are logged.
void Observe(PosixCall call, void* block) {
    InjectionState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (call == PosixCall::GlobalAlloc) {
        if (inModule) state.live.push_back(block);
        return;
    }
    state.live.erase(std::remove(state.live.begin(), state.live.end(), block), state.live.end());
}

void AddPlan(Api api, int nth, PosixHookAnswer answer) {
    InjectionState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.plans.push_back(Plan{api, nth, answer});
}

// Installed before main, so that the module's first call is seen already.
struct Installer {
    Installer() {
        SetPosixHook(Answer);
        SetPosixBlockObserver(Observe);
    }
} installer;

}  // namespace

namespace native_bench {

CallScope::CallScope(bool module) : previous_(inModule) { inModule = module; }
CallScope::~CallScope() { inModule = previous_; }

}  // namespace native_bench

namespace inject {

void Reset() {
    InjectionState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    std::fill(std::begin(state.counts), std::end(state.counts), 0);
    state.plans.clear();
    state.readLimit = -1;
    state.badOffset = -1;
    state.seekWraps = false;
    state.live.clear();
    state.displayContexts = PosixLiveDisplayContexts();
}

int Count(Api api) {
    InjectionState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.counts[static_cast<int>(api)];
}

void FailCall(Api api, int nth) { AddPlan(api, nth, PosixHookAnswer{true, -1, 0, false, 0, false}); }

void ShortCall(Api api, int nth, long bytes) { AddPlan(api, nth, PosixHookAnswer{false, bytes, 0, false, 0, false}); }

void ShortBy(Api api, int nth, long missing) {
    AddPlan(api, nth, PosixHookAnswer{false, -1, missing, false, 0, false});
}

void LimitReads(int nth, long bytes) {
    InjectionState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.limitFrom = nth;
    state.readLimit = bytes;
}

void FailReadsCovering(long offset) {
    InjectionState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.badOffset = offset;
}

void AnswerSeeks(SeekAnswer answer) {
    InjectionState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.seekWraps = answer == SeekAnswer::WINE;
}

std::vector<HGLOBAL> LiveAllocations() {
    InjectionState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.live;
}

int LiveDisplayContexts() {
    InjectionState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    return PosixLiveDisplayContexts() - state.displayContexts;
}

OneDisplayContext::OneDisplayContext() = default;
OneDisplayContext::~OneDisplayContext() = default;

}  // namespace inject
