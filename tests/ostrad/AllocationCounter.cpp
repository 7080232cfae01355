// Counting heap allocations through operator new.

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Atomic because operator new can run on several threads at once. The constant initial values are
// in place before other static objects allocate during start-up.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
} // namespace

namespace allocation_counter {
void Start()
{
    // Cleared before counting goes on, so that no counted allocation is wiped out.
    allocations = 0;
    counting = true;
}
int Stop()
{
    counting = false;
    return allocations;
}
} // namespace allocation_counter

void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    // malloc may answer a request for 0 bytes with null, which would look like exhausted memory
    // here, so one byte is asked for.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
// Forwards to the single form, which counts the allocation once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
// The nothrow forms too, so that every form of new pairs with the delete above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting)
        ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
