#include "geometry/samplerBuffer.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// The size of a large page on the platforms that have them, and the least
// block given in large pages: at most half of such a block is rounding.
constexpr std::size_t s_largePage = std::size_t(2) << 20;
constexpr std::size_t s_largeBlock = s_largePage / 2;

// Freed large blocks, kept for the next buffers of the same size: the steps
// of an analysis, and the analyses of a sampler one after another, ask for
// the same sizes again, and a block whose pages are already there costs no
// faults at all. At most s_keptBytes are kept, the most recently freed.
constexpr std::size_t s_keptBytes = std::size_t(64) << 20;

class KeptBlocks
{
public:
    ~KeptBlocks()
    {
        for (const Block& b : m_blocks)
            std::free(b.block);
    }

    void* take(std::size_t bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = m_blocks.size(); i-- > 0;) {
            if (m_blocks[i].bytes == bytes) {
                void* block = m_blocks[i].block;
                m_kept -= bytes;
                m_blocks.erase(m_blocks.begin() + (long)i);
                return block;
            }
        }
        return nullptr;
    }

    void keep(void* block, std::size_t bytes)
    {
        std::vector<void*> dropped;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_blocks.push_back({block, bytes});
            m_kept += bytes;
            while (m_kept > s_keptBytes) {
                dropped.push_back(m_blocks.front().block);
                m_kept -= m_blocks.front().bytes;
                m_blocks.erase(m_blocks.begin());
            }
        }
        for (void* b : dropped)
            std::free(b);
    }

private:
    struct Block {
        void* block;
        std::size_t bytes;
    };
    std::mutex m_mutex;
    std::vector<Block> m_blocks;
    std::size_t m_kept = 0;
};

KeptBlocks& keptBlocks()
{
    static KeptBlocks blocks;
    return blocks;
}

std::size_t roundedToLargePages(std::size_t bytes)
{
    return (bytes + s_largePage - 1) / s_largePage * s_largePage;
}

} // namespace

void* allocateSamplerBlock(std::size_t bytes)
{
    if (bytes < s_largeBlock)
        return ::operator new(bytes);
    const std::size_t rounded = roundedToLargePages(bytes);
    if (void* kept = keptBlocks().take(rounded))
        return kept;
    // A fresh page costs a fault on first touch, and a buffer of the
    // analysis is megabytes of them: asked for in large pages, where the
    // system has them, the same buffer takes a 512th of the faults.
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
    if (bytes < s_largeBlock) {
        ::operator delete(block);
        return;
    }
    keptBlocks().keep(block, roundedToLargePages(bytes));
}
