// Linked into the kelp program of the test build only (tests/CMakeLists.txt),
// never into the one ./run.sh builds. With KELP_TEST_HEAP_PATTERN=N in its
// environment, kelp makes a pattern of allocations drawn from the seed N
// before main runs, gives part of them back in a drawn order and keeps the
// rest until it exits: everything it allocates afterwards, the scene's items
// included, lands at other addresses and in another address order. Tests
// start kelp with several seeds to show that nothing it writes follows where
// items sit in memory. Unset or empty, it does nothing.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

class StartupHeapPattern
{
public:
    StartupHeapPattern()
    {
        const char* seed = std::getenv("KELP_TEST_HEAP_PATTERN");
        if (!seed || !*seed)
            return;
        std::mt19937 random(static_cast<std::mt19937::result_type>(std::strtoul(seed, nullptr, 10)));
        // Sizes spread evenly over the powers of two from 8 bytes to 2 KiB:
        // the size classes of items, their engine objects and container nodes.
        std::uniform_int_distribution<int> count(20000, 30000), power(3, 11);
        m_blocks.resize(size_t(count(random)));
        for (std::unique_ptr<char[]>& block : m_blocks) {
            const size_t low = size_t(1) << power(random);
            block.reset(new char[std::uniform_int_distribution<size_t>(low, 2 * low - 1)(random)]);
        }
        // The holes left by the blocks given back are handed out again first,
        // in the allocator's order of the frees.
        std::vector<size_t> order(m_blocks.size());
        for (size_t i = 0; i < order.size(); i++)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        order.resize(order.size() / 2);
        for (size_t i : order)
            m_blocks[i].reset();
    }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
};

const StartupHeapPattern s_pattern;

} // namespace
