// The memory allocator of the program linked alone (statically), in place
// of the C library's. The program allocates nothing itself; what is asked
// for is the C library's own start-up (the program's path, its link map, a
// search path for libraries it never loads), a few hundred bytes, and
// opendir()'s buffer. The C
// library's allocator would first set up its arena for that: a getrandom
// and three brk calls, a tenth of a night's system calls. glibc lets a
// program replace its allocator so, and linked statically it wants the
// whole family defined.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/posix/block_allocator.h"

namespace {

// Start-up's blocks and the 32 KB that opendir() takes for a directory's
// entries, when a name is looked for in every spelling: a page of the arena
// costs nothing until it is written.
constexpr std::size_t kArenaBytes = 64 * 1024;

alignas(bbneat::BlockAllocator::kLeastAlignment) unsigned char arena[kArenaBytes];
constinit bbneat::BlockAllocator blocks(arena, kArenaBytes);

bool IsPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

std::size_t PageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept { return blocks.allocate(size); }

void free(void* block) noexcept { blocks.release(block); }

// The arena is never handed out twice, and fresh mappings are zero: a
// block is all zeroes as it comes.
void* calloc(std::size_t count, std::size_t size) noexcept {
  if (size != 0 && count > SIZE_MAX / size) {
    errno = ENOMEM;
    return nullptr;
  }
  return blocks.allocate(count * size);
}

void* realloc(void* block, std::size_t size) noexcept {
  if (block == nullptr) return malloc(size);
  if (size == 0) {
    free(block);
    return nullptr;
  }
  std::size_t had = bbneat::BlockAllocator::sizeOf(block);
  if (size <= had) return block;
  void* moved = malloc(size);
  if (moved == nullptr) return nullptr;  // the old block stays, as realloc promises
  std::memcpy(moved, block, had);
  free(block);
  return moved;
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
  if (!IsPowerOfTwo(alignment)) {
    errno = EINVAL;
    return nullptr;
  }
  return blocks.allocate(size, alignment);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
  if (!IsPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
  void* allocated = blocks.allocate(size, alignment);
  if (allocated == nullptr) return ENOMEM;
  *block = allocated;
  return 0;
}

void* valloc(std::size_t size) noexcept { return memalign(PageSize(), size); }

void* pvalloc(std::size_t size) noexcept {
  std::size_t page = PageSize();
  if (size > SIZE_MAX - page) {
    errno = ENOMEM;
    return nullptr;
  }
  return memalign(page, (size + page - 1) / page * page);
}

std::size_t malloc_usable_size(void* block) noexcept {
  return block == nullptr ? 0 : bbneat::BlockAllocator::sizeOf(block);
}

}  // extern "C"
