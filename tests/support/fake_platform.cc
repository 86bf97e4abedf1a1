#include "support/fake_platform.h"

#include <algorithm>

#include "common/ascii_text.h"
#include "platform/text/slash_path.h"

namespace bbneat::testing {

bool FakeConsole::clear() {
  if (refuseClear) return false;
  transcript += "{clear}";
  return true;
}

bool FakeConsole::setForeground(int paletteIndex) {
  transcript += "{colour " + std::to_string(paletteIndex) + "}";
  return true;
}

bool FakeConsole::write(std::string_view bytes) {
  if (refuseWrites) return false;
  transcript += bytes;
  return true;
}

bool FakeConsole::flush() {
  ++flushes;
  return !refuseWrites;
}

void FakeConsole::reportEscapedFailure(std::string_view line) {
  escapedFailures += std::string(line) + "\n";
}

bool FakeConsole::reaches(StandardStream stream, const KnownFile& file) {
  bool output = stream == StandardStream::output;
  (output ? keptOutOf : errorAskedOf)
      .push_back({std::string(file.path.view()), file.identity, transcript.size(), escapedFailures.size()});
  const std::optional<FileIdentity>& identity = output ? outputIdentity : errorIdentity;
  const std::optional<std::string>& path = output ? outputPath : errorPath;
  bool sameIdentity = identity && file.identity && SameFile(*identity, *file.identity);
  bool samePath = path && SameIgnoringCase(*path, file.path);
  if (!sameIdentity && !samePath) return false;
  (output ? outputDropped : errorDropped) = true;
  return true;
}

namespace {

const char* AccessName(FileAccess access) {
  switch (access) {
    case FileAccess::readOnly: return "readOnly";
    case FileAccess::writeOnly: return "writeOnly";
    case FileAccess::readWrite: return "readWrite";
  }
  return "?";
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Resolved(const FakeFileSystem& fs, std::string_view path) {
  PathText absolute;
  TypedNames typed;
  absolute.assign(fs.currentDirectory);
  MakeAbsolute(path, absolute, typed);
  std::string exact(absolute.view());
  if (fs.files.count(exact) || fs.directories.count(exact)) return exact;
  for (const auto& [name, data] : fs.files) {
    if (SameIgnoringCase(name, exact)) return name;
  }
  for (const std::string& name : fs.directories) {
    if (SameIgnoringCase(name, exact)) return name;
  }
  // A missing file keeps its spelling; its directory is matched on its own.
  std::string parent = ParentOf(exact);
  for (const std::string& name : fs.directories) {
    if (SameIgnoringCase(name, parent)) return name + exact.substr(parent.size());
  }
  return exact;
}

}  // namespace

FakeFileSystem::FakeFileSystem() = default;

void FakeFileSystem::describe(SystemError error, SystemWords& into) {
  into.append("system error " + std::to_string(error));
}

bool FakeFileSystem::resolve(std::string_view path, std::string_view, PathText& absolutePath) {
  if (failResolve) return failed();
  return absolutePath.assign(Resolved(*this, path)) || failed();
}

FileIdentity FakeFileSystem::identityShownAt(const std::string& path, const FakeFileData& data) const {
  auto view = viewIdentities_.find(path);
  return view != viewIdentities_.end() ? view->second : data.identity;
}

std::optional<FileIdentity> FakeFileSystem::identityOfPath(const PathText& absolutePath) {
  std::string path(absolutePath.view());
  auto found = files.find(path);
  if (found == files.end()) return std::nullopt;
  return identityShownAt(path, *found->second);
}

OpenResult FakeFileSystem::open(const PathText& absolutePathText, FileAccess access,
                                bool createWhenMissing) {
  std::string absolutePath(absolutePathText.view());
  if (beforeOpen) beforeOpen(absolutePath);
  log.push_back("open " + absolutePath + " " + AccessName(access));
  if (refusedPaths.count(absolutePath) || directories.count(absolutePath)) return failed(), OpenResult{};
  auto denied = deniedAccess.find(absolutePath);
  if (denied != deniedAccess.end() && denied->second.count(access)) {
    failed();
    return {OpenStatus::accessDenied, {}};
  }
  auto found = files.find(absolutePath);
  if (found == files.end()) {
    if (!createWhenMissing || !directories.count(ParentOf(absolutePath))) return failed(), OpenResult{};
    log.push_back("create " + absolutePath);
    addFile(absolutePath, "");
    found = files.find(absolutePath);
  }
  if (found->second->readOnly && access != FileAccess::readOnly) {
    failed();
    return {OpenStatus::accessDenied, {}};
  }
  FileHandle handle{nextHandle_++};
  open_[handle.value] = OpenFile{absolutePath, found->second, access};
  ++found->second->openHandles;
  return {OpenStatus::opened, handle, found->second->kind};
}

bool FakeFileSystem::lockForRewrite(FileHandle file) {
  const OpenFile& open = openFile(file);
  log.push_back("lock " + open.path);
  return lockedPaths.count(open.path) == 0 || failed();
}

std::optional<FileIdentity> FakeFileSystem::identityOfHandle(FileHandle file) {
  const OpenFile& open = openFile(file);
  return identityShownAt(open.path, *open.data);
}

std::optional<FileSize> FakeFileSystem::length(FileHandle file) {
  if (failLength) return failed(), std::nullopt;
  return reportedLength.value_or(openFile(file).data->bytes.size());
}

std::optional<std::size_t> FakeFileSystem::readAt(FileHandle file, FileSize offset,
                                                  std::span<std::uint8_t> into) {
  OpenFile& open = openFile(file);
  log.push_back("read " + open.path + " " + std::to_string(offset) + " " +
                std::to_string(into.size()));
  if (failRead || open.access == FileAccess::writeOnly) return failed(), std::nullopt;
  const std::string& bytes = open.data->bytes;
  if (offset >= bytes.size()) return 0;
  std::size_t n = std::min<std::size_t>(into.size(), bytes.size() - offset);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, into.begin());
  return n;
}

void FakeFileSystem::holdTerminationUntilClosed(FileHandle file) {
  log.push_back("hold " + openFile(file).path);
}

bool FakeFileSystem::write(FileHandle file, std::string_view bytes) {
  OpenFile& open = openFile(file);
  log.push_back("write " + open.path + " " + std::to_string(bytes.size()));
  std::size_t stored = bytes.size();
  if (diskRoom) {
    stored = std::min(stored, *diskRoom);
    *diskRoom -= stored;
  }
  open.data->bytes.replace(open.position, stored, bytes.substr(0, stored));
  open.position += stored;
  return stored == bytes.size() || failed();
}

bool FakeFileSystem::cutTo(FileHandle file, FileSize length) {
  OpenFile& open = openFile(file);
  log.push_back("cut " + open.path + " " + std::to_string(length));
  if (failCut) return failed();
  if (open.data->kind == FileKind::regular) open.data->bytes.resize(length);
  return true;
}

bool FakeFileSystem::close(FileHandle file) {
  OpenFile open = openFile(file);
  log.push_back("close " + open.path);
  --open.data->openHandles;
  open_.erase(file.value);
  return failingCloses.count(open.path) == 0 || failed();
}

std::shared_ptr<FakeFileData> FakeFileSystem::addFile(const std::string& absolutePath,
                                                      std::string bytes, bool readOnly) {
  auto data = std::make_shared<FakeFileData>();
  data->bytes = std::move(bytes);
  data->readOnly = readOnly;
  data->identity = FileIdentity{1, nextIndex_++};
  files[absolutePath] = data;
  return data;
}

void FakeFileSystem::addLink(const std::string& absolutePath, const std::string& target) {
  files[absolutePath] = files.at(target);
}

void FakeFileSystem::addView(const std::string& absolutePath, const std::string& target,
                             FileIdentity shown) {
  addLink(absolutePath, target);
  viewIdentities_[absolutePath] = shown;
}

const std::string& FakeFileSystem::bytesOf(const std::string& absolutePath) const {
  return files.at(absolutePath)->bytes;
}

}  // namespace bbneat::testing
