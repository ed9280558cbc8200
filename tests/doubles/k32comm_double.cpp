// Recording double of k32Comm.dll; it also keeps the call log that the
// kFioUtil double appends to, so that the order of all host calls is kept.
// The module calls the host on the host's thread only, so no lock is taken.
#include <cstring>
#include <string>
#include <vector>

#include "doubles/doubles.h"

#define DOUBLE_EXPORT DOUBLES_API

namespace {

// The defaults here are repeated in HostDoubles_Reset, and the two have to be kept the same.
struct DoubleState {
    std::vector<HostCall> calls;
    int checkVersionResult = 1;
    int showPropertyResult = 0;
    std::string iniPath;
};

// Built on first use, so a call made during the start-up of another module still finds it ready.
DoubleState& State() {
    static DoubleState state;
    return state;
}

// Takes at most the six values that args can hold. Unused arguments and the property bytes are
// zeroed, so a logged call never shows leftover memory.
HostCall NewCall(int function, std::initializer_list<LONG_PTR> args) {
    HostCall call;
    std::memset(&call, 0, sizeof call);
    call.function = function;
    int i = 0;
    for (LONG_PTR arg : args) call.args[i++] = arg;
    return call;
}

}  // namespace

DOUBLE_EXPORT void HostDoubles_Reset() {
    DoubleState& state = State();
    state.calls.clear();
    state.checkVersionResult = 1;
    state.showPropertyResult = 0;
    state.iniPath.clear();
}

DOUBLE_EXPORT int HostDoubles_CallCount() {
    DoubleState& state = State();
    return static_cast<int>(state.calls.size());
}

// Valid indexes run from 0 to the call count less one; at() throws for others. The caller gets a
// copy, which later calls or a reset do not change.
DOUBLE_EXPORT void HostDoubles_Call(int index, HostCall* call) {
    DoubleState& state = State();
    *call = state.calls.at(static_cast<size_t>(index));
}

DOUBLE_EXPORT void HostDoubles_Append(const HostCall* call) {
    DoubleState& state = State();
    state.calls.push_back(*call);
}

DOUBLE_EXPORT void HostDoubles_SetCheckVersionResult(int result) {
    State().checkVersionResult = result;
}
DOUBLE_EXPORT int HostDoubles_CheckVersionResult() { return State().checkVersionResult; }
DOUBLE_EXPORT void HostDoubles_SetShowPropertyResult(int result) {
    State().showPropertyResult = result;
}
DOUBLE_EXPORT int HostDoubles_ShowPropertyResult() { return State().showPropertyResult; }

// The text is copied, so the caller's buffer may go away afterwards; path must not be null.
DOUBLE_EXPORT void HostDoubles_SetIniPath(const char* path) {
    DoubleState& state = State();
    state.iniPath = path;
}

DOUBLE_EXPORT int __cdecl c32SetDLLErrInfo(void* reserved1, int code, void* reserved2, int unit,
                                           int group, int line) {
    // The log keeps parameter order, with pointers stored as integers: code is args[1] and line is
    // args[5].
    HostCall call = NewCall(HOST_SET_ERR_INFO,
                            {reinterpret_cast<LONG_PTR>(reserved1), code,
                             reinterpret_cast<LONG_PTR>(reserved2), unit, group, line});
    HostDoubles_Append(&call);
    return 0;
}

DOUBLE_EXPORT int __cdecl k32GetKelvoIniFileName(char* buffer, int size) {
    // Logged before the buffer is looked at, so a call with a null buffer or a size of zero is
    // recorded too.
    HostCall call = NewCall(HOST_GET_INI_NAME, {reinterpret_cast<LONG_PTR>(buffer), size});
    HostDoubles_Append(&call);
    DoubleState& state = State();
    if (buffer != nullptr && size > 0) {
        // Keeps one byte for the terminator: with size 4, "a.ini" is cut to "a.i". A size of 1
        // yields just the terminator.
        size_t length = state.iniPath.size() < static_cast<size_t>(size - 1)
                            ? state.iniPath.size()
                            : static_cast<size_t>(size - 1);
        std::memcpy(buffer, state.iniPath.data(), length);
        buffer[length] = '\0';
    }
    // The answer is 1 even if the path was cut or nothing was written.
    return 1;
}
