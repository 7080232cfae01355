// The index's node cache: what it finds is what was put at that offset, it stays within its
// capacity, it never refills a node that something outside holds, and it keeps what walks use.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <random>

#include "ostrad/index/NodeCache.h"

using velk::ostrad::cdx::Node;
using velk::ostrad::cdx::NodeCache;

namespace {

// A node that says which put made it.
std::shared_ptr<Node> Fill(NodeCache& cache, std::uint32_t offset, std::uint32_t stamp)
{
    std::shared_ptr<Node> node = cache.Spare();
    node->offset = offset;
    node->records.assign(1, stamp);
    return node;
}

} // namespace

TEST(NodeCache, FindsWhatWasLastPutAtEachOffsetThroughPutsErasesAndEvictions)
{
    struct Case {
        std::size_t capacity;
        std::uint32_t offsets; // distinct offsets used
    };
    // Without eviction the cache must agree with a map exactly; with it, a node it finds must
    // still be the last one put there. Offsets are node offsets, so the table's runs collide.
    for (const Case c : {Case{4096, 600}, Case{64, 600}, Case{1, 40}, Case{7, 9}}) {
        SCOPED_TRACE(c.capacity);
        NodeCache cache(c.capacity);
        std::map<std::uint32_t, std::uint32_t> model; // offset -> stamp
        std::mt19937 random(11);
        for (std::uint32_t stamp = 1; stamp <= 20000; ++stamp) {
            const std::uint32_t offset = 512 * (1 + random() % c.offsets);
            switch (random() % 4) {
            case 0:
                cache.Erase(offset);
                model.erase(offset);
                break;
            case 1:
                if (stamp % 997 == 0) {
                    cache.Clear();
                    model.clear();
                }
                break;
            default:
                cache.Put(offset, Fill(cache, offset, stamp));
                model[offset] = stamp;
            }
            ASSERT_LE(cache.Size(), c.capacity);
            const std::uint32_t probe = 512 * (1 + random() % c.offsets);
            auto found = cache.Find(probe);
            auto known = model.find(probe);
            if (found) {
                ASSERT_NE(known, model.end()) << probe;
                ASSERT_EQ(found->offset, probe);
                ASSERT_EQ(found->records, std::vector<std::uint32_t>{known->second});
            } else if (c.capacity >= c.offsets) {
                ASSERT_EQ(known, model.end()) << probe;
            }
        }
    }
}

TEST(NodeCache, ANodeHeldOutsideIsNeverRefilled)
{
    NodeCache cache(4);
    cache.Put(512, Fill(cache, 512, 1));
    std::shared_ptr<const Node> held = cache.Find(512);
    cache.Put(512, Fill(cache, 512, 2)); // replaced while held
    std::shared_ptr<const Node> leaf = cache.Find(512);
    for (std::uint32_t i = 0; i < 100; ++i) {
        std::shared_ptr<Node> spare = Fill(cache, 1024 + 512 * i, 100 + i);
        ASSERT_NE(spare.get(), held.get());
        ASSERT_NE(spare.get(), leaf.get());
        cache.Put(1024 + 512 * i, spare);
    }
    EXPECT_EQ(held->records, std::vector<std::uint32_t>{1});
    EXPECT_EQ(leaf->records, std::vector<std::uint32_t>{2});
    EXPECT_EQ(cache.Find(512), nullptr); // evicted long since; its holders keep it
}

TEST(NodeCache, ANodeFoundBetweenMissesStaysAndTheOthersAreRefilled)
{
    NodeCache cache(8);
    cache.Put(512, Fill(cache, 512, 1));
    std::shared_ptr<const Node> root = cache.Find(512);
    const Node* const rootAddress = root.get();
    root.reset();
    std::set<const Node*> objects;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        ASSERT_NE(cache.Find(512), nullptr) << i;
        std::shared_ptr<Node> leaf = Fill(cache, 1024 + 512 * i, 10 + i);
        objects.insert(leaf.get());
        cache.Put(1024 + 512 * i, std::move(leaf));
    }
    EXPECT_EQ(cache.Find(512).get(), rootAddress);
    // The misses reused a handful of node objects, not a new one each.
    EXPECT_LE(objects.size(), 8u);
}
