// The save-options dialog: the user picks the text or the binary variant for
// the next export; OK writes the choice into the record and the setting.
#include <windows.h>

#include <mbstring.h>

#include <cstdint>

#include "filedata/filedata.h"
#include "hostapi/host_libs.h"
#include "module/module.h"
#include "module/operations.h"
#include "options/ascii_setting.h"
#include "resource_ids.h"

namespace {

constexpr DWORD kPathSize = 260;

// What an open dialog edits. One set per format, so one dialog per format may
// be open at a time.
struct DialogState {
    int32_t dialogAsciiType;  // 0 binary, anything else text
    BOOL helpOpened;          // the help must be closed when the dialog ends
};

DialogState dialogState[kFormatCount];

void OpenHelp(HWND window, const FormatConstants& format) {
    kFioWinHelp(window, kHelpContext, format.helpContext);
    dialogState[format.id].helpOpened = TRUE;
}

void Choose(HWND window, const FormatConstants& format, int32_t asciiType) {
    dialogState[format.id].dialogAsciiType = asciiType;
    CheckRadioButton(window, IDC_BINARY, IDC_ASCII, asciiType != 0 ? IDC_ASCII : IDC_BINARY);
}

void OnCommand(HWND window, int control, const FormatConstants& format) {
    DialogState& state = dialogState[format.id];
    switch (control) {
    case IDC_OK:
    case IDC_CANCEL:
        EndDialog(window, control);
        if (state.helpOpened) {
            kFioWinHelp(window, kHelpQuit, 0);
            state.helpOpened = FALSE;
        }
        break;
    case IDC_BINARY:
        Choose(window, format, 0);
        break;
    case IDC_ASCII:
        Choose(window, format, 1);
        break;
    case IDC_HELP_BUTTON:
        OpenHelp(window, format);
        break;
    default:
        break;
    }
}

// One procedure per format, which knows its format from the template argument.
// DialogBoxParamA could hand the format over, as WM_INITDIALOG's lParam, but no
// later message brings it back, and the dialog's state stays in the module's
// per-format variables rather than in the window.
template <FormatId id>
INT_PTR CALLBACK SaveOptionsDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    const FormatConstants& format = Format(id);
    switch (message) {
    case WM_INITDIALOG:
        CheckRadioButton(window, IDC_BINARY, IDC_ASCII,
                         dialogState[id].dialogAsciiType != 0 ? IDC_ASCII : IDC_BINARY);
        dialogState[id].helpOpened = FALSE;
        return TRUE;
    case WM_COMMAND:
        OnCommand(window, LOWORD(wParam), format);
        return FALSE;
    case WM_HELP:
        OpenHelp(window, format);
        return format.dialogHelpResult;
    default:
        return FALSE;
    }
}

constexpr DLGPROC kDialogProcs[kFormatCount] = {
    SaveOptionsDlgProc<FMT_PBM>, SaveOptionsDlgProc<FMT_PGM>, SaveOptionsDlgProc<FMT_PPM>};

// The dialog runs in the module's directory. A path without a directory part
// leaves the current directory as it is.
void EnterModuleDirectory() {
    char path[kPathSize];
    GetModuleFileNameA(moduleInstance, path, kPathSize);
    // Multibyte-aware, so that a trail byte of a double-byte character is not taken for '\'.
    unsigned char* const start = reinterpret_cast<unsigned char*>(path);
    unsigned char* slash = _mbsrchr(start, '\\');
    if (slash == nullptr) return;
    // A drive's root keeps its backslash: "Z:" alone names the drive's current directory.
    if (slash == start + 2 && path[1] == ':') ++slash;
    *slash = '\0';
    SetCurrentDirectoryA(path);
}

}  // namespace

LONG ShowSaveOptions(HWND owner, HGLOBAL fileData, const FormatConstants& format) {
    filedata::LockedRecord record(fileData);
    if (record.data() == nullptr) return 0;
    const bool own = record.IsOwn(format);
    DialogState& state = dialogState[format.id];
    state.dialogAsciiType = own ? filedata::AsciiType(record.data()) : ReadAsciiTypeSetting(format);

    // The dialog leaves the directory current that it found: where that
    // cannot be saved whole, it runs there instead of in the module's.
    char savedDirectory[kPathSize] = {};
    const DWORD savedLength = GetCurrentDirectoryA(kPathSize, savedDirectory);
    const bool saved = savedLength > 0 && savedLength < kPathSize;
    if (saved) EnterModuleDirectory();
    INT_PTR result = DialogBoxParamA(moduleInstance, MAKEINTRESOURCEA(format.dialogId), owner,
                                     kDialogProcs[format.id], 0);
    if (saved) SetCurrentDirectoryA(savedDirectory);
    // The result is the id of the button that ended the dialog; 0 and -1 mean it was never shown.
    if (result != IDC_OK) return 0;

    if (!own) {
        // A failed resize leaves the record as it was; the dialog only answers 0.
        if (!record.Resize(format.dialogRecordSize)) return 0;
        filedata::StampOwner(record.data(), format);
    }
    filedata::Set32(record.data(), filedata::kAsciiType, state.dialogAsciiType);
    StoreAsciiTypeSetting(format, state.dialogAsciiType);
    return 1;
}
