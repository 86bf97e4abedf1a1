// Which file a handle or path reaches, told apart from every other whatever
// name led to it; and a file the run knows by its path and that identity.
// The console needs these as much as the file system, and nothing more of it.
#pragma once

#include <cstdint>
#include <optional>

#include "common/file_size.h"
#include "common/fixed_text.h"

namespace bbneat {

// Which file a handle or path reaches, whatever name led to it: the file's
// number on its volume (device and inode, or volume serial number and file
// index), with its length and the time of its last change.
struct FileIdentity {
  FileNumber volume = 0;
  FileNumber index = 0;  // 0 where the system numbers no file (DOS)
  FileSize length = 0;
  FileNumber modified = 0;  // in the system's own units, to its finest
  // Where the system numbers no file: a number made of the name the file's
  // directory holds it under, since length and time alone match any two
  // files made empty in the same moment.
  FileNumber name = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Whether two identities are one file. The same number on the same volume
// is; but one volume can show up under two volume numbers (a second mount of
// it, an overlay's merged view, each drive letter of Wine), so the same file
// number with the same length and time of last change counts as the same
// file too. Where no file has a number, its name, length and time tell. A
// false match only refuses a run; a missed one could see the history
// overwritten.
constexpr bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.index != b.index || a.name != b.name) return false;
  if (a.index != 0 && a.volume == b.volume) return true;
  return a.length == b.length && a.modified == b.modified;
}

// A file the run knows: by its absolute path, as the file system spells it,
// and by its identity where the system keeps one. Either can fail to tell a
// view of the file, so each guard that can asks both.
struct KnownFile {
  PathText path;
  std::optional<FileIdentity> identity;
};

}  // namespace bbneat
