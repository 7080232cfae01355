// Index nodes: a leaf decodes to what was encoded, into a node that held another; the node
// cache finds what was put at an offset, stays within its capacity, never refills a node that
// something outside holds, and keeps what walks use.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "ostrad/index/CdxLayout.h"
#include "ostrad/index/NodeCache.h"

using velk::ostrad::cdx::DecodeNode;
using velk::ostrad::cdx::EncodeNode;
using velk::ostrad::cdx::Node;
using velk::ostrad::cdx::NodeCache;

namespace {

// A node that says which put made it.
std::shared_ptr<Node> Fill(NodeCache& cache, std::uint32_t offset, std::uint32_t stamp, bool leaf = false)
{
    std::shared_ptr<Node> node = cache.Spare();
    node->isLeaf = leaf;
    node->offset = offset;
    node->records.assign(1, stamp);
    return node;
}

} // namespace

TEST(IndexNode, ALeafDecodesToWhatWasEncodedOverWhateverTheNodeHeld)
{
    // Key lengths on each side of the short-copy sizes, keys sharing prefixes of every length
    // with the key before them and ending in runs of pad bytes, a few repeated keys.
    std::mt19937 random(5);
    Node reused; // decoded into again and again, first holding a long interior node
    reused.isLeaf = false;
    reused.keyLength = 240;
    reused.keys.assign(240 * 2, 'x');
    reused.records = {7, 8};
    reused.children = {512, 1024};
    for (std::size_t keyLength : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 47, 100, 240}) {
        for (std::uint32_t largest : {200u, 70000u, 4000000000u}) {
            SCOPED_TRACE(testing::Message() << keyLength << " bytes, records up to " << largest);
            Node leaf;
            leaf.keyLength = keyLength;
            std::string key(keyLength, 'A');
            // As many keys as fit, up to 60; records rise, so repeated keys stay in order.
            for (std::uint32_t i = 0; i < 60; ++i) {
                if (random() % 8 != 0 || i == 0) {
                    // The next key: keep a prefix, raise the byte after it, pad the end.
                    const std::size_t keep = random() % keyLength;
                    if (key[keep] < 'Z')
                        ++key[keep];
                    const std::size_t padFrom = keep + 1 + random() % (keyLength - keep);
                    for (std::size_t at = keep + 1; at < keyLength; ++at)
                        key[at] = at >= padFrom ? ' ' : static_cast<char>('A' + random() % 26);
                    if (leaf.Count() > 0 && key < std::string(leaf.Key(leaf.Count() - 1)))
                        key = std::string(leaf.Key(leaf.Count() - 1));
                }
                Node grown = leaf;
                grown.Insert(grown.Count(), key, largest - 60 + i);
                if (!EncodeNode(grown, ' '))
                    break;
                leaf = std::move(grown);
            }
            ASSERT_GE(leaf.Count(), 2u);
            std::optional<std::string> bytes = EncodeNode(leaf, ' ');
            ASSERT_TRUE(bytes);
            auto decoded = DecodeNode(*bytes, 512, keyLength, ' ', [] { return std::string("t"); }, reused);
            ASSERT_TRUE(decoded) << decoded.GetError().Text();
            EXPECT_TRUE(reused.isLeaf);
            EXPECT_TRUE(reused.children.empty());
            ASSERT_EQ(reused.Count(), leaf.Count());
            EXPECT_EQ(reused.keys, leaf.keys);
            EXPECT_EQ(reused.records, leaf.records);
        }
    }
}

TEST(NodeCache, FindsWhatWasLastPutAtEachOffsetThroughPutsErasesAndEvictions)
{
    struct Case {
        std::size_t capacity;
        std::uint32_t offsets; // distinct offsets used
    };
    // Without eviction the cache must agree with a map exactly; with it, a node it finds must
    // still be the last one put there. Offsets are node offsets, so the table's runs collide.
    // (Leaves that are not found again leave early past a quarter of the cache, see below:
    // 600 offsets stay below that quarter of 4,096.)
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
                cache.Put(offset, Fill(cache, offset, stamp, random() % 2 == 0));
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

TEST(NodeCache, LeavesNotFoundAgainGoFirstPastAQuarterOfTheCacheAndTheOtherNodesStay)
{
    // Interior nodes: the root, found on every step, and one found only every 200 steps (a
    // lower level), which a clock turned by every leaf would have evicted in between.
    NodeCache cache(64);
    cache.Put(512, Fill(cache, 512, 1));
    cache.Put(1024, Fill(cache, 1024, 1));
    const Node* const rootAddress = cache.Find(512).get();
    const Node* const lowerAddress = cache.Find(1024).get();
    std::set<const Node*> objects;
    // A walk: each leaf is read, and the one before it is still held by the walk's place.
    std::shared_ptr<const Node> place;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(cache.Find(512).get(), rootAddress) << i;
        if (i % 200 == 199) {
            ASSERT_EQ(cache.Find(1024).get(), lowerAddress) << i;
        }
        std::shared_ptr<Node> leaf = Fill(cache, 2048 + 512 * i, 10 + i, true);
        objects.insert(leaf.get());
        cache.Put(2048 + 512 * i, leaf);
        place = std::move(leaf);
    }
    // Past a quarter of the cache, the walk refilled node objects instead of making one per
    // leaf, and left the rest of the cache to other nodes.
    EXPECT_LE(cache.Size(), 2u + 64 / 4);
    EXPECT_LE(objects.size(), 64u / 4 + 4);
    // A leaf found again after it was put stays like any other node.
    cache.Put(1536, Fill(cache, 1536, 2, true));
    for (std::uint32_t i = 0; i < 40; ++i) {
        ASSERT_NE(cache.Find(1536), nullptr) << i;
        cache.Put(600000 + 512 * i, Fill(cache, 600000 + 512 * i, 3, true));
    }
}

TEST(NodeCache, LeavesThatFitAQuarterOfTheCacheStayWithoutBeingFoundAgain)
{
    NodeCache cache(64);
    for (std::uint32_t i = 0; i < 15; ++i)
        cache.Put(512 * (1 + i), Fill(cache, 512 * (1 + i), i, true));
    for (std::uint32_t i = 0; i < 15; ++i)
        EXPECT_NE(cache.Find(512 * (1 + i)), nullptr) << i;
}
