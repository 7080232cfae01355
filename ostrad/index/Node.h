#pragma once

// One node of a compound index, decoded: its entries in order, each a whole key, a record
// number and (interior nodes) a child offset. Decoding checks everything a node says about
// itself, so that a corrupt node is an error and never a read out of bounds. Internal to the
// index layer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace velk::ostrad::cdx {

struct Node {
    std::uint32_t offset = 0;
    bool isLeaf = true;
    bool isRoot = false;
    std::uint32_t left = 0xFFFFFFFFu;  // sibling offsets, NoNode at the ends of a level
    std::uint32_t right = 0xFFFFFFFFu;
    std::size_t keyLength = 0;
    std::string keys;                     // Count() keys of keyLength bytes, back to back
    std::vector<std::uint32_t> records;   // record numbers (tag directory: header offsets)
    std::vector<std::uint32_t> children;  // interior nodes only

    std::size_t Count() const { return records.size(); }
    std::string_view Key(std::size_t index) const { return std::string_view(keys).substr(index * keyLength, keyLength); }
    void Insert(std::size_t index, std::string_view key, std::uint32_t record, std::uint32_t child = 0);
    void Erase(std::size_t index);
    // The entries from `index` on move into a new node (same kind and key length).
    Node SplitOff(std::size_t index);
};

// Orders entries by key bytes, then record number.
int CompareEntries(std::string_view key, std::uint32_t record, std::string_view otherKey, std::uint32_t otherRecord);

// Decodes the 512 bytes of the node at `offset` into `node`, whatever it held before (its
// buffers are reused); `where` names the tag for errors (called only when there is one: a
// node decodes on every cache miss of a walk). After an error `node` holds nothing useful.
Result<void> DecodeNode(std::string_view bytes, std::uint32_t offset, std::size_t keyLength, char pad, const std::function<std::string()>& where, Node& node);

// The node's 512 bytes, or nullopt when its entries do not fit one node.
std::optional<std::string> EncodeNode(const Node& node, char pad);

} // namespace velk::ostrad::cdx
