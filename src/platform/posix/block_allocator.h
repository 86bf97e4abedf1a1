// Blocks of memory for the C library's own few requests, in place of its
// allocator (see alone_allocator.cc): handed out from an arena and never
// given back, and mapped one at a time beyond it, each unmapped when freed.
#pragma once

#include <atomic>
#include <cstddef>

namespace bbneat {

class BlockAllocator {
 public:
  static constexpr std::size_t kLeastAlignment = alignof(std::max_align_t);

  // The arena must be aligned to kLeastAlignment; constant, so that a
  // static allocator is ready before any code runs.
  constexpr BlockAllocator(unsigned char* arena, std::size_t bytes) : arena_(arena), bytes_(bytes) {}

  // Null, with errno set to ENOMEM, when the block cannot be had; an
  // alignment below kLeastAlignment counts as that one. `alignment` must be
  // a power of two.
  void* allocate(std::size_t size, std::size_t alignment = kLeastAlignment);
  // A block from allocate(), or null.
  void release(void* block);
  // The size it was asked with.
  static std::size_t sizeOf(void* block);
  // Whether it lies in the arena.
  bool holds(const void* block) const;

 private:
  unsigned char* takeFromArena(std::size_t room);

  unsigned char* arena_;
  std::size_t bytes_;
  std::atomic<std::size_t> used_{0};
};

}  // namespace bbneat
