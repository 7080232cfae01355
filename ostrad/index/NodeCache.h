#pragma once

// Decoded nodes of one compound index by offset, a fixed number of them. Internal to the index
// layer.
//
// Eviction is a clock: a node found since the hand last passed it stays for another round, so
// the nodes every walk passes through (the upper levels) stay while the leaves come and go.
//
// A leaf is on probation until it is found again. Once a quarter of the cache is such leaves
// (or the cache is full), the last few put are refilled before the clock turns, so a walk
// through a large tag or a run of seeks over it, which reads each leaf once, reuses a few warm
// node objects and leaves the rest of the cache alone; a tag whose leaves fit in that quarter
// stays cached whole.
//
// The node objects are kept and refilled: a node that leaves the cache while nothing outside
// it holds the node is handed out again by Spare(), with its buffers, so that a miss allocates
// nothing once the cache has filled. A node that something outside still holds is never
// refilled; it leaves the cache and lives on with its holders. Looking a node up is one probe
// of an open table of offsets in most cases.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ostrad/index/Node.h"

namespace velk::ostrad::cdx {

class NodeCache {
public:
    explicit NodeCache(std::size_t capacity);

    std::shared_ptr<const Node> Find(std::uint32_t offset);
    // A node object to fill and Put: one that left the cache (a leaf on probation, or the
    // clock's next victim when the cache is full) and that nothing else holds, or a new one.
    // Its contents are stale.
    std::shared_ptr<Node> Spare();
    // Caches `node` at `offset`, in place of what was cached there (whose holders keep it).
    void Put(std::uint32_t offset, std::shared_ptr<Node> node);
    void Erase(std::uint32_t offset);
    void Clear();
    std::size_t Size() const { return used; }

private:
    static constexpr std::uint32_t NoSlot = 0xFFFFFFFFu;
    struct Slot {
        std::shared_ptr<Node> node; // null: the slot is free
        std::uint32_t offset = 0;
        bool referenced = false;
        bool probation = false; // a leaf not found since it was put
    };
    struct Link {
        std::uint32_t offset = 0;
        std::uint32_t slot = NoSlot; // NoSlot: an empty place of the table
    };
    std::size_t Home(std::uint32_t offset) const;
    std::size_t Place(std::uint32_t offset) const; // of the offset's link, or of the empty place that ends its run
    void Unlink(std::size_t place);
    // Empties the slot and its link at `place`; its node becomes a spare when nothing else holds it.
    void Empty(std::uint32_t index, std::size_t place);
    // Empties the clock's next victim; the index of its slot.
    std::uint32_t Evict();

    std::size_t capacity;
    std::vector<Slot> slots;      // up to capacity
    std::vector<Link> table;      // linear probing, a power of two at least twice the capacity
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::shared_ptr<Node>> spares; // evicted nodes that nothing else held
    std::size_t used = 0;
    std::size_t onProbation = 0;
    std::size_t hand = 0;
    std::array<std::uint32_t, 4> recentLeaves{NoSlot, NoSlot, NoSlot, NoSlot}; // slots of the leaves put last
    std::size_t nextRecent = 0;
};

} // namespace velk::ostrad::cdx
