// What Windows tells of an open handle: the identity of the file it reaches
// and the path it is reached by.
#include "platform/win32/file_identity.h"

#include <winternl.h>

#include <string>

#include "platform/text/wide_text.h"

namespace bbneat {
namespace {

// The size passed on is that of the structure, so `Information` has to be the type that belongs to
// `kind`.
template <typename Information>
bool Query(HANDLE handle, Information& into, FILE_INFORMATION_CLASS kind) {
  IO_STATUS_BLOCK status;
  return NT_SUCCESS(::NtQueryInformationFile(handle, &status, &into, sizeof into, kind));
}

// The second way to an identity, taken when GetFileInformationByHandle refuses the handle. All
// three queries must succeed, as a partly filled identity could match the wrong file.
std::optional<FileIdentity> NativeIdentityOf(HANDLE handle) {
  FILE_INTERNAL_INFORMATION number;
  FILE_STANDARD_INFORMATION standard;
  FILE_BASIC_INFORMATION basic;
  if (!Query(handle, number, FileInternalInformation) ||
      !Query(handle, standard, FileStandardInformation) ||
      !Query(handle, basic, FileBasicInformation)) {
    return std::nullopt;
  }
  // None of the three queries tells the volume, so its place holds 0. Size and time are in the
  // same units as in IdentityOf.
  return FileIdentity{0, static_cast<std::uint64_t>(number.IndexNumber.QuadPart),
                      static_cast<std::uint64_t>(standard.EndOfFile.QuadPart),
                      static_cast<std::uint64_t>(basic.LastWriteTime.QuadPart)};
}

// GetFinalPathNameByHandleW's names begin \\?\ (\\?\UNC\ for a share),
// which the program's paths do not.
std::u16string_view WithoutLongPathPrefix(std::u16string_view path, std::u16string& unc) {
  constexpr std::u16string_view kLong = u"\\\\?\\", kUnc = u"\\\\?\\UNC\\";
  // The longer prefix is tested first, because a share's name also begins with the shorter one:
  // \\?\UNC\server\share\a becomes \\server\share\a, and \\?\C:\a becomes C:\a. The share's form
  // is built in `unc`, so the view returned may point into either argument's text, and both must
  // outlive it.
  if (path.starts_with(kUnc)) {
    unc = u"\\\\";
    unc += path.substr(kUnc.size());
    return unc;
  }
  if (path.starts_with(kLong)) path.remove_prefix(kLong.size());
  return path;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) return NativeIdentityOf(handle);
  // Windows hands each 64-bit value over as two halves; the high one is widened before the shift
  // so that no bits are lost.
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                      (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
                      (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                          info.ftLastWriteTime.dwLowDateTime};
}

// Starts with room for MAX_PATH characters and grows to whatever size the system asks for.
std::optional<std::string> PathOf(HANDLE handle) {
  std::u16string path(MAX_PATH, u'\0');
  for (;;) {
    DWORD length = ::GetFinalPathNameByHandleW(handle, reinterpret_cast<wchar_t*>(path.data()),
                                               static_cast<DWORD>(path.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    // On success the length leaves out the closing null and is therefore below the buffer's size;
    // when the buffer is too small it counts the null.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    // The call is repeated in a loop, since the path may have grown again by a rename in between.
    path.resize(length);  // too small: length is the size needed
  }
  // Declared here so that it lives until the conversion has read the view.
  std::u16string unc;
  return Wtf8FromUtf16(WithoutLongPathPrefix(path, unc));
}

}  // namespace bbneat
