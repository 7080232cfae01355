#pragma once

// The production compound index (.cdx): one file beside the data file, same base name, holding
// any number of named tags. Every structure is a 512-byte node or a 1024-byte header at an
// offset that is a multiple of 512. Internal to the index layer.
//
// A header (the file's first one is the tag directory; each tag has its own):
//
// | Offset | Size | Meaning                                                              |
// |--------|------|----------------------------------------------------------------------|
// | 0      | 4    | offset of the root node, little-endian                               |
// | 4      | 4    | offset of the free-node list, 0 or 0xFFFFFFFF for none (not used)    |
// | 8      | 4    | change counter, little-endian: raised by every update of the file    |
// |        |      | (kept in the directory header; other readers ignore it)              |
// | 12     | 2    | key length in bytes, little-endian (directory: 10, the tag names)    |
// | 14     | 1    | options: 0x01 unique, 0x08 has a FOR condition, 0x20 compact,         |
// |        |      | 0x40 compound (the directory and every tag of a .cdx)                |
// | 15     | 1    | signature, 1                                                         |
// | 16     | 4    | writes in progress, little-endian (the directory header; below)      |
// | 20     | 480  | reserved, zero                                                       |
// | 500    | 2    | ignore case, 0                                                       |
// | 502    | 2    | 0 ascending, 1 descending                                            |
// | 504    | 2    | offset of the FOR expression in the pool (after the key's zero)      |
// | 506    | 2    | length of the FOR expression with its zero (1 when there is none)    |
// | 508    | 2    | offset of the key expression in the pool, 0                          |
// | 510    | 2    | length of the key expression with its zero                           |
// | 512    | 512  | expression pool: key expression, zero, FOR expression, zero          |
//
// Writes in progress: a program raises the count before it writes data that the tags must
// follow and lowers it once the tags are up to date, holding a shared lock on a byte of the
// file in between. A count above zero when no program holds that lock is what a crash left:
// the tags may be out of step with the data, and the next program to see it rebuilds them.
//
// A tag's nodes hold its keys in ascending order of (key bytes, record number); a descending
// tag keeps that order on disk and is walked backwards, as other readers expect. The tag
// directory is an index of its own whose keys are the tag names (upper case, blank-padded)
// and whose "record numbers" are the offsets of the tags' headers.
//
// Every node:
//
// | Offset | Size | Meaning                                                              |
// |--------|------|----------------------------------------------------------------------|
// | 0      | 2    | attributes: 0x01 root, 0x02 leaf (0 interior, 3 a root that is a leaf)|
// | 2      | 2    | number of keys                                                       |
// | 4      | 4    | offset of the node to the left on the same level, 0xFFFFFFFF none    |
// | 8      | 4    | offset of the node to the right on the same level, 0xFFFFFFFF none   |
//
// An interior node, from byte 12: entries of key length + 8 bytes, each the whole key, then
// the record number and the child node's offset, both 4 bytes big-endian. An entry's key and
// record number are those of the last (greatest) entry of its child's subtree.
//
// A compact leaf node, from byte 12:
//
// | Offset | Size | Meaning                                                              |
// |--------|------|----------------------------------------------------------------------|
// | 12     | 2    | free bytes between the entry table and the key bytes                 |
// | 14     | 4    | record number mask                                                   |
// | 18     | 1    | duplicate count mask                                                 |
// | 19     | 1    | trailing count mask                                                  |
// | 20     | 1    | bits of the record number                                            |
// | 21     | 1    | bits of the duplicate count                                          |
// | 22     | 1    | bits of the trailing count                                           |
// | 23     | 1    | bytes of one entry (record, duplicate and trailing bits together)    |
// | 24     | n×b  | entry table: per key a little-endian bit field, record number in the |
// |        |      | low bits, then the duplicate count, then the trailing count          |
// | ...    |      | free space                                                           |
// | ...512 |      | key bytes, packed backwards from the node's end: the first key's     |
// |        |      | bytes last. A key stores key length - duplicate - trailing bytes:    |
// |        |      | the first `duplicate` bytes repeat the previous key's, and the last  |
// |        |      | `trailing` bytes are pad bytes (blank for character keys, zero else) |
//
// Key encodings: character keys are the text padded with blanks to the key length and
// compare as bytes; numeric and date keys are 8 bytes, the IEEE double (a date's Julian day
// number, 0 for the blank date) big-endian with the sign bit set for values >= 0 and every bit
// inverted for negatives, so that they too compare as bytes; logical keys are one byte, T or F.

#include <cstddef>
#include <cstdint>

namespace velk::ostrad::cdx {

inline constexpr std::size_t NodeSize = 512;
inline constexpr std::size_t HeaderSize = 1024;
inline constexpr std::size_t PoolOffset = 512;
inline constexpr std::size_t PoolSize = 512;

inline constexpr std::size_t RootOffset = 0;
inline constexpr std::size_t FreeListOffset = 4;
inline constexpr std::size_t ChangeCounterOffset = 8;
inline constexpr std::size_t KeyLengthOffset = 12;
inline constexpr std::size_t WritesInProgressOffset = 16;
inline constexpr std::size_t OptionsOffset = 14;
inline constexpr std::size_t SignatureOffset = 15;
inline constexpr std::size_t DescendingOffset = 502;
inline constexpr std::size_t ForPositionOffset = 504;
inline constexpr std::size_t ForLengthOffset = 506;
inline constexpr std::size_t KeyPositionOffset = 508;
inline constexpr std::size_t KeyExpressionLengthOffset = 510;

inline constexpr std::uint8_t OptionUnique = 0x01;
inline constexpr std::uint8_t OptionHasFor = 0x08;
inline constexpr std::uint8_t OptionCompact = 0x20;
inline constexpr std::uint8_t OptionCompound = 0x40;
inline constexpr std::uint8_t Signature = 1;

inline constexpr std::size_t AttributesOffset = 0;
inline constexpr std::size_t KeyCountOffset = 2;
inline constexpr std::size_t LeftOffset = 4;
inline constexpr std::size_t RightOffset = 8;
inline constexpr std::size_t InteriorEntriesOffset = 12;
inline constexpr std::size_t LeafFreeOffset = 12;
inline constexpr std::size_t LeafRecordMaskOffset = 14;
inline constexpr std::size_t LeafDuplicateMaskOffset = 18;
inline constexpr std::size_t LeafTrailingMaskOffset = 19;
inline constexpr std::size_t LeafRecordBitsOffset = 20;
inline constexpr std::size_t LeafDuplicateBitsOffset = 21;
inline constexpr std::size_t LeafTrailingBitsOffset = 22;
inline constexpr std::size_t LeafEntryBytesOffset = 23;
inline constexpr std::size_t LeafEntriesOffset = 24;

inline constexpr std::uint16_t AttributeRoot = 0x01;
inline constexpr std::uint16_t AttributeLeaf = 0x02;

inline constexpr std::uint32_t NoNode = 0xFFFFFFFFu;
inline constexpr std::size_t TagNameLength = 10;
// The longest key: two interior entries must fit a node.
inline constexpr std::size_t MaxKeyLength = 240;
// Deeper than this is a cycle or garbage: a tree of 2^32 keys is far shallower.
inline constexpr int MaxDepth = 32;

} // namespace velk::ostrad::cdx
