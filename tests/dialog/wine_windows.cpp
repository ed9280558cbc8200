// Wine without a window manager: a managed window waits two seconds for the
// window manager every time it is hidden, and nobody draws its frame. The test
// program's windows are made unmanaged, so Wine draws caption and frame itself
// (as the screenshots show them) and closes dialogs at once. The setting is
// Wine's per-program one and means nothing on Windows.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

class UnmanagedWindows : public ::testing::Environment {
public:
    // Before the first window, when Wine's display driver reads its settings.
    void SetUp() override {
        HKEY key;
        if (RegCreateKeyExA(HKEY_CURRENT_USER,
                            "Software\\Wine\\AppDefaults\\dialog_tests.exe\\X11 Driver", 0, nullptr,
                            0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        RegSetValueExA(key, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
        RegCloseKey(key);
    }
};

::testing::Environment* const unmanagedWindows =
    ::testing::AddGlobalTestEnvironment(new UnmanagedWindows);

}  // namespace
