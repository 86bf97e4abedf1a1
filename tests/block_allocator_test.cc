// The blocks that stand in for the C library's allocator in the program
// linked alone: aligned, apart, and beyond a full arena mapped and given
// back. A small arena of the test's own shows both kinds of block.
#include "platform/posix/block_allocator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bbneat {
namespace {

constexpr std::size_t kArenaBytes = 1024;

struct Arena {
  alignas(BlockAllocator::kLeastAlignment) unsigned char bytes[kArenaBytes] = {};
  BlockAllocator blocks{bytes, kArenaBytes};
};

bool AlignedTo(const void* block, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(block) % alignment == 0;
}

// Whether the page holding `at` is mapped: a mapping of its own may not
// be put there if it is. (msync() would tell too, but not under qemu-user,
// which keeps the guest's whole address space mapped on the host.)
bool IsMapped(const void* at) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(at) & ~(page - 1));
  void* probe = ::mmap(start, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (probe == MAP_FAILED) return errno == EEXIST;
  ::munmap(probe, page);
  return probe != start;  // a kernel without the flag put it elsewhere
}

struct Asked {
  std::size_t size;
  std::size_t alignment;
};

// Sizes and alignments in an order that leaves the arena's rooms of every
// length, until the arena is full and the rest are mapped.
const std::vector<Asked> kAsked = {
    {1, 1},   {0, 16},   {17, 16},  {15, 8},   {33, 64},  {100, 32}, {1, 256},
    {7, 16},  {200, 16}, {3, 128},  {64, 64},  {5000, 16}, {9, 4096}, {31, 16},
    {300, 16}, {2, 512},  {70000, 16}, {1, 16},
};

TEST(BlockAllocatorTest, BlocksAreAlignedAndNoneOverlapsAnother) {
  Arena arena;
  std::vector<unsigned char*> blocks;
  bool mappedAny = false, heldAny = false;
  for (const Asked& asked : kAsked) {
    auto* block = static_cast<unsigned char*>(arena.blocks.allocate(asked.size, asked.alignment));
    ASSERT_NE(block, nullptr) << asked.size;
    EXPECT_TRUE(AlignedTo(block, std::max(asked.alignment, BlockAllocator::kLeastAlignment)))
        << asked.size << " aligned to " << asked.alignment;
    EXPECT_EQ(BlockAllocator::sizeOf(block), asked.size);
    if (arena.blocks.holds(block)) {
      heldAny = true;
      EXPECT_LE(block + asked.size, arena.bytes + kArenaBytes) << asked.size << " runs past the arena";
    } else {
      mappedAny = true;
    }
    std::memset(block, static_cast<int>(blocks.size() + 1), asked.size);
    blocks.push_back(block);
  }
  ASSERT_TRUE(heldAny && mappedAny) << "the cases must fill the arena and go beyond it";
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (std::size_t at = 0; at < kAsked[i].size; ++at) {
      ASSERT_EQ(blocks[i][at], static_cast<unsigned char>(i + 1)) << "block " << i << " at " << at;
    }
    EXPECT_EQ(BlockAllocator::sizeOf(blocks[i]), kAsked[i].size) << "header of block " << i;
  }
  for (unsigned char* block : blocks) arena.blocks.release(block);
}

TEST(BlockAllocatorTest, AMappedBlockIsUnmappedWhenReleasedAndAnArenaOneStays) {
  Arena arena;
  auto* held = static_cast<unsigned char*>(arena.blocks.allocate(100));
  ASSERT_TRUE(arena.blocks.holds(held));
  for (std::size_t size : {std::size_t{2000}, std::size_t{1} << 20}) {
    auto* block = static_cast<unsigned char*>(arena.blocks.allocate(size));
    ASSERT_NE(block, nullptr);
    ASSERT_FALSE(arena.blocks.holds(block));
    block[size - 1] = 1;
    ASSERT_TRUE(IsMapped(block + size - 1));
    arena.blocks.release(block);
    EXPECT_FALSE(IsMapped(block + size - 1)) << size << " still mapped once released";
  }
  arena.blocks.release(held);
  held[99] = 7;  // still the arena's: writing it must not fault
  EXPECT_EQ(held[99], 7);
  arena.blocks.release(nullptr);
}

TEST(BlockAllocatorTest, ASizeThatCannotBeHadIsRefusedWithEnomem) {
  Arena arena;
  for (std::size_t size : {SIZE_MAX, SIZE_MAX - 10, SIZE_MAX / 2 * 2}) {
    errno = 0;
    EXPECT_EQ(arena.blocks.allocate(size), nullptr) << size;
    EXPECT_EQ(errno, ENOMEM) << size;
  }
  EXPECT_NE(arena.blocks.allocate(10), nullptr) << "a refusal takes nothing from the arena";
  EXPECT_TRUE(arena.blocks.holds(arena.blocks.allocate(10)));
}

}  // namespace
}  // namespace bbneat
