// The allocator the program linked alone uses in place of the C library's,
// as the C library's callers see it: this test program is linked with it,
// so every allocation here, the test framework's and the C++ library's
// included, is its own. Each function keeps the C library's promises.
#include <malloc.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool AlignedTo(const void* block, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(block) % alignment == 0;
}

// Sizes from nothing to more than the whole arena, so that both kinds of
// block are among them.
const std::vector<std::size_t> kSizes = {0, 1, 15, 16, 17, 100, 1000, 4095, 4096, 10000, 20000, 100000};

TEST(AloneAllocatorTest, BlocksAreAlignedAndNoneOverlapsAnother) {
  std::vector<unsigned char*> blocks;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t size : kSizes) {
      auto* block = static_cast<unsigned char*>(std::malloc(size));
      ASSERT_NE(block, nullptr) << size;
      EXPECT_TRUE(AlignedTo(block, alignof(std::max_align_t))) << size;
      EXPECT_GE(malloc_usable_size(block), size);
      std::memset(block, static_cast<int>(blocks.size() & 0xFF), size);
      blocks.push_back(block);
    }
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    std::size_t size = kSizes[i % kSizes.size()];
    for (std::size_t at = 0; at < size; ++at) {
      ASSERT_EQ(blocks[i][at], static_cast<unsigned char>(i & 0xFF)) << "block " << i << " at " << at;
    }
  }
  for (unsigned char* block : blocks) std::free(block);
}

TEST(AloneAllocatorTest, AlignedBlocksHaveTheAlignmentAsked) {
  for (std::size_t alignment : {8u, 16u, 32u, 64u, 256u, 4096u, 65536u}) {
    for (std::size_t size : {1u, 100u, 30000u}) {
      void* block = nullptr;
      ASSERT_EQ(posix_memalign(&block, alignment, size), 0) << alignment << " " << size;
      EXPECT_TRUE(AlignedTo(block, alignment)) << alignment << " " << size;
      std::memset(block, 0xA5, size);
      void* other = aligned_alloc(alignment, size);
      ASSERT_NE(other, nullptr);
      EXPECT_TRUE(AlignedTo(other, alignment));
      std::memset(other, 0x5A, size);
      EXPECT_EQ(static_cast<unsigned char*>(block)[size - 1], 0xA5);
      std::free(block);
      std::free(other);
    }
  }
  void* page = valloc(10);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(AlignedTo(page, 4096));
  std::free(page);
}

TEST(AloneAllocatorTest, RefusesWhatCannotBeGivenAsTheCLibraryWould) {
  void* block = &block;
  EXPECT_EQ(posix_memalign(&block, 24, 10), EINVAL);  // not a power of two
  EXPECT_EQ(posix_memalign(&block, 2, 10), EINVAL);   // smaller than a pointer
  EXPECT_EQ(block, &block) << "a refused posix_memalign leaves the pointer alone";
  errno = 0;
  EXPECT_EQ(memalign(48, 10), nullptr);
  EXPECT_EQ(errno, EINVAL);
  volatile std::size_t huge = SIZE_MAX;  // kept from the compiler's own view of malloc
  errno = 0;
  EXPECT_EQ(std::malloc(huge), nullptr);
  EXPECT_EQ(errno, ENOMEM);
  errno = 0;
  EXPECT_EQ(std::calloc(huge / 2, 3), nullptr);  // the product does not fit
  EXPECT_EQ(errno, ENOMEM);
  EXPECT_EQ(malloc_usable_size(nullptr), 0u);
  std::free(nullptr);
}

TEST(AloneAllocatorTest, CallocGivesZeroesInTheArenaAndBeyond) {
  for (std::size_t count : {1u, 64u, 5000u, 40000u}) {
    auto* block = static_cast<unsigned char*>(std::calloc(count, 3));
    ASSERT_NE(block, nullptr);
    for (std::size_t at = 0; at < count * 3; ++at) ASSERT_EQ(block[at], 0) << count << " at " << at;
    std::memset(block, 0xFF, count * 3);
    std::free(block);
  }
}

TEST(AloneAllocatorTest, ReallocKeepsTheBytesAsTheBlockGrowsAndShrinks) {
  auto* block = static_cast<unsigned char*>(std::realloc(nullptr, 10));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 10; ++i) block[i] = static_cast<unsigned char>(i + 1);
  std::size_t size = 10;
  for (std::size_t grown : {100u, 3000u, 50000u, 200000u}) {
    block = static_cast<unsigned char*>(std::realloc(block, grown));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(block[i], i + 1) << grown;
    std::memset(block + size, 0x77, grown - size);
    size = grown;
  }
  unsigned char* shrunk = static_cast<unsigned char*>(std::realloc(block, 20));
  ASSERT_NE(shrunk, nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(shrunk[i], i + 1);
  EXPECT_EQ(shrunk[15], 0x77);
  std::free(shrunk);
}

}  // namespace
