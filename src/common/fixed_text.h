// Byte strings of bounded length in storage of their own. Every text of a
// run has a known upper bound (a command line of 126 characters, a screen of
// at most 771 bytes), so none needs a heap.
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
    return true;
  }
  constexpr bool append(std::size_t count, char c) {
    if (count > Capacity - size_) return false;
    while (count-- > 0) bytes_[size_++] = c;
    return true;
  }
  constexpr bool push_back(char c) { return append(1, c); }
  constexpr void clear() { size_ = 0; }

  constexpr std::string_view view() const { return {bytes_.data(), size_}; }
  constexpr operator std::string_view() const { return view(); }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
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
  std::array<char, Capacity> bytes_{};
  std::size_t size_ = 0;
};

// An absolute path as the file system spells it. Longer paths than this are
// refused as the system's own limit would refuse them.
inline constexpr std::size_t kLongestPath = 4096;
using PathText = FixedText<kLongestPath>;

}  // namespace bbneat
