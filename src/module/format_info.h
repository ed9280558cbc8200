// The FormatInfo record's layout, as the host reads it: the module writes its
// fields, the reference host reads them back.
#ifndef K32PNM_MODULE_FORMAT_INFO_H
#define K32PNM_MODULE_FORMAT_INFO_H

#include <cstddef>

namespace formatinfo {

constexpr size_t kSize = 112;
constexpr size_t kTypeCode = 0;       // 16 bits
constexpr size_t kGatedTypeCode = 2;  // 16 bits: the type code when CheckFIOVersion passes, else 0
constexpr size_t kConstantOne = 8;
constexpr size_t kShortName = 28;
constexpr size_t kShortNameSize = 4;
constexpr size_t kLongName = 32;
constexpr size_t kLongNameSize = 48;
constexpr size_t kMagicLength1 = 98;  // of the text variant's magic
constexpr size_t kMagicLength2 = 99;  // of the binary variant's
constexpr size_t kMagic1 = 100;
constexpr size_t kMagic2 = 104;
constexpr size_t kMagicSize = 4;

}  // namespace formatinfo

#endif
