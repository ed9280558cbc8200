// The text readers ask the system at each read of samples whether it saves the
// SSE registers (IsProcessorFeaturePresent, found at run time). Where the
// function is absent (Windows 95) or says no (NT 4.0, Windows 2000), the words
// scanner reads: the same rows, reports and _lread calls as where it says yes.
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "harness/checks.h"
#include "harness/harness.h"
#include "harness/test_names.h"

namespace {

enum Answer { ANSWER_AS_IT_IS, ANSWER_ABSENT, ANSWER_NO };

struct Outcome {
    LONG read = 0;
    std::vector<std::vector<BYTE>> rows;
    std::vector<std::tuple<int, int, int, int>> reports;  // code, unit, group, line
    int lreads = 0;
    int lookups = 0;  // GetProcAddress
    int queries = 0;  // IsProcessorFeaturePresent
};

Outcome ImportAnswering(FormatId format, const std::string& file, Answer answer) {
    HostDoubles_Reset();
    inject::Reset();
    if (answer == ANSWER_ABSENT) inject::FailCall(Api::GetProcAddress, 1);
    if (answer == ANSWER_NO) inject::FailCall(Api::IsProcessorFeaturePresent, 1);
    const ImportResult import = ImportBytes(format, file);
    Outcome outcome;
    outcome.read = import.read;
    for (const DeliveredRow& row : import.rows) outcome.rows.push_back(row.bytes);
    for (const Report& report : Reports())
        outcome.reports.emplace_back(report.code, report.unit, report.group, report.line);
    outcome.lreads = inject::Count(Api::Lread);
    outcome.lookups = inject::Count(Api::GetProcAddress);
    outcome.queries = inject::Count(Api::IsProcessorFeaturePresent);
    EXPECT_TRUE(inject::LiveAllocations().empty()) << "the import leaves a block behind";
    return outcome;
}

// Samples of one to four digits between blanks of every kind, long enough for
// several fills.
std::string Samples(unsigned count, unsigned below, unsigned seed) {
    std::mt19937 random(seed);
    const char blanks[] = {' ', ' ', '\n', '\t', '\r'};
    std::string text;
    for (unsigned i = 0; i < count; ++i) {
        text += std::to_string(random() % below);
        text += blanks[random() % sizeof blanks];
    }
    return text;
}

struct FileCase {
    std::string name;
    FormatId format;
    std::string file;
    LONG wantRead;
};

std::ostream& operator<<(std::ostream& out, const FileCase& c) { return out << c.name; }

const FileCase kFiles[] = {
    {"P2 levels", FMT_PGM, "P2 300 100 255\n" + Samples(30000, 256, 1), 1},
    {"P2 samples above 255 cut", FMT_PGM, "P2 300 100 255\n" + Samples(30000, 2000, 2), 1},
    {"P2 scaled", FMT_PGM, "P2 300 100 1000\n" + Samples(30000, 1001, 3), 1},
    {"P2 gray palette", FMT_PGM, "P2 300 100 15\n" + Samples(30000, 16, 4), 1},
    {"P3 levels", FMT_PPM, "P3 100 100 255\n" + Samples(30000, 256, 5), 1},
    {"P3 scaled", FMT_PPM, "P3 100 100 4095\n" + Samples(30000, 4096, 6), 1},
    {"P2 broken in row 60", FMT_PGM, "P2 300 100 255\n" + Samples(18000, 256, 7) + "12xx34\n" +
                                         Samples(12000, 256, 8), 0},
    {"P3 short by one sample", FMT_PPM, "P3 100 100 255\n" + Samples(29999, 256, 9), 0},
};

class SystemAnswer : public BenchTest, public testing::WithParamInterface<FileCase> {};

TEST_P(SystemAnswer, NoReadsTheSameAsYes) {
    const FileCase& c = GetParam();
    const Outcome yes = ImportAnswering(c.format, c.file, ANSWER_AS_IT_IS);
    EXPECT_EQ(yes.read, c.wantRead);
    EXPECT_EQ(yes.lookups, 1) << "the read looks IsProcessorFeaturePresent up once";
    EXPECT_EQ(yes.queries, 1) << "the read asks IsProcessorFeaturePresent once";
    for (Answer answer : {ANSWER_ABSENT, ANSWER_NO}) {
        SCOPED_TRACE(answer == ANSWER_ABSENT ? "IsProcessorFeaturePresent absent"
                                             : "IsProcessorFeaturePresent FALSE");
        const Outcome no = ImportAnswering(c.format, c.file, answer);
        EXPECT_EQ(no.read, yes.read);
        EXPECT_EQ(no.reports, yes.reports);
        EXPECT_EQ(no.lreads, yes.lreads);
        EXPECT_EQ(no.queries, answer == ANSWER_ABSENT ? 0 : 1);
        ASSERT_EQ(no.rows.size(), yes.rows.size());
        for (size_t i = 0; i < yes.rows.size(); ++i)
            ASSERT_EQ(no.rows[i], yes.rows[i]) << "row " << i << ": have \"" << Shown(no.rows[i])
                                               << "\", want \"" << Shown(yes.rows[i]) << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SystemAnswer, testing::ValuesIn(kFiles), ByCaseName());

}  // namespace
