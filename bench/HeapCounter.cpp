// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#include <malloc.h>
#include <unistd.h>

// glibc's own allocator, which these definitions of malloc and its family
// replace for every library in the process and then call. Counting here
// rather than in operator new also sees QString's and QList's storage.
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void *pointer);
}

namespace {

constinit std::atomic<std::int64_t> held{0};
constinit std::atomic<std::int64_t> peak{0};
constinit std::atomic<std::int64_t> peakBase{0};

void raisePeak(std::int64_t now)
{
    std::int64_t highest = peak.load(std::memory_order_relaxed);
    while (now > highest && !peak.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
    }
}

void add(std::int64_t bytes)
{
    raisePeak(held.fetch_add(bytes, std::memory_order_relaxed) + bytes);
}

// Usable sizes on both sides, so that every block is taken back as counted.
void *counted(void *pointer)
{
    if (pointer != nullptr)
        add(static_cast<std::int64_t>(malloc_usable_size(pointer)));
    return pointer;
}

void uncount(void *pointer)
{
    if (pointer != nullptr)
        add(-static_cast<std::int64_t>(malloc_usable_size(pointer)));
}

bool isPowerOfTwo(std::size_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

} // namespace

void HeapCounter::beginPeak()
{
    const std::int64_t now = held.load(std::memory_order_relaxed);
    peakBase.store(now, std::memory_order_relaxed);
    peak.store(now, std::memory_order_relaxed);
}

std::int64_t HeapCounter::peakSinceBegin()
{
    return peak.load(std::memory_order_relaxed) - peakBase.load(std::memory_order_relaxed);
}

extern "C" {

void *malloc(std::size_t size) noexcept
{
    return counted(__libc_malloc(size));
}

void *calloc(std::size_t count, std::size_t size) noexcept
{
    return counted(__libc_calloc(count, size));
}

void *realloc(void *pointer, std::size_t size) noexcept
{
    const auto before = static_cast<std::int64_t>(pointer != nullptr ? malloc_usable_size(pointer) : 0);
    void *moved = __libc_realloc(pointer, size);
    if (moved != nullptr) {
        add(static_cast<std::int64_t>(malloc_usable_size(moved)) - before);
    } else if (pointer != nullptr && size == 0) {
        add(-before); // realloc(p, 0) frees p
    }
    return moved;
}

void *reallocarray(void *pointer, std::size_t count, std::size_t size) noexcept
{
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(pointer, bytes);
}

void free(void *pointer) noexcept
{
    uncount(pointer);
    __libc_free(pointer);
}

void *memalign(std::size_t alignment, std::size_t size) noexcept
{
    return counted(__libc_memalign(alignment, size));
}

void *aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void **result, std::size_t alignment, std::size_t size) noexcept
{
    if (!isPowerOfTwo(alignment) || alignment % sizeof(void *) != 0)
        return EINVAL;
    void *pointer = counted(__libc_memalign(alignment, size));
    if (pointer == nullptr && size != 0)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void *valloc(std::size_t size) noexcept
{
    return counted(__libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size));
}

void *pvalloc(std::size_t size) noexcept
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return counted(__libc_memalign(page, (size + page - 1) / page * page));
}

} // extern "C"
