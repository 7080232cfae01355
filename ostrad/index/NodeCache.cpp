// Decoded nodes of one compound index by offset, a fixed number of them, evicted by a clock.

#include "ostrad/index/NodeCache.h"

#include <cassert>
#include <utility>

namespace velk::ostrad::cdx {
namespace {

constexpr std::size_t SmallestTable = 64;
// Nodes kept for Spare() beyond the one an eviction yields (Erase and replaced entries).
constexpr std::size_t MaxSpares = 16;

} // namespace

NodeCache::NodeCache(std::size_t limit) : capacity(limit < 1 ? 1 : limit), table(SmallestTable) { }

std::size_t NodeCache::Home(std::uint32_t offset) const
{
    // Offsets are multiples of the node size: the bits below it say nothing.
    const std::uint64_t mixed = static_cast<std::uint64_t>(offset >> 9) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> 32) & (table.size() - 1);
}

std::size_t NodeCache::Place(std::uint32_t offset) const
{
    const std::size_t mask = table.size() - 1;
    std::size_t place = Home(offset);
    while (table[place].slot != NoSlot && table[place].offset != offset)
        place = (place + 1) & mask;
    return place;
}

void NodeCache::Unlink(std::size_t place)
{
    // Backward-shift deletion: every link after the gap that cannot be found across it moves
    // into it, so that no run of linear probing has a hole.
    const std::size_t mask = table.size() - 1;
    std::size_t gap = place;
    table[gap].slot = NoSlot;
    for (std::size_t next = (gap + 1) & mask; table[next].slot != NoSlot; next = (next + 1) & mask) {
        const std::size_t home = Home(table[next].offset);
        // The link at `next` stays when its home lies cyclically in (gap, next].
        const bool stays = gap < next ? (home > gap && home <= next) : (home > gap || home <= next);
        if (stays)
            continue;
        table[gap] = table[next];
        table[next].slot = NoSlot;
        gap = next;
    }
}

std::shared_ptr<const Node> NodeCache::Find(std::uint32_t offset)
{
    const Link& link = table[Place(offset)];
    if (link.slot == NoSlot)
        return nullptr;
    Slot& slot = slots[link.slot];
    slot.referenced = true;
    if (std::exchange(slot.probation, false))
        --onProbation;
    return slot.node;
}

void NodeCache::Empty(std::uint32_t index, std::size_t place)
{
    Unlink(place);
    Slot& slot = slots[index];
    if (slot.node.use_count() == 1 && spares.size() <= MaxSpares)
        spares.push_back(std::move(slot.node));
    slot.node.reset();
    if (std::exchange(slot.probation, false))
        --onProbation;
    --used;
}

std::uint32_t NodeCache::Evict()
{
    assert(used > 0);
    // Two turns at most: the first clears every mark.
    for (;;) {
        const std::size_t index = hand;
        hand = (hand + 1) % slots.size();
        Slot& slot = slots[index];
        if (!slot.node)
            continue;
        if (slot.referenced) {
            slot.referenced = false;
            continue;
        }
        Empty(static_cast<std::uint32_t>(index), Place(slot.offset));
        return static_cast<std::uint32_t>(index);
    }
}

std::shared_ptr<Node> NodeCache::Spare()
{
    // A leaf on probation goes first once a quarter of the cache is such leaves (or the cache
    // is full); the latest is usually still held by the cursor that stopped on it, hence a few.
    const bool crowded = used >= capacity || onProbation >= capacity / 4;
    for (std::size_t i = 0; crowded && spares.empty() && i < recentLeaves.size(); ++i) {
        const std::uint32_t index = std::exchange(recentLeaves[i], NoSlot);
        if (index == NoSlot)
            continue;
        Slot& slot = slots[index];
        if (slot.node && slot.probation && slot.node.use_count() == 1) {
            Empty(index, Place(slot.offset));
            freeSlots.push_back(index);
        } else if (slot.node && slot.probation) {
            recentLeaves[i] = index; // still held: perhaps next time
        }
    }
    if (spares.empty() && used >= capacity)
        freeSlots.push_back(Evict());
    if (spares.empty())
        return std::make_shared<Node>();
    std::shared_ptr<Node> node = std::move(spares.back());
    spares.pop_back();
    return node;
}

void NodeCache::Put(std::uint32_t offset, std::shared_ptr<Node> node)
{
    assert(node);
    if (const Link& link = table[Place(offset)]; link.slot != NoSlot) {
        Slot& slot = slots[link.slot];
        if (slot.node.use_count() == 1 && spares.size() < MaxSpares)
            spares.push_back(std::move(slot.node));
        slot.node = std::move(node);
        if (std::exchange(slot.probation, false)) // rewritten: in use
            --onProbation;
        return;
    }
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else if (slots.size() < capacity) {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    } else {
        index = Evict();
    }
    if ((used + 1) * 2 > table.size()) {
        // Grow the table: every link is placed again.
        std::vector<Link> old(table.size() * 2);
        old.swap(table);
        for (const Link& link : old)
            if (link.slot != NoSlot)
                table[Place(link.offset)] = link;
    }
    Slot& slot = slots[index];
    slot.node = std::move(node);
    slot.offset = offset;
    slot.referenced = false;
    slot.probation = slot.node->isLeaf;
    if (slot.probation) {
        ++onProbation;
        recentLeaves[nextRecent] = index;
        nextRecent = (nextRecent + 1) % recentLeaves.size();
    }
    table[Place(offset)] = Link{offset, index};
    ++used;
}

void NodeCache::Erase(std::uint32_t offset)
{
    const std::size_t place = Place(offset);
    if (table[place].slot == NoSlot)
        return;
    const std::uint32_t index = table[place].slot;
    Empty(index, place);
    freeSlots.push_back(index);
}

void NodeCache::Clear()
{
    slots.clear();
    freeSlots.clear();
    spares.clear();
    table.assign(SmallestTable, Link{});
    used = 0;
    onProbation = 0;
    hand = 0;
    recentLeaves.fill(NoSlot);
}

} // namespace velk::ostrad::cdx
