#include "support/fake_platform.h"

#include <algorithm>

#include "platform/path_posix.h"

namespace bbneat::testing {

bool FakeConsole::clear() {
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

namespace {

const char* AccessName(FileAccess access) {
  switch (access) {
    case FileAccess::readWrite: return "readWrite";
    case FileAccess::writeOnly: return "writeOnly";
    case FileAccess::readOnly: return "readOnly";
  }
  return "?";
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

class FakeFile final : public File {
 public:
  FakeFile(FakeFileSystem& fs, std::string path, std::shared_ptr<FakeFileData> data)
      : fs_(fs), path_(std::move(path)), data_(std::move(data)) {
    ++data_->openHandles;
  }
  ~FakeFile() override { release(); }

  std::optional<FileIdentity> identity() override { return data_->identity; }

  std::optional<std::uint64_t> length() override {
    if (fs_.failLength) return std::nullopt;
    return fs_.reportedLength.value_or(data_->bytes.size());
  }

  std::optional<std::size_t> readAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
    fs_.log.push_back("read " + path_ + " " + std::to_string(offset) + " " +
                      std::to_string(into.size()));
    if (fs_.failRead) return std::nullopt;
    if (offset >= data_->bytes.size()) return 0;
    std::size_t n = std::min<std::size_t>(into.size(), data_->bytes.size() - offset);
    std::copy_n(data_->bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, into.begin());
    return n;
  }

  bool write(std::string_view bytes) override {
    fs_.log.push_back("write " + path_ + " " + std::to_string(bytes.size()));
    std::size_t stored = bytes.size();
    if (fs_.diskRoom) {
      stored = std::min(stored, *fs_.diskRoom);
      *fs_.diskRoom -= stored;
    }
    data_->bytes.replace(position_, stored, bytes.substr(0, stored));
    position_ += stored;
    return stored == bytes.size();
  }

  bool cutTo(std::uint64_t length) override {
    fs_.log.push_back("cut " + path_ + " " + std::to_string(length));
    if (fs_.failCut) return false;
    if (!data_->device) data_->bytes.resize(length);
    return true;
  }

  bool close() override {
    fs_.log.push_back("close " + path_);
    release();
    return fs_.failingCloses.count(path_) == 0;
  }

 private:
  void release() {
    if (released_) return;
    released_ = true;
    --data_->openHandles;
  }

  FakeFileSystem& fs_;
  std::string path_;
  std::shared_ptr<FakeFileData> data_;
  std::size_t position_ = 0;
  bool released_ = false;
};

}  // namespace

FakeFileSystem::FakeFileSystem() = default;

std::optional<std::string> FakeFileSystem::resolve(std::string_view path) {
  if (failResolve) return std::nullopt;
  std::string exact = JoinAbsolute(AbsoluteNames(currentDirectory, path));
  if (files.count(exact) || directories.count(exact)) return exact;
  for (const auto& [name, data] : files) {
    if (SameNameIgnoringCase(name, exact)) return name;
  }
  for (const std::string& name : directories) {
    if (SameNameIgnoringCase(name, exact)) return name;
  }
  // A missing file keeps its spelling; its directory is matched on its own.
  std::string parent = ParentOf(exact);
  for (const std::string& name : directories) {
    if (SameNameIgnoringCase(name, parent)) return name + exact.substr(parent.size());
  }
  return exact;
}

std::optional<FileIdentity> FakeFileSystem::identify(const std::string& absolutePath) {
  auto found = files.find(absolutePath);
  if (found == files.end()) return std::nullopt;
  return found->second->identity;
}

OpenResult FakeFileSystem::open(const std::string& absolutePath, FileAccess access) {
  log.push_back("open " + absolutePath + " " + AccessName(access));
  if (refusedPaths.count(absolutePath) || directories.count(absolutePath)) {
    return {OpenStatus::refused, nullptr};
  }
  auto denied = deniedAccess.find(absolutePath);
  if (denied != deniedAccess.end() && denied->second.count(access)) {
    return {OpenStatus::accessDenied, nullptr};
  }
  auto found = files.find(absolutePath);
  if (found == files.end()) {
    if (!directories.count(ParentOf(absolutePath))) return {OpenStatus::refused, nullptr};
    log.push_back("create " + absolutePath);
    addFile(absolutePath, "");
    found = files.find(absolutePath);
  }
  if (found->second->readOnly && access != FileAccess::readOnly) {
    return {OpenStatus::accessDenied, nullptr};
  }
  return {OpenStatus::opened, std::make_unique<FakeFile>(*this, absolutePath, found->second)};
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

const std::string& FakeFileSystem::bytesOf(const std::string& absolutePath) const {
  return files.at(absolutePath)->bytes;
}

int FakeFileSystem::openHandles() const {
  std::set<const FakeFileData*> counted;  // hard links share their data
  int handles = 0;
  for (const auto& [name, data] : files) {
    if (counted.insert(data.get()).second) handles += data->openHandles;
  }
  return handles;
}

}  // namespace bbneat::testing
