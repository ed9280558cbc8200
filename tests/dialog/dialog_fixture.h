// What the dialog tests share: a host ini file of the test's own, records as
// the host would hand them in, and the process's current directory put back.
#ifndef K32PNM_TESTS_DIALOG_DIALOG_FIXTURE_H
#define K32PNM_TESTS_DIALOG_DIALOG_FIXTURE_H

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "dialog/dialog_session.h"
#include "harness/format_names.h"
#include "harness/harness.h"
#include "harness/test_names.h"

constexpr const char* kNoValue = "<none>";

// The titles as the user reads them.
inline const char* DialogTitle(FormatId id) {
    static const char* const titles[] = {"PBM-Speicheroptionen", "PGM-Speicheroptionen",
                                         "PPM-Speicheroptionen"};
    return titles[id];
}

// A format's own record as the header scan leaves it, with the given asciiType.
HGLOBAL OwnRecord(FormatId id, int32_t asciiType);

// A record another module made: every byte a pattern, the signature not this
// format's, asciiType 1 (which the dialog must not take for a foreign record).
HGLOBAL ForeignRecord(FormatId id, size_t size);

class DialogTest : public BenchTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the ini file's whole text; "" for a file with nothing in it.
    void WriteIni(const std::string& text);
    // The format's stored AsciiType text, or kNoValue.
    std::string Stored(FormatId id) const;
    void Store(FormatId id, const char* value);
    // Checks the session went as the user played it, and left nothing locked or reported.
    void ExpectCleanSession(const SessionOutcome& outcome, HGLOBAL record);

    std::unique_ptr<TempFile> ini_;
    std::string startDirectory_;
};

std::string Describe(const std::vector<std::string>& problems);

#endif
