// Byte strings of bounded length in storage of their own. Every text of a
// run has a known upper bound (a command line of 126 characters, a screen of
// at most 771 bytes), so none needs a heap. A NUL always follows the bytes,
// so a path can go to the system as it is, without a copy.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace bbneat {

template <std::size_t Capacity>
class FixedText {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  constexpr FixedText() = default;

  // Appends the whole text, or nothing when it does not fit.
  constexpr bool append(std::string_view text) {
    if (text.size() > Capacity - size_) return false;
    for (char c : text) bytes_[size_++] = c;
    bytes_[size_] = '\0';
    return true;
  }
  constexpr bool append(std::size_t count, char c) {
    if (count > Capacity - size_) return false;
    while (count-- > 0) bytes_[size_++] = c;
    bytes_[size_] = '\0';
    return true;
  }
  constexpr bool push_back(char c) { return append(1, c); }
  constexpr void clear() { truncate(0); }
  // Keeps the first `size` bytes.
  constexpr void truncate(std::size_t size) {
    if (size < size_) size_ = size;
    bytes_[size_] = '\0';
  }
  constexpr bool assign(std::string_view text) {
    clear();
    return append(text);
  }
  // For a system call that writes a NUL-terminated text: its storage, of
  // kCapacity + 1 bytes, and then the length up to the NUL it wrote.
  constexpr char* storage() { return bytes_.data(); }
  constexpr void takeLengthFromNul() {
    size_ = 0;
    while (size_ < Capacity && bytes_[size_] != '\0') ++size_;
    bytes_[size_] = '\0';
  }

  constexpr std::string_view view() const { return {bytes_.data(), size_}; }
  // The bytes and the NUL behind them.
  constexpr const char* c_str() const { return bytes_.data(); }
  constexpr operator std::string_view() const { return view(); }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  // Changes a byte of the text; the text keeps its length.
  constexpr char& operator[](std::size_t i) { return bytes_[i]; }
  constexpr char operator[](std::size_t i) const { return bytes_[i]; }
  constexpr char* begin() { return bytes_.data(); }
  constexpr char* end() { return bytes_.data() + size_; }

  friend constexpr bool operator==(const FixedText& a, const FixedText& b) {
    return a.view() == b.view();
  }
  friend constexpr bool operator==(const FixedText& a, std::string_view b) {
    return a.view() == b;
  }

 private:
  std::array<char, Capacity + 1> bytes_{};  // one more for the NUL
  std::size_t size_ = 0;
};

// An absolute path as the file system spells it; a longer path is refused.
// A run holds two on its stack (the history's and the screen file's), and a
// program may be started with a stack of 16 KB, so the limit is well above
// any board's paths rather than the system's own. Each system's build may
// set its own: DOS keeps paths to 128 characters, Windows' stack is large.
#ifdef BBNEAT_LONGEST_PATH
inline constexpr std::size_t kLongestPath = BBNEAT_LONGEST_PATH;
#else
inline constexpr std::size_t kLongestPath = 1024;
#endif
using PathText = FixedText<kLongestPath>;

}  // namespace bbneat
