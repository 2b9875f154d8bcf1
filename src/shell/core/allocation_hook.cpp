// Replacement global allocation functions: a failed allocation ends the
// process through fail_allocation instead of throwing std::bad_alloc, which
// nothing in the program could handle. The nothrow forms keep their promise
// and return a null pointer.
//
// Over-aligned blocks are carved out of a larger malloc block; the pointer to
// that block sits just before the aligned address, so that the aligned
// delete can give it back.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "shell/core/fail_allocation.hpp"

namespace {

void* allocate_plain(std::size_t size) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}

void* allocate_aligned(std::size_t size, std::size_t alignment) noexcept {
  const std::size_t extra = alignment + sizeof(void*);
  if (size > SIZE_MAX - extra) {
    return nullptr;
  }
  void* block = std::malloc(size + extra);
  if (block == nullptr) {
    return nullptr;
  }
  const auto start = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
  const std::uintptr_t aligned = (start + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
  reinterpret_cast<void**>(aligned)[-1] = block;
  return reinterpret_cast<void*>(aligned);
}

void release_aligned(void* pointer) noexcept {
  if (pointer != nullptr) {
    std::free(static_cast<void**>(pointer)[-1]);
  }
}

// Gives an installed new-handler its chance before the process ends.
template <typename Allocate>
void* allocate_or_stop(std::size_t size, std::size_t alignment, Allocate allocate) {
  for (;;) {
    if (void* pointer = allocate(); pointer != nullptr) {
      return pointer;
    }
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) {
      mervolt::shell::fail_allocation(size, alignment);
    }
    handler();
  }
}

void* new_plain(std::size_t size) {
  return allocate_or_stop(size, alignof(std::max_align_t),
                          [size] { return allocate_plain(size); });
}

void* new_aligned(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  return allocate_or_stop(size, align, [size, align] { return allocate_aligned(size, align); });
}

}  // namespace

void* operator new(std::size_t size) { return new_plain(size); }
void* operator new[](std::size_t size) { return new_plain(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_plain(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_plain(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return new_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return new_aligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_aligned(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
  return allocate_aligned(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { release_aligned(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { release_aligned(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
  release_aligned(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
  release_aligned(pointer);
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  release_aligned(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  release_aligned(pointer);
}
