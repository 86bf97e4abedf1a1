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
  append(StandardStream::output, bytes);
  return true;
}

bool FakeConsole::flush() {
  ++flushes;
  return !refuseWrites;
}

void FakeConsole::reportEscapedFailure(std::string_view line) {
  escapedFailures += std::string(line) + "\n";
  append(StandardStream::error, std::string(line) + "\n");
}

std::optional<FileHandle> FakeConsole::fileOf(StandardStream stream) {
  asked.push_back({stream, transcript.size(), escapedFailures.size()});
  return stream == StandardStream::output ? output_ : error_;
}

void FakeConsole::sendTo(StandardStream stream, FakeFileSystem& fs, const std::string& path,
                         FileAccess access) {
  PathText absolute;
  absolute.assign(path);
  OpenResult opened = fs.open(absolute, access, /*createWhenMissing=*/true);
  if (opened.status != OpenStatus::opened) throw std::runtime_error("cannot open " + path);
  fs_ = &fs;
  (stream == StandardStream::output ? output_ : error_) = opened.handle;
  fs.log.clear();  // the shell's doing, before the run
}

void FakeConsole::append(StandardStream stream, std::string_view bytes) {
  const std::optional<FileHandle>& file = stream == StandardStream::output ? output_ : error_;
  if (file && fs_ != nullptr) fs_->append(*file, bytes);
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

ResolveStatus FakeFileSystem::resolve(std::string_view path, std::string_view,
                                      PathText& absolutePath) {
  if (failResolve) return failed(), ResolveStatus::refused;
  std::string resolved = Resolved(*this, path);
  for (const std::string& directory : failingLookUps) {
    if (resolved.starts_with(directory + "/")) return failed(), ResolveStatus::lookUpFailed;
  }
  return absolutePath.assign(resolved) ? ResolveStatus::resolved : (failed(), ResolveStatus::refused);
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
  bool created = found == files.end();
  if (created) {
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
  return {OpenStatus::opened, handle, found->second->kind, created};
}

bool FakeFileSystem::lockForRewrite(FileHandle file) {
  const OpenFile& open = openFile(file);
  log.push_back("lock " + open.path);
  if (whileLocking) whileLocking(open.path);
  return lockedPaths.count(open.path) == 0 || failed();
}

std::optional<FileIdentity> FakeFileSystem::identityOfHandle(FileHandle file) {
  const OpenFile& open = openFile(file);
  return identityShownAt(open.path, *open.data);
}

bool FakeFileSystem::pathOfHandle(FileHandle file, PathText& path) {
  const std::string& opened = openFile(file).path;
  auto shown = pathsShown.find(opened);
  return !pathsOfHandlesUnknown && path.assign(shown != pathsShown.end() ? shown->second : opened);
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
  // Opened for writing alone, it is read through a fresh opening for reading.
  if (failRead || (open.access == FileAccess::writeOnly && !mayOpen(open.path, FileAccess::readOnly))) {
    return failed(), std::nullopt;
  }
  return copyOut(open.path, *open.data, offset, into);
}

bool FakeFileSystem::mayOpen(const std::string& path, FileAccess access) const {
  auto denied = deniedAccess.find(path);
  return refusedPaths.count(path) == 0 && (denied == deniedAccess.end() || !denied->second.count(access));
}

std::size_t FakeFileSystem::copyOut(const std::string& path, const FakeFileData& data,
                                    FileSize offset, std::span<std::uint8_t> into) const {
  const std::string& bytes = data.bytes;
  if (readsEmpty.count(path) || offset >= bytes.size()) return 0;
  std::size_t n = std::min<std::size_t>(into.size(), bytes.size() - offset);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, into.begin());
  return n;
}

StartOfPath FakeFileSystem::readStartOf(const PathText& absolutePath, std::span<std::uint8_t> into) {
  std::string path(absolutePath.view());
  log.push_back("look " + path + " " + std::to_string(into.size()));
  auto found = files.find(path);
  if (found == files.end() || found->second->kind != FileKind::regular) {
    return {StartOfPath::Found::noFile};
  }
  if (failRead || !mayOpen(path, FileAccess::readOnly)) return failed(), StartOfPath{};
  return {StartOfPath::Found::bytes, copyOut(path, *found->second, 0, into)};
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

void FakeFileSystem::append(FileHandle file, std::string_view bytes) {
  OpenFile& open = openFile(file);
  open.data->bytes += bytes;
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
