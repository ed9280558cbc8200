// The dialog templates 111 to 113 as stored in K32PNM.fio, and the dialogs as
// they open on the screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "dialog/dialog_fixture.h"
#include "dialog/screenshot.h"
#include "resource_ids.h"

namespace {

class TemplateTest : public DialogTest {};

struct WantControl {
    // -1 marks the group box, which is left out wherever controls are looked up by id.
    int id;
    const wchar_t* text;
    DWORD style;
    // In dialog units, as the template stores them, not in pixels.
    short x, y, cx, cy;
};

// In template order, which is the tab order.
const WantControl kControls[] = {
    {1, L"OK", 0x50030001, 6, 42, 50, 14},
    {2, L"Abbrechen", 0x50030000, 61, 42, 50, 14},
    {230, L"&Hilfe", 0x50030000, 118, 42, 50, 14},
    {-1, L"Bitmaptyp", 0x50000007, 6, 6, 162, 30},
    {220, L"&Bin\u00e4r", 0x50030004, 16, 20, 54, 10},
    {221, L"&ASCII", 0x50000004, 89, 20, 54, 10},
};

struct WantDialog {
    FormatId id;
    int templateId;
    const wchar_t* title;
};

const WantDialog kDialogs[] = {
    {FMT_PBM, 111, L"PBM-Speicheroptionen"},
    {FMT_PGM, 112, L"PGM-Speicheroptionen"},
    {FMT_PPM, 113, L"PPM-Speicheroptionen"},
};

// Reads a DLGTEMPLATE (the classic layout, not DLGTEMPLATEEX) word by word.
class TemplateReader {
public:
    // The reader keeps only the pointer and knows no length, so the data must outlive it and hold
    // a complete template.
    explicit TemplateReader(const BYTE* data) : data_(data) {}
    // Each read moves the position on, so callers have to ask for the fields in exactly the order
    // in which they are stored. Copying with memcpy avoids any demand on the alignment of the
    // data.
    WORD Word() {
        WORD value;
        std::memcpy(&value, data_ + at_, 2);
        at_ += 2;
        return value;
    }
    // The low word comes first: 0x00C0 followed by 0x80C8 gives 0x80C800C0. Reading it in a
    // statement of its own fixes the order of the two Word calls.
    DWORD Dword() {
        DWORD value = Word();
        return value | static_cast<DWORD>(Word()) << 16;
    }
    short Short() { return static_cast<short>(Word()); }
    // A string or an 0xFFFF-prefixed ordinal, written as "#n".
    std::wstring NameOrOrdinal() {
        // The marker is only peeked at, because otherwise the word is already the first character
        // of the string. The words 0xFFFF, 128 give "#128"; a single zero word, as for an absent
        // menu, gives an empty string.
        if (Peek() == 0xFFFF) {
            Word();
            return L"#" + std::to_wstring(Word());
        }
        std::wstring text;
        for (WORD c = Word(); c != 0; c = Word()) text += static_cast<wchar_t>(c);
        return text;
    }
    // Rounds up to a multiple of four counted from the start of the template: 54 becomes 56, and
    // 56 stays.
    void AlignDword() { at_ = (at_ + 3) & ~static_cast<size_t>(3); }

private:
    WORD Peek() const {
        WORD value;
        std::memcpy(&value, data_ + at_, 2);
        return value;
    }
    const BYTE* data_;
    size_t at_ = 0;
};

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            char code[12];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
            out += code;
        }
    }
    return out;
}

bool IsButtonClass(const std::wstring& name) {
    // A template may name the button class by its predefined ordinal 0x80, which the reader writes
    // as "#128", or by name. Window class names ignore case, hence the upper-case comparison.
    if (name == L"#128") return true;
    std::wstring upper;
    for (wchar_t c : name) upper += static_cast<wchar_t>(std::towupper(c));
    return upper == L"BUTTON";
}

TEST_F(TemplateTest, TemplatesAreExactlyTheSaveOptionsLayout) {
    HINSTANCE instance = Module().instance;
    const WORD german = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
    for (const WantDialog& want : kDialogs) {
        SCOPED_TRACE(want.templateId);
        HRSRC resource =
            FindResourceExA(instance, RT_DIALOG, MAKEINTRESOURCEA(want.templateId), german);
        // Fatal, because the reader below would otherwise start from a null pointer.
        ASSERT_NE(resource, nullptr) << "no German dialog " << want.templateId;
        EXPECT_EQ(FindResourceExA(instance, RT_DIALOG, MAKEINTRESOURCEA(want.templateId),
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)),
                  nullptr);
        TemplateReader reader(static_cast<const BYTE*>(LockResource(LoadResource(instance, resource))));

        // The style and the control count are asserted rather than expected, since later reads
        // depend on them: point size and font name follow the title only if the style includes
        // DS_SETFONT, and the loop below reads as many items as kControls has.
        ASSERT_EQ(reader.Dword(), 0x80C800C0u) << "dialog style";
        EXPECT_EQ(reader.Dword(), 0u) << "extended style";
        ASSERT_EQ(reader.Word(), 6u) << "controls";
        EXPECT_EQ(reader.Short(), 83);
        EXPECT_EQ(reader.Short(), 42);
        EXPECT_EQ(reader.Short(), 174);
        EXPECT_EQ(reader.Short(), 62);
        EXPECT_EQ(Narrow(reader.NameOrOrdinal()), "") << "menu";
        EXPECT_EQ(Narrow(reader.NameOrOrdinal()), "") << "class";
        EXPECT_EQ(Narrow(reader.NameOrOrdinal()), Narrow(want.title));
        EXPECT_EQ(reader.Word(), 8u) << "point size";
        EXPECT_EQ(Narrow(reader.NameOrOrdinal()), "Helv");

        for (const WantControl& control : kControls) {
            SCOPED_TRACE(Narrow(control.text));
            // Each item starts on a four-byte boundary, while the strings before it can end on any
            // word.
            reader.AlignDword();
            EXPECT_EQ(reader.Dword(), control.style) << "style";
            EXPECT_EQ(reader.Dword(), 0u) << "extended style";
            EXPECT_EQ(reader.Short(), control.x);
            EXPECT_EQ(reader.Short(), control.y);
            EXPECT_EQ(reader.Short(), control.cx);
            EXPECT_EQ(reader.Short(), control.cy);
            // Stored as a 16-bit word, so reading it as signed turns 0xFFFF into the -1 of the
            // table.
            EXPECT_EQ(reader.Short(), control.id);
            std::wstring className = reader.NameOrOrdinal();
            EXPECT_TRUE(IsButtonClass(className)) << "class " << Narrow(className);
            EXPECT_EQ(Narrow(reader.NameOrOrdinal()), Narrow(control.text));
            // A count of zero also means that no extra bytes stand between this item and the next.
            EXPECT_EQ(reader.Word(), 0u) << "creation data";
        }
    }
}

std::wstring WindowText(HWND window) {
    // Longer text would be cut to 63 characters; the zeroed buffer leaves an empty string if
    // nothing is read.
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    return text;
}

// Opens each dialog as the user sees it; with K32PNM_SCREENSHOT_DIR set, also
// saves save-options-pbm.png and its siblings there.
TEST_F(TemplateTest, DialogsOpenWithTheirTitleTextsAndFocusOnOk) {
    // Null when the variable is not set, and then no picture is taken or written.
    const char* screenshots = std::getenv("K32PNM_SCREENSHOT_DIR");
    for (const WantDialog& want : kDialogs) {
        SCOPED_TRACE(Narrow(want.title));
        HGLOBAL record = OwnRecord(want.id, 0);
        std::wstring title;
        std::vector<std::wstring> texts;
        bool focusOnOk = false;
        HWND owner = nullptr;
        Picture picture;
        SessionOutcome outcome = RunSaveOptions(want.id, record, [&](DialogUser& user) {
            // All that needs the live window is gathered in the script; the comparisons wait until
            // the dialog is closed, so a mismatch cannot leave it open.
            title = WindowText(user.window());
            for (const WantControl& control : kControls) {
                if (control.id != -1) texts.push_back(WindowText(user.Control(control.id)));
            }
            focusOnOk = user.Focus() == user.Control(IDC_OK);
            owner = GetWindow(user.window(), GW_OWNER);
            if (screenshots != nullptr) picture = CaptureWindow(user.window());
            user.Click(IDC_CANCEL);
        });
        ExpectCleanSession(outcome, record);
        EXPECT_EQ(Narrow(title), Narrow(want.title));
        std::vector<std::wstring> wantTexts;
        for (const WantControl& control : kControls) {
            // The same filter as in the script, so that both lists line up entry by entry.
            if (control.id != -1) wantTexts.push_back(control.text);
        }
        EXPECT_EQ(texts, wantTexts);
        EXPECT_TRUE(focusOnOk) << "the focus is not on OK";
        EXPECT_EQ(owner, outcome.owner);
        if (screenshots != nullptr) {
            std::string name = std::string(screenshots) + "\\save-options-" +
                               (want.id == FMT_PBM ? "pbm" : want.id == FMT_PGM ? "pgm" : "ppm") +
                               ".png";
            EXPECT_TRUE(WritePng(name, picture)) << "cannot write " << name;
        }
        FreeHostRecord(record);
    }
}

}  // namespace
