// The native bench counts and logs only what the module does: the test's own
// calls into the same platform layer are neither counted nor logged, and a
// block of the module's leaves the log when anyone frees it.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "harness/harness.h"

namespace {

class NativeInjectionTest : public BenchTest {};

TEST_F(NativeInjectionTest, SeesOnlyTheModulesCalls) {
    HGLOBAL own = NewHostRecord(16);
    HGLOBAL info = Exports(FMT_PBM).GetFormatInfo();
    ASSERT_NE(info, nullptr);

    EXPECT_EQ(inject::Count(Api::GlobalAlloc), 1)
        << "have " << inject::Count(Api::GlobalAlloc) << " allocations, want the module's one";
    std::vector<HGLOBAL> live = inject::LiveAllocations();
    EXPECT_EQ(live, std::vector<HGLOBAL>{info})
        << "have " << live.size() << " live blocks, want the FormatInfo only";

    GlobalFree(info);
    EXPECT_TRUE(inject::LiveAllocations().empty()) << "have a freed block still live";
    FreeHostRecord(own);
}

}  // namespace
