// In the native build the module shares the process with the tests and calls
// the same platform layer. A thread-local mark tells the module's calls from
// the test's own: the export wrappers set it, the host callbacks clear it.
#ifndef K32PNM_TESTS_HARNESS_NATIVE_MODULE_SCOPE_H
#define K32PNM_TESTS_HARNESS_NATIVE_MODULE_SCOPE_H

namespace native_bench {

// Marks the calls on this thread as the module's (true) or the host's (false)
// for its lifetime, then restores the previous mark.
class CallScope {
public:
    explicit CallScope(bool module);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    bool previous_;
};

}  // namespace native_bench

#endif
