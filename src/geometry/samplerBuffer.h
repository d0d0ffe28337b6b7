#ifndef SAMPLERBUFFER_H
#define SAMPLERBUFFER_H

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Memory for sampler buffers: large blocks come in large pages where the
// system offers them, and up to 64 MiB of freed ones are kept for reuse (see
// the .cpp); the rest comes from operator new.
void* allocateSamplerBlock(std::size_t bytes);
void freeSamplerBlock(void* block, std::size_t bytes);

// The standard allocator, except that a new element of a trivial type is
// left as it is instead of zeroed. Every sampler buffer is written whole by
// the workers that fill it; zeroing it first would put one thread through
// all its pages, which costs as much as some of the analysis steps, before
// the workers start.
template <typename T>
struct SamplerBufferAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = SamplerBufferAllocator<U>;
    };

    SamplerBufferAllocator() = default;
    template <typename U>
    SamplerBufferAllocator(const SamplerBufferAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocateSamplerBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) { freeSamplerBlock(p, n * sizeof(T)); }

    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new ((void*)p) U;
#ifdef __SANITIZE_ADDRESS__
        // The tests' build fills new elements with a pattern instead, so a
        // step leaving one unwritten gives a wrong result there rather than a
        // lucky zero from a fresh page. (No build here defines NDEBUG.)
        if constexpr (std::is_trivially_default_constructible<U>::value)
            std::memset((void*)p, 0xA5, sizeof(U));
#endif
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new ((void*)p) U(std::forward<Args>(args)...);
    }
};

// A buffer of the sampler analysis: a std::vector whose resize and sized
// constructor leave trivial elements unset (give a value to set them).
template <typename T>
using SamplerBuffer = std::vector<T, SamplerBufferAllocator<T>>;

#endif
