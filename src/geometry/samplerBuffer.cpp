#include "geometry/samplerBuffer.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// The size of a large page on the platforms that have them, and the least
// block given in large pages: at most half of such a block is rounding.
constexpr std::size_t s_largePage = std::size_t(2) << 20;
constexpr std::size_t s_largeBlock = s_largePage / 2;

} // namespace

void* allocateSamplerBlock(std::size_t bytes)
{
    if (bytes < s_largeBlock)
        return ::operator new(bytes);
    // A fresh page costs a fault on first touch, and a buffer of the
    // analysis is megabytes of them: asked for in large pages, where the
    // system has them, the same buffer takes a 512th of the faults.
    const std::size_t rounded = (bytes + s_largePage - 1) / s_largePage * s_largePage;
    void* block = std::aligned_alloc(s_largePage, rounded);
    if (!block)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}

void freeSamplerBlock(void* block, std::size_t bytes)
{
    if (bytes < s_largeBlock)
        ::operator delete(block);
    else
        std::free(block);
}
