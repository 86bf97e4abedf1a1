// A directory seen through a FUSE union mount at another path, as a board
// host's merged view of its disks shows it: mergerfs numbers its files anew
// and reports a device of its own, so neither identity nor path tells a
// file seen through it. Mounted for a test (root only) and taken down with
// it.
#pragma once

#include <filesystem>
#include <string>

namespace bbneat::testing {

class FuseView {
 public:
  // `options` are mergerfs's: by default nothing is cached, so the view
  // reads what the directory holds at that moment.
  FuseView(const std::filesystem::path& of, const std::filesystem::path& at,
           const std::string& options = "cache.files=off");
  ~FuseView();
  FuseView(const FuseView&) = delete;
  FuseView& operator=(const FuseView&) = delete;

  bool mounted() const { return mounted_; }
  // Why it could not be mounted, for the test to skip with.
  const std::string& whyNot() const { return whyNot_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace bbneat::testing
