#pragma once
// A minimal acyclic automaton (DAWG) over letter indices: the dictionary a
// server judges words with. Built once by wyrazomat-dict from sorted words
// (incremental minimisation), written to one file and read back whole.
//
// A node is a pair { child mask, first arc | terminal << 31 }; its children
// are the arcs [first, first + popcount(mask)), in letter order, and each arc
// is itself the child's pair. One step therefore costs one mask test, one
// popcount and one 8-byte load. Nodes whose children are the same list of
// pairs share one block of arcs, whatever their letters or their own
// terminal flag, which keeps the Classic dictionary under 2 MB. Blocks are
// stored parents first, so every arc points forward.
//
// File (little-endian): "WZDAWG02", u32 arc count, u32 root mask, u32 root
// first, u32 word count, then arc count x { u32 mask, u32 first }.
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
    struct Node {
        std::uint32_t mask = 0;
        std::uint32_t first = 0;  // | kTerminalBit
    };

    // An empty dictionary: no word.
    Dawg() = default;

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

    Node root() const { return root_; }
    static bool is_terminal(Node node) { return (node.first & kTerminalBit) != 0; }
    static std::uint32_t child_mask(Node node) { return node.mask; }
    static bool has_child(Node node, int letter) { return ((node.mask >> letter) & 1u) != 0; }
    // Only for a letter that has_child() accepts.
    Node child(Node node, int letter) const {
        return arcs_[(node.first & ~kTerminalBit) + std::popcount(node.mask & ((1u << letter) - 1u))];
    }

    // Every word in Polish alphabetical order, as letter indices.
    void for_each_word(const std::function<void(std::span<const alphabet::Letter>)>& visit) const;

    std::size_t word_count() const { return word_count_; }
    std::size_t arc_count() const { return arcs_.size(); }
    // Bytes the automaton holds in memory.
    std::size_t memory_bytes() const { return arcs_.capacity() * sizeof(Node); }

private:
    friend class DawgBuilder;
    static constexpr std::uint32_t kTerminalBit = 0x80000000u;
    std::vector<Node> arcs_;
    Node root_{};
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
