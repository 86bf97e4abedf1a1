#include "platform/posix/block_allocator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace bbneat {
namespace {

constexpr std::size_t kLeastAlignment = BlockAllocator::kLeastAlignment;

// Kept just before each block: what release() and sizeOf() need to know.
struct alignas(kLeastAlignment) BlockHeader {
  std::size_t size;  // as asked
  void* mapping;     // where the block was mapped on its own, or null
  std::size_t mappedBytes;
};

BlockHeader& HeaderOf(void* block) { return *(static_cast<BlockHeader*>(block) - 1); }

// Room for the header and a block of `size` aligned to `alignment`, from a
// start aligned to kLeastAlignment, in whole kLeastAlignment units so that
// the next room starts so too; 0 when that does not fit in a size_t.
std::size_t RoomFor(std::size_t size, std::size_t alignment) {
  std::size_t overhead = sizeof(BlockHeader) + alignment - 1;
  if (size > SIZE_MAX - overhead) return 0;
  return (size + overhead) & ~(kLeastAlignment - 1);
}

void* PlaceBlock(unsigned char* room, std::size_t size, std::size_t alignment, void* mapping,
                 std::size_t mappedBytes) {
  auto first = reinterpret_cast<std::uintptr_t>(room) + sizeof(BlockHeader);
  auto block = (first + alignment - 1) & ~static_cast<std::uintptr_t>(alignment - 1);
  HeaderOf(reinterpret_cast<void*>(block)) = BlockHeader{size, mapping, mappedBytes};
  return reinterpret_cast<void*>(block);
}

void* OutOfMemory() {
  errno = ENOMEM;
  return nullptr;
}

}  // namespace

unsigned char* BlockAllocator::takeFromArena(std::size_t room) {
  std::size_t used = used_.load(std::memory_order_relaxed);
  do {
    if (room > bytes_ - used) return nullptr;
  } while (!used_.compare_exchange_weak(used, used + room, std::memory_order_relaxed));
  return arena_ + used;
}

void* BlockAllocator::allocate(std::size_t size, std::size_t alignment) {
  if (alignment < kLeastAlignment) alignment = kLeastAlignment;
  std::size_t room = RoomFor(size, alignment);
  if (room == 0) return OutOfMemory();
  if (unsigned char* taken = takeFromArena(room)) return PlaceBlock(taken, size, alignment, nullptr, 0);
  auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  if (room > SIZE_MAX - page) return OutOfMemory();
  std::size_t mappedBytes = (room + page - 1) / page * page;
  void* mapping = ::mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return OutOfMemory();
  return PlaceBlock(static_cast<unsigned char*>(mapping), size, alignment, mapping, mappedBytes);
}

void BlockAllocator::release(void* block) {
  if (block == nullptr) return;
  BlockHeader& header = HeaderOf(block);
  if (header.mapping != nullptr) ::munmap(header.mapping, header.mappedBytes);
}

std::size_t BlockAllocator::sizeOf(void* block) { return HeaderOf(block).size; }

bool BlockAllocator::holds(const void* block) const {
  auto at = reinterpret_cast<std::uintptr_t>(block);
  auto start = reinterpret_cast<std::uintptr_t>(arena_);
  return at >= start && at < start + bytes_;
}

}  // namespace bbneat
