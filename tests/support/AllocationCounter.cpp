/*
 * Counts the heap allocations made on the calling thread while at least one AllocationCounter is
 * alive. Under AddressSanitizer or ThreadSanitizer, the sanitizer's allocation hook does the
 * counting, and that hook also sees malloc and realloc. Otherwise every global operator new form
 * is replaced with a counting one, and the matching delete forms free through the same allocator.
 * Each counter records the thread's running total when it is constructed, and count() returns what
 * has been added since then. Counters therefore nest, and each must be read on the thread that
 * created it.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace
{
// Being thread_local, these keep allocations made on other threads out of this thread's count.
thread_local std::size_t allocations = 0;
thread_local int openScopes = 0;
} // namespace

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  // Without __has_feature, or without a sanitizer, the macro stays undefined, and #if treats it as
  // 0.
  #define COUNT_THROUGH_SANITIZER_HOOK 1
 #endif
#endif

#if COUNT_THROUGH_SANITIZER_HOOK
#include <sanitizer/allocator_interface.h>

// Under a sanitizer its allocator reports every allocation to this hook:
// operator new, and also the malloc and realloc of JUCE's containers, which
// a replaced operator new never sees. (ThreadSanitizer would not even share
// operator new and delete: it links its own.)
namespace
{
void countAllocation (const volatile void*, std::size_t)
{
    if (openScopes > 0)
        ++allocations;
}

void ignoreFree (const volatile void*) {}

// The install runs during static initialisation; the constant exists only to hold that call.
[[maybe_unused]] const int hookInstalled = __sanitizer_install_malloc_and_free_hooks (countAllocation, ignoreFree);
} // namespace
#else
namespace
{
// A zero-byte request still gets a distinct non-null block, because malloc is asked for one byte
// instead.
void* countedAlloc (std::size_t size)
{
    if (openScopes > 0)
        ++allocations;

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* countedAlignedAlloc (std::size_t size, std::align_val_t alignment)
{
    if (openScopes > 0)
        ++allocations;

    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc needs a size that is a multiple of the alignment, so 20 bytes at alignment 64
    // become 64, and 0 becomes 1 and then 64.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

   #if defined(_WIN32)
    // _aligned_malloc takes size before alignment, the reverse of aligned_alloc.
    if (void* p = _aligned_malloc (rounded, align))
   #else
    if (void* p = std::aligned_alloc (align, rounded))
   #endif
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return countedAlloc (size); }
void* operator new[] (std::size_t size) { return countedAlloc (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return countedAlignedAlloc (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAlignedAlloc (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
// Windows frees aligned blocks with a function of their own.
#if defined(_WIN32)
static void freeAligned (void* p) noexcept { _aligned_free (p); }
#else
static void freeAligned (void* p) noexcept { std::free (p); }
#endif
void operator delete (void* p, std::align_val_t) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { freeAligned (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { freeAligned (p); }
#endif

namespace testsupport
{
// Construction marks the starting total; counting stays on while openScopes is above zero.
AllocationCounter::AllocationCounter() noexcept : start (allocations) { ++openScopes; }
AllocationCounter::~AllocationCounter() { --openScopes; }
std::size_t AllocationCounter::count() const noexcept { return allocations - start; }
} // namespace testsupport
