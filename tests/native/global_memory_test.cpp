// The native layer's global memory keeps what the module relies on: a movable
// block keeps its handle when resized, growth is zero-filled, a refused resize
// changes nothing, and lock counts show in GlobalFlags.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "harness/harness.h"
#include "harness/test_names.h"
#include "harness/native/module_scope.h"

namespace {

// A block whose bytes are 1, 2, 3, ...
HGLOBAL NumberedBlock(UINT flags, size_t size) {
    HGLOBAL block = GlobalAlloc(flags, size);
    BYTE* data = static_cast<BYTE*>(GlobalLock(block));
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<BYTE>(i + 1);
    GlobalUnlock(block);
    return block;
}

struct ResizeCase {
    const char* name;
    UINT allocFlags;
    size_t from;
    size_t to;
    UINT resizeFlags;
    bool locked;       // locked once across the resize
    bool refused;      // the platform refuses the resize
    bool wantResized;  // else the call fails and the block stays as it was
};

const ResizeCase kResizeCases[] = {
    {"movable grows, zero-filled", GHND, 16, 40, GHND, false, false, true},
    {"movable shrinks, cut", GHND, 40, 16, GHND, false, false, true},
    {"locked movable grows, keeps its lock", GHND, 16, 40, GHND, true, false, true},
    {"fixed shrinks in place", GPTR, 40, 16, GMEM_ZEROINIT, false, false, true},
    {"refused resize leaves the block", GHND, 16, 40, GHND, false, true, false},
};

class GlobalMemoryTest : public BenchTest {};

std::ostream& operator<<(std::ostream& out, const ResizeCase& c) { return out << c.name; }

class GlobalResize : public GlobalMemoryTest, public testing::WithParamInterface<ResizeCase> {};

TEST_P(GlobalResize, KeepsTheBlockAsWindowsDoes) {
    const ResizeCase& c = GetParam();
    HGLOBAL block = NumberedBlock(c.allocFlags, c.from);
    if (c.locked) GlobalLock(block);
    HGLOBAL resized;
    if (c.refused) {
        inject::FailCall(Api::GlobalReAlloc, inject::Count(Api::GlobalReAlloc) + 1);
        native_bench::CallScope asModule(true);
        resized = GlobalReAlloc(block, c.to, c.resizeFlags);
    } else {
        resized = GlobalReAlloc(block, c.to, c.resizeFlags);
    }

    EXPECT_EQ(resized, c.wantResized ? block : nullptr)
        << "have handle " << resized << ", want " << (c.wantResized ? block : nullptr);
    size_t wantSize = c.wantResized ? c.to : c.from;
    EXPECT_EQ(GlobalSize(block), wantSize)
        << "have size " << GlobalSize(block) << ", want " << wantSize;
    UINT wantLocks = c.locked ? 1 : 0;
    UINT haveLocks = GlobalFlags(block) & GMEM_LOCKCOUNT;
    EXPECT_EQ(haveLocks, wantLocks)
        << "have lock count " << haveLocks << ", want " << wantLocks;

    std::vector<BYTE> want(wantSize, 0);
    for (size_t i = 0; i < std::min(c.from, wantSize); ++i) want[i] = static_cast<BYTE>(i + 1);
    std::vector<BYTE> have = RecordBytes(block);
    EXPECT_EQ(have, want) << "have other bytes than the kept ones followed by zeros";

    if (c.locked) GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlobalResize, testing::ValuesIn(kResizeCases), ByCaseName());

TEST_F(GlobalMemoryTest, MovableHandlesFitInThirtyTwoBits) {
    HGLOBAL block = GlobalAlloc(GHND, 4);
    EXPECT_LE(reinterpret_cast<uintptr_t>(block), uintptr_t{UINT32_MAX})
        << "have handle " << block << ", want one that a 32-bit record field holds";
    GlobalFree(block);
}

TEST_F(GlobalMemoryTest, LockCountFollowsLockAndUnlock) {
    HGLOBAL block = GlobalAlloc(GHND, 8);
    void* first = GlobalLock(block);
    void* second = GlobalLock(block);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, first) << "have " << second << " from the second lock, want " << first;
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);

    EXPECT_NE(GlobalUnlock(block), FALSE) << "have FALSE, want nonzero while still locked";
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
    EXPECT_EQ(GlobalUnlock(block), FALSE) << "have nonzero, want FALSE once unlocked";
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(GlobalUnlock(block), FALSE) << "have nonzero, want FALSE for an unlocked block";
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);

    EXPECT_EQ(GlobalFree(block), nullptr);
}

}  // namespace
