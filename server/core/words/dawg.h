#pragma once
// A minimal acyclic automaton (DAWG) over letter indices: the dictionary a
// server judges words with. Built once by wyrazomat-dict from sorted words
// (incremental minimisation), written to one file and read back whole.
//
// Layout, in memory and on disk (little-endian):
//   header   "WZDAWG01", u32 node count, u32 edge count, u32 root, u32 words
//   nodes    node count x { u32 child mask, u32 first edge | terminal << 31 }
//   edges    edge count x u32 target node, grouped per node in letter order
// Child by letter L of node n = edges[first + popcount(mask & ((1 << L) - 1))],
// so a step costs one mask test and one popcount. 8 bytes a node plus 4 an
// edge keeps the Classic dictionary around 1-2 MB.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "server/core/words/alphabet.h"

namespace wz::server {

class Dawg {
public:
    using NodeId = std::uint32_t;
    static constexpr NodeId kNoNode = 0xFFFFFFFFu;

    // An empty dictionary: no word.
    Dawg();

    // Reads a file written by save(); a truncated or inconsistent file is an
    // error naming the path.
    static wz::Result<Dawg> load(const std::filesystem::path& path);
    static wz::Result<Dawg> from_bytes(std::string_view bytes, std::string_view source_name);
    // Words in either case, any order, duplicates allowed; a word with a
    // character outside the alphabet is an error naming it.
    static wz::Result<Dawg> from_words(const std::vector<std::string>& words);

    std::string to_bytes() const;
    // Writes to a temporary file beside `path`, then renames it over `path`,
    // so a reader never sees half a dictionary.
    wz::Status save(const std::filesystem::path& path) const;

    // Case-insensitive; false for anything outside the alphabet.
    bool contains(std::string_view word) const;
    bool contains(std::span<const alphabet::Letter> letters) const;

    NodeId root() const { return root_; }
    bool is_terminal(NodeId node) const { return (nodes_[node].first_edge & kTerminalBit) != 0; }
    std::uint32_t child_mask(NodeId node) const { return nodes_[node].mask; }
    // kNoNode when no word continues with that letter.
    NodeId child(NodeId node, int letter) const {
        const Node& n = nodes_[node];
        const std::uint32_t bit = 1u << letter;
        if ((n.mask & bit) == 0) return kNoNode;
        return edges_[(n.first_edge & ~kTerminalBit) + std::popcount(n.mask & (bit - 1))];
    }

    // Every word in Polish alphabetical order, as letter indices.
    void for_each_word(const std::function<void(std::span<const alphabet::Letter>)>& visit) const;

    std::size_t word_count() const { return word_count_; }
    std::size_t node_count() const { return nodes_.size(); }
    std::size_t edge_count() const { return edges_.size(); }
    // Bytes the automaton holds in memory (nodes and edges).
    std::size_t memory_bytes() const;

private:
    friend class DawgBuilder;
    static constexpr std::uint32_t kTerminalBit = 0x80000000u;
    struct Node {
        std::uint32_t mask;
        std::uint32_t first_edge;  // | kTerminalBit
    };
    std::vector<Node> nodes_;
    std::vector<NodeId> edges_;
    NodeId root_ = 0;
    std::size_t word_count_ = 0;
};

// Builds a Dawg from words given in strictly increasing letter order (the
// order of their index bytes). Memory grows with the finished automaton only,
// so the 4-million-form royale list builds in one pass.
class DawgBuilder {
public:
    DawgBuilder();
    ~DawgBuilder();
    DawgBuilder(const DawgBuilder&) = delete;
    DawgBuilder& operator=(const DawgBuilder&) = delete;

    // Error for a word out of order, a repeat, an empty word or one longer
    // than kMaxLetters; the builder stays usable after an error.
    wz::Status add(std::span<const alphabet::Letter> word);
    // The finished automaton; the builder is empty again afterwards.
    Dawg finish();

    static constexpr std::size_t kMaxLetters = 64;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace wz::server
