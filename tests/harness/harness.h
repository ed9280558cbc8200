// The test bench: the module as the host sees it, the recording host libraries,
// failure injection and small helpers for files, records and rows. The same
// declarations serve the win32 build (the real K32PNM.fio under Wine) and the
// native build (the module sources linked with the POSIX layer).
#ifndef K32PNM_TESTS_HARNESS_H
#define K32PNM_TESTS_HARNESS_H

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "doubles/doubles.h"
#include "hostapi/callbacks.h"
#include "module/export_types.h"
#include "module/formats.h"

// ---------------------------------------------------------------- the module

struct FormatExports {
    GetFormatInfoFn GetFormatInfo;
    GetFileDataFn GetFileData;
    ShowDlgFileDataFn ShowDlgFileData;
    ShowDlgSaveOptionFn ShowDlgSaveOption;  // null in the native build
    FileReadFn FileRead;
    FileWriteFn FileWrite;
};

// A GetFileData result that is a record: neither 0 (not the format's file)
// nor -1 (a failure).
inline bool IsScanRecord(LONG_PTR scan) { return scan != 0 && scan != -1; }

struct ModuleApi {
    LONG(WINAPI* GetFileFmtNum)();
    FormatExports format[kFormatCount];
    HINSTANCE instance;
};

// Loads the module on first use (win32: LoadLibrary "K32PNM.fio" and
// GetProcAddress by name; native: the linked functions after DllMain attach).
const ModuleApi& Module();
inline const FormatExports& Exports(FormatId id) { return Module().format[id]; }

// Calls the export at an ordinal (win32 only; null where nothing is exported).
void* ProcByOrdinal(int ordinal);

// ------------------------------------------------------- failure injection
enum class Api { GlobalAlloc, GlobalReAlloc, GlobalFree, GlobalLock, GlobalUnlock,
                 CreatePalette, Lread, Lwrite, Llseek, GetFileSize, GetProcAddress,
                 IsProcessorFeaturePresent };

namespace inject {
// Clears counts, plans and the allocation log. Called by BenchTest::SetUp.
void Reset();
// Calls of the module to the API since Reset.
int Count(Api api);
// The nth call (1-based, counted from Reset) fails as Windows reports it:
// null handle, HFILE_ERROR from _lread/_lwrite/_llseek. GetProcAddress fails
// with null, as where the function is absent (IsProcessorFeaturePresent on
// Windows 95); IsProcessorFeaturePresent answers FALSE, as on NT 4.0.
void FailCall(Api api, int nth);
// The nth _lread or _lwrite transfers at most `bytes` bytes.
void ShortCall(Api api, int nth, long bytes);
// The nth _lread or _lwrite transfers `missing` bytes fewer than it asks for.
void ShortBy(Api api, int nth, long missing);
// Until Reset, every _lread from the nth on transfers at most `bytes` bytes,
// as if the file came in pieces of that size from there.
void LimitReads(int nth, long bytes);
// Until Reset, every _lread whose range, from the file position over the
// bytes it may transfer (after the limit above), holds `offset` fails, as
// over a bad sector.
void FailReadsCovering(long offset);
// How _llseek answers a position past 2^31 - 1, which its LONG cannot hold:
// with the position's low 32 bits, as Wine does, or as Windows does, negative
// below 2^32 and HFILE_ERROR from there on. Until Reset, which brings back the
// build's own (Wine's in the win32 build, Windows' in the native one).
enum class SeekAnswer { WINE, WINDOWS };
void AnswerSeeks(SeekAnswer answer);
// Blocks the module allocated (GlobalAlloc) since Reset that nobody has freed.
std::vector<HGLOBAL> LiveAllocations();
// Display contexts made (CreateICA) since Reset and not deleted (DeleteDC).
int LiveDisplayContexts();

// While it lives, the module's CreateICA calls all get one display context
// made beforehand, and its DeleteDC of that one leaves it; both are counted as
// before. Under Wine a new context costs more than an import, in a test of
// thousands of imports. The native build's contexts cost nothing: there it
// changes nothing.
class OneDisplayContext {
public:
    OneDisplayContext();
    ~OneDisplayContext();
    OneDisplayContext(const OneDisplayContext&) = delete;
    OneDisplayContext& operator=(const OneDisplayContext&) = delete;
};
}  // namespace inject

// ------------------------------------------------------------------- files
// The tag of a TempFile that stands for an absent file.
struct AbsentFile {};

// A temporary file that is removed when the object goes.
class TempFile {
public:
    explicit TempFile(const std::string& bytes = std::string());
    // A path where no file is, until something writes one there.
    explicit TempFile(AbsentFile);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    // Open handles are closed by the destructor or by Close.
    HFILE OpenRead();
    HFILE OpenReadWrite();
    // The same file made to hold `bytes`: a handle for reading and writing at
    // its start. Cheaper than a new file when a test imports thousands of texts.
    HFILE Rewrite(const std::string& bytes);
    // Zeros behind the bytes up to `size`, sparse where the file system keeps
    // holes; false where it refuses a file that long. Closes open handles.
    bool Extend(uint64_t size);
    void Close();
    std::string Bytes() const;

private:
    std::string path_;
    HFILE handle_ = HFILE_ERROR;
    bool writable_ = false;  // handle_ was opened for reading and writing
};

// A pipe that holds `bytes` with its writing end closed: reads get the bytes,
// seeks fail, as with any file that is no regular file.
class PipeFile {
public:
    explicit PipeFile(const std::string& bytes);
    ~PipeFile();
    PipeFile(const PipeFile&) = delete;
    PipeFile& operator=(const PipeFile&) = delete;

    HFILE handle() const { return handle_; }

private:
    HFILE handle_ = HFILE_ERROR;
};

// A file holding `bytes`, or an absent one for null.
TempFile FileOrAbsent(const char* bytes);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
std::string TempDirectory();  // a fresh directory for this test process
// A path the test process can open for a file given relative to the source
// tree's root ("tests/corpus/x.pbm" reaches a file of the corpus).
std::string SourcePath(const std::string& relative);

// ----------------------------------------------------------------- records
std::vector<BYTE> RecordBytes(HGLOBAL record);
size_t RecordSize(HGLOBAL record);
int LockCount(HGLOBAL record);
// A movable, zero-filled block of the given size, like a host record.
HGLOBAL NewHostRecord(size_t size);
void FreeHostRecord(HGLOBAL record);
// Frees a record a scan returned, and the palette it holds.
void FreeScannedRecord(HGLOBAL record);
int32_t RecordField32(HGLOBAL record, uint32_t offset);
uint16_t RecordField16(HGLOBAL record, uint32_t offset);
void SetRecordField32(HGLOBAL record, uint32_t offset, int32_t value);
std::vector<PALETTEENTRY> PaletteEntries(HPALETTE palette);

// ------------------------------------------------------------ rows (import)
struct DeliveredRow {
    LONG row;
    LONG width;
    LONG flags;
    LONG constants[4];  // arguments 2, 5, 8 and 9: want 0, 1, -1, 7
    bool sameContext;   // argument 1 was the collector's ReadContext
    LineBufferRef* ref;
    BYTE* address;
    std::vector<BYTE> bytes;  // the first rowBytes bytes at the row address
};

// A host's side of FileRead. The ReadContext comes first so that the module's
// context pointer leads back to the collector.
struct RowCollector {
    ReadContext context{1};
    size_t rowBytes = 0;                        // bytes copied from each row
    std::function<LONG(LONG row)> answer;       // PutLineProc result; 1 when empty
    std::vector<DeliveredRow> rows;
    const FormatConstants* format = nullptr;    // set by ImportRows
};

// Calls the format's FileRead with a collector; rowBytes defaults to the
// host row size of the record's width when 0.
LONG ImportRows(FormatId id, HFILE file, HGLOBAL fileData, RowCollector& collector);

// Scan + FileRead of bytes; fileData is freed (with its palette) afterwards.
struct ImportResult {
    LONG_PTR scan = 0;           // GetFileData result
    LONG read = 0;               // FileRead result (not run when the scan failed)
    std::vector<DeliveredRow> rows;
    std::vector<BYTE> record;    // record bytes after the scan
};
ImportResult ImportBytes(FormatId id, const std::string& fileBytes);
// The same through a handle at the start of an open file.
ImportResult ImportFile(FormatId id, HFILE file);

// ------------------------------------------------------------ rows (export)
struct RequestedRow {
    LONG args[8];  // all eight GetLineProc arguments
};

struct RowSupplier {
    std::vector<std::vector<BYTE>> rows;        // the host's rows, top first
    std::function<LONG_PTR(LONG row)> stop;     // non-empty: result 0/-1 to stop, else 1
    std::vector<RequestedRow> requests;
    LineBufferRef ref{nullptr};
    std::vector<BYTE> current;                  // the buffer handed to the module
};

LONG ExportRows(FormatId id, HFILE file, HGLOBAL fileData, RowSupplier& supplier);

// ------------------------------------------------------------ host calls
std::vector<HostCall> HostCalls(HostFunction function);

// One c32SetDLLErrInfo call.
struct Report {
    LONG_PTR reserved1;
    int code;
    LONG_PTR reserved2;
    int unit;
    int group;
    int line;
};
std::vector<Report> Reports();

// ---------------------------------------------------------------- fixture
// Resets the doubles and the injection counters around every test.
class BenchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

#endif
