// Where the host's records keep their fields, as literal numbers of the
// host's layout. The tests read and write records through these, never
// through the module's own constants, so that a wrong offset in the module
// cannot hide behind the same constant in its test.
#ifndef K32PNM_TESTS_HARNESS_RECORD_OFFSETS_H
#define K32PNM_TESTS_HARNESS_RECORD_OFFSETS_H

#include <cstdint>

namespace offsets {

// FileData: host fields a completed write sets (572 to 1, the rest to 0).
constexpr uint32_t kWrittenAt = 572;
constexpr uint32_t kClearedOnWrite[] = {576, 580, 584, 616, 648, 652};
constexpr uint32_t kClearedWordAt = 682;

// FileData: the image description.
constexpr uint32_t kBitsPerPixelAt = 588;
constexpr uint32_t kWidthAt = 592;
constexpr uint32_t kHeightAt = 596;
constexpr uint32_t kImageTypeAt = 608;
constexpr uint32_t kPaletteAt = 612;
constexpr uint32_t kPrivateSizeAt = 684;

// FileData: the owning format's private tail.
constexpr uint32_t kSignatureAt = 730;
constexpr uint32_t kPrivateVersionAt = 734;
constexpr uint32_t kAsciiTypeAt = 736;
constexpr uint32_t kMaxValueAt = 740;  // PGM and PPM; PBM keeps dataOffset here

constexpr uint16_t kPrivateVersion = 400;

// Per format, indexed by FormatId: PBM, PGM, PPM.
constexpr uint32_t kRecordSize[] = {744, 748, 748};
constexpr uint32_t kDialogRecordSize[] = {754, 758, 758};
constexpr uint32_t kDataOffsetAt[] = {740, 744, 744};
constexpr int32_t kPrivateSize[] = {8, 12, 12};
constexpr uint32_t kSignature[] = {0x464D4250, 0x464D4750, 0x464D5050};  // "PBMF" ...

// FormatInfo.
constexpr uint32_t kFormatInfoSize = 112;

}  // namespace offsets

#endif
