// One node of a compound index, decoded: its entries in order, each a whole key, a record number
// and (interior nodes) a child offset.

#include "ostrad/index/Node.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "base/Endian.h"
#include "ostrad/index/CdxLayout.h"

namespace velk::ostrad::cdx {
namespace {

// Converts an index node between its fixed-size block and a Node that holds whole keys side by
// side in one string, with record numbers and child offsets in parallel vectors. DecodeNode checks
// the block as it unpacks it and returns an error for one that breaks the layout or the entry
// order; EncodeNode packs a node and returns nullopt when the entries do not fit. Between the two,
// Insert, Erase and SplitOff edit the entries and keep the parallel arrays in step. Interior
// entries are stored whole, while a leaf entry stores only the key bytes that neither repeat the
// previous key nor are trailing pad.
int BitsFor(std::uint64_t value)
{
    int bits = 0;
    while (value > 0) {
        ++bits;
        value >>= 1;
    }
    return std::max(bits, 1);
}

// memcpy for the short runs of a leaf's keys, without a call for up to 32 bytes. The two
// ranges do not overlap.
[[gnu::always_inline]] inline void CopyBytes(char* to, const char* from, std::size_t count)
{
    // Covers the range only when count lies between one and two words. Five bytes with a 4-byte
    // word are copied as bytes 0 to 3 and 1 to 4.
    auto chunks = [&](auto word) {
        // Two chunks the size of `word`, overlapping in the middle when count is not twice it.
        decltype(word) first, last;
        std::memcpy(&first, from, sizeof word);
        std::memcpy(&last, from + count - sizeof word, sizeof word);
        std::memcpy(to, &first, sizeof word);
        std::memcpy(to + count - sizeof word, &last, sizeof word);
    };
    if (count > 32) {
        std::memcpy(to, from, count);
    } else if (count >= 16) {
        // This writes the outer eight bytes at each end, and the two copies below fill the middle.
        // For 20 bytes the four pieces are 0 to 7, 12 to 19, 8 to 15 and 4 to 11.
        chunks(std::uint64_t{});
        std::memcpy(to + 8, from + 8, 8);
        std::memcpy(to + count - 16, from + count - 16, 8);
    } else if (count >= 8) {
        chunks(std::uint64_t{});
    } else if (count >= 4) {
        chunks(std::uint32_t{});
    } else {
        for (std::size_t i = 0; i < count; ++i)
            to[i] = from[i];
    }
}

// A key made wholly of pad bytes counts in full, so a leaf stores no bytes for it.
std::size_t TrailingPad(std::string_view key, char pad)
{
    std::size_t count = 0;
    while (count < key.size() && key[key.size() - 1 - count] == pad)
        ++count;
    return count;
}

} // namespace

// The caller picks an index that keeps the entries ascending; nothing here checks the order. An
// index equal to Count() appends. The key must be exactly keyLength bytes, because entries are
// found by multiplying, and a shorter one would shift every key after it. In a leaf `child` is
// ignored.
void Node::Insert(std::size_t index, std::string_view key, std::uint32_t record, std::uint32_t child)
{
    assert(key.size() == keyLength && index <= Count());
    keys.insert(index * keyLength, key);
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(index), record);
    if (!isLeaf)
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), child);
}

void Node::Erase(std::size_t index)
{
    assert(index < Count());
    keys.erase(index * keyLength, keyLength);
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(index));
    if (!isLeaf)
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
}

// Moves the entries from `index` on into the returned node: 0 moves them all, Count() moves none.
// Only the entries, the key length and the leaf flag go across; the offset, root flag and sibling
// links are not set here, and this node's own links stay as they were.
Node Node::SplitOff(std::size_t index)
{
    assert(index <= Count());
    Node split;
    split.isLeaf = isLeaf;
    split.keyLength = keyLength;
    split.keys = keys.substr(index * keyLength);
    keys.resize(index * keyLength);
    split.records.assign(records.begin() + static_cast<std::ptrdiff_t>(index), records.end());
    records.resize(index);
    if (!isLeaf) {
        split.children.assign(children.begin() + static_cast<std::ptrdiff_t>(index), children.end());
        children.resize(index);
    }
    return split;
}

// The record number breaks ties, so entries with equal keys still have one definite order and a
// single entry among duplicates can be found by key and record.
int CompareEntries(std::string_view key, std::uint32_t record, std::string_view otherKey, std::uint32_t otherRecord)
{
    int order = key.compare(otherKey);
    if (order != 0)
        return order < 0 ? -1 : 1;
    return record < otherRecord ? -1 : record > otherRecord ? 1 : 0;
}

// Fills `node`, which may be a reused one, from a block of exactly NodeSize bytes. After an error
// the node can be partly filled and must not be used.
Result<void> DecodeNode(std::string_view bytes, std::uint32_t offset, std::size_t keyLength, char pad, const std::function<std::string()>& where, Node& node)
{
    assert(bytes.size() == NodeSize && keyLength >= 1 && keyLength <= MaxKeyLength);
    // Named only when something is wrong: a node decodes on every cache miss of a walk.
    auto place = [&] { return where() + ": node at byte " + std::to_string(offset); };
    const char* data = bytes.data();
    node.offset = offset;
    node.keyLength = keyLength;
    const std::uint16_t attributes = ReadLittle16(data + AttributesOffset);
    // Bit 0x04 is set by some writers in a root that is also a leaf; nothing here reads it.
    if (attributes > 7)
        return Error{place(), "node attributes " + std::to_string(attributes) + " are not those of a node"};
    node.isLeaf = (attributes & AttributeLeaf) != 0;
    node.isRoot = (attributes & AttributeRoot) != 0;
    const std::size_t count = ReadLittle16(data + KeyCountOffset);
    node.left = ReadLittle32(data + LeftOffset);
    node.right = ReadLittle32(data + RightOffset);
    // The leaf branch never touches the children, so a reused node would otherwise keep those of
    // the interior node it held before.
    node.children.clear();
    if (!node.isLeaf) {
        node.keys.clear();
        node.records.clear();
        node.keys.reserve(count * keyLength);
        node.records.reserve(count);
        // The count comes from the file, so it is checked before the loop reads an entry; the 8 is
        // the record number and the child offset, four bytes each.
        if (InteriorEntriesOffset + count * (keyLength + 8) > NodeSize)
            return Error{place(), std::to_string(count) + " keys of " + std::to_string(keyLength) + " bytes do not fit an interior node"};
        node.children.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const char* entry = data + InteriorEntriesOffset + i * (keyLength + 8);
            node.keys.append(entry, keyLength);
            node.records.push_back(ReadBig32(entry + keyLength));
            const std::uint32_t child = ReadBig32(entry + keyLength + 4);
            // Nodes start at multiples of NodeSize, and offset 0 is never a child. A node that
            // named itself as a child would send a descent round without end.
            if (child == 0 || child % NodeSize != 0 || child == offset)
                return Error{place(), "child pointer " + std::to_string(child) + " of key " + std::to_string(i + 1) + " is not a node"};
            node.children.push_back(child);
        }
    } else {
        const unsigned recordBits = static_cast<unsigned char>(data[LeafRecordBitsOffset]);
        const unsigned duplicateBits = static_cast<unsigned char>(data[LeafDuplicateBitsOffset]);
        const unsigned trailingBits = static_cast<unsigned char>(data[LeafTrailingBitsOffset]);
        const unsigned entryBytes = static_cast<unsigned char>(data[LeafEntryBytesOffset]);
        if (count > 0) {
            // These limits keep the shifts and masks below defined and the three parts within one
            // 64-bit field. An empty leaf skips them, since its widths are never applied to an
            // entry.
            if (entryBytes < 1 || entryBytes > 8 || recordBits < 1 || recordBits > 32 || duplicateBits > 8 || trailingBits > 8
                || recordBits + duplicateBits + trailingBits > entryBytes * 8)
                return Error{place(), "impossible leaf bit layout (" + std::to_string(recordBits) + ", " + std::to_string(duplicateBits) + ", "
                                        + std::to_string(trailingBits) + " bits in " + std::to_string(entryBytes) + " bytes)"};
            if (LeafEntriesOffset + count * entryBytes > NodeSize)
                return Error{place(), std::to_string(count) + " keys do not fit a leaf"};
        }
        std::size_t keyEnd = NodeSize; // key bytes are packed down from here
        const std::size_t tableEnd = LeafEntriesOffset + count * entryBytes;
        // Keys are built in place, each after the one before it, whose first bytes it repeats;
        // the bytes a key shares with the one before need no order check. What a reused node
        // held is overwritten whole: the keys by the pad bytes, then each record.
        node.keys.resize(count * keyLength);
        node.records.resize(count);
        char* keys = node.keys.data();
        std::uint8_t shared[NodeSize]; // duplicate counts: 8 bits at most, a key per entry byte at most
        assert(count <= NodeSize);
        // Pad bytes first, so that each key needs only its repeated and its stored bytes.
        std::memset(keys, pad, node.keys.size());
        // Eight bytes need their own case because a shift by 64 is undefined.
        const std::uint64_t entryMask = entryBytes >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * entryBytes)) - 1;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = LeafEntriesOffset + i * entryBytes;
            std::uint64_t field = 0;
            // The 8-byte load also picks up bytes after this entry, which the mask drops. Where it
            // would run past the end of the block, the entry is put together byte by byte instead.
            if (at + 8 <= NodeSize) {
                // One load, not ReadLittle64's byte at a time: this runs for every entry of
                // every leaf a walk decodes.
                std::memcpy(&field, data + at, 8);
                if constexpr (std::endian::native == std::endian::big)
                    field = __builtin_bswap64(field);
                field &= entryMask;
            } else {
                for (unsigned b = 0; b < entryBytes; ++b)
                    field |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[at + b])) << (8 * b);
            }
            // From the low end an entry holds the record number, the repeated count and the pad
            // count. With widths of 8, 4 and 4 bits, 0x2305 is record 5 with 3 repeated and 2 pad
            // bytes, which leaves 5 stored bytes of a 10-byte key.
            const auto record = static_cast<std::uint32_t>(field & ((std::uint64_t(1) << recordBits) - 1));
            const std::size_t duplicate = static_cast<std::size_t>((field >> recordBits) & ((1u << duplicateBits) - 1));
            const std::size_t trailing = static_cast<std::size_t>((field >> (recordBits + duplicateBits)) & ((1u << trailingBits) - 1));
            // The first key has none before it, so a repeat count there would copy from in front
            // of the buffer. The sum is checked so that the subtraction below cannot wrap.
            if (duplicate + trailing > keyLength || (i == 0 && duplicate > 0))
                return Error{place(), "key " + std::to_string(i + 1) + " repeats " + std::to_string(duplicate) + " and pads "
                                        + std::to_string(trailing) + " bytes of a " + std::to_string(keyLength) + "-byte key"};
            const std::size_t stored = keyLength - duplicate - trailing;
            // Tested before keyEnd moves, so keyEnd never drops below tableEnd and this unsigned
            // difference cannot wrap.
            if (stored > keyEnd - tableEnd)
                return Error{place(), "key " + std::to_string(i + 1) + " runs into the entry table (keys longer than the node holds)"};
            keyEnd -= stored;
            char* key = keys + i * keyLength;
            CopyBytes(key, key - keyLength, duplicate);
            CopyBytes(key + duplicate, data + keyEnd, stored);
            node.records[i] = record;
            shared[i] = static_cast<std::uint8_t>(duplicate);
        }
        // Entries must rise strictly by key, then by record: equal keys with records 7 and 9 pass,
        // while 9 and 9 are refused. When a key repeats the previous one in full, `rest` is 0 and
        // the records alone decide.
        for (std::size_t i = 1; i < count; ++i) {
            const auto* before = reinterpret_cast<const unsigned char*>(keys + (i - 1) * keyLength + shared[i]);
            const auto* after = reinterpret_cast<const unsigned char*>(keys + i * keyLength + shared[i]);
            const std::size_t rest = keyLength - shared[i];
            // Written by this engine, the first byte after the shared ones differs and decides.
            const int order = rest > 0 && *before != *after ? (*before < *after ? -1 : 1) : std::memcmp(before, after, rest);
            if (order > 0 || (order == 0 && node.records[i - 1] >= node.records[i]))
                return Error{place(), "keys " + std::to_string(i) + " and " + std::to_string(i + 1) + " are out of order"};
        }
        return {};
    }
    for (std::size_t i = 1; i < node.Count(); ++i)
        if (CompareEntries(node.Key(i - 1), node.records[i - 1], node.Key(i), node.records[i]) >= 0)
            return Error{place(), "keys " + std::to_string(i) + " and " + std::to_string(i + 1) + " are out of order"};
    return {};
}

// Expects the entries in ascending order and does not check them; DecodeNode would refuse the
// block otherwise. The node itself is not changed, so after nullopt the caller still has all its
// entries to divide.
std::optional<std::string> EncodeNode(const Node& node, char pad)
{
    std::string bytes(NodeSize, '\0');
    char* data = bytes.data();
    const std::size_t count = node.Count();
    const std::size_t keyLength = node.keyLength;
    WriteLittle16(data + AttributesOffset, static_cast<std::uint16_t>((node.isRoot ? AttributeRoot : 0) | (node.isLeaf ? AttributeLeaf : 0)));
    WriteLittle16(data + KeyCountOffset, static_cast<std::uint16_t>(count));
    WriteLittle32(data + LeftOffset, node.left);
    WriteLittle32(data + RightOffset, node.right);
    if (!node.isLeaf) {
        if (InteriorEntriesOffset + count * (keyLength + 8) > NodeSize)
            return std::nullopt;
        for (std::size_t i = 0; i < count; ++i) {
            char* entry = data + InteriorEntriesOffset + i * (keyLength + 8);
            std::memcpy(entry, node.keys.data() + i * keyLength, keyLength);
            WriteBig32(entry + keyLength, node.records[i]);
            WriteBig32(entry + keyLength + 4, node.children[i]);
        }
        return bytes;
    }
    // Either count can reach keyLength itself, so the width must hold that value: 4 bits for a
    // 10-byte key.
    const int countBits = BitsFor(keyLength);
    std::uint32_t largest = 1;
    for (std::uint32_t record : node.records)
        largest = std::max(largest, record);
    // Entries take whole bytes, and the bits left over go to the record number, up to 32. With
    // 10-byte keys and 300 as the largest record, 9 + 8 = 17 bits round up to 3 bytes, and the
    // record number gets 24 - 8 = 16 bits.
    const int needed = BitsFor(largest) + 2 * countBits;
    const int entryBytes = (needed + 7) / 8;
    const int recordBits = std::min(32, entryBytes * 8 - 2 * countBits);
    std::size_t keyEnd = NodeSize;
    const std::size_t tableEnd = LeafEntriesOffset + count * static_cast<std::size_t>(entryBytes);
    if (tableEnd > NodeSize)
        return std::nullopt;
    std::string_view previous;
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view key = node.Key(i);
        const std::size_t trailing = TrailingPad(key, pad);
        std::size_t duplicate = 0;
        // Stopping short of the trailing pad keeps a byte from being counted twice, which
        // DecodeNode would reject. For "ABC  " after an equal key, trailing is 2, duplicate stops
        // at 3 and nothing is stored.
        if (i > 0)
            while (duplicate < keyLength - trailing && key[duplicate] == previous[duplicate])
                ++duplicate;
        const std::size_t stored = keyLength - duplicate - trailing;
        if (stored > keyEnd - tableEnd)
            return std::nullopt;
        // Key bytes grow down from the end of the block while the entry table grows up, so the
        // first key lies last. DecodeNode walks down in the same order, as no entry records where
        // its bytes are.
        keyEnd -= stored;
        std::memcpy(data + keyEnd, key.data() + duplicate, stored);
        const std::uint64_t field = node.records[i] | static_cast<std::uint64_t>(duplicate) << recordBits
                                    | static_cast<std::uint64_t>(trailing) << (recordBits + countBits);
        for (int b = 0; b < entryBytes; ++b)
            data[LeafEntriesOffset + i * static_cast<std::size_t>(entryBytes) + static_cast<std::size_t>(b)] = static_cast<char>(field >> (8 * b));
        previous = key;
    }
    // What is left between the end of the entry table and the lowest key byte.
    WriteLittle16(data + LeafFreeOffset, static_cast<std::uint16_t>(keyEnd - tableEnd));
    // A 32-bit width needs its own case, since shifting a 32-bit value by 32 is undefined.
    // DecodeNode works from the widths written below and reads neither the masks nor the free
    // count.
    WriteLittle32(data + LeafRecordMaskOffset, recordBits >= 32 ? 0xFFFFFFFFu : (1u << recordBits) - 1);
    data[LeafDuplicateMaskOffset] = static_cast<char>((1u << countBits) - 1);
    data[LeafTrailingMaskOffset] = static_cast<char>((1u << countBits) - 1);
    data[LeafRecordBitsOffset] = static_cast<char>(recordBits);
    data[LeafDuplicateBitsOffset] = static_cast<char>(countBits);
    data[LeafTrailingBitsOffset] = static_cast<char>(countBits);
    data[LeafEntryBytesOffset] = static_cast<char>(entryBytes);
    return bytes;
}

} // namespace velk::ostrad::cdx
