// The fixture and the views of the host-call log.
#include "harness/harness.h"

void BenchTest::SetUp() {
    HostDoubles_Reset();
    inject::Reset();
}

// Every scan releases its display context, whatever the test did with it.
void BenchTest::TearDown() {
    EXPECT_EQ(inject::LiveDisplayContexts(), 0) << "a display context is left undeleted";
    inject::Reset();
}

std::vector<HostCall> HostCalls(HostFunction function) {
    std::vector<HostCall> calls;
    int count = HostDoubles_CallCount();
    for (int i = 0; i < count; ++i) {
        HostCall call;
        HostDoubles_Call(i, &call);
        if (call.function == function) calls.push_back(call);
    }
    return calls;
}

std::vector<Report> Reports() {
    std::vector<Report> reports;
    for (const HostCall& call : HostCalls(HOST_SET_ERR_INFO)) {
        reports.push_back({call.args[0], static_cast<int>(call.args[1]), call.args[2],
                           static_cast<int>(call.args[3]), static_cast<int>(call.args[4]),
                           static_cast<int>(call.args[5])});
    }
    return reports;
}
