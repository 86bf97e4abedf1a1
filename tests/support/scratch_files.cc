/*
 * Makes scratch directories that last as long as their object, and reads and writes whole files as
 * raw bytes. Failures to make, read or write throw, but cleaning up does not.
 */
#include "support/scratch_files.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace bbneat::testing {

TemporaryDirectory::TemporaryDirectory() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A name already taken makes create_directory return false, and the next attempt draws another
    // number; other errors throw at once.
    std::filesystem::path candidate = base / ("bbneat-e2e-" + std::to_string(random() % 1000000000));
    // create_directory makes it only if no other test has it already.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;  // a test that failed may leave files read-only; remove_all copes
  // The error_code overload reports failure instead of throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ignored);
}

void TemporaryDirectory::openToEveryone() const {
  std::filesystem::permissions(path_, std::filesystem::perms::all);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // The extra parentheses keep this from being parsed as a function declaration.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode keeps Windows from turning each "\n" into "\r\n".
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace bbneat::testing
