#include "server/core/words/dawg.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "common/files.h"

namespace wz::server {
namespace {

constexpr char kMagic[8] = {'W', 'Z', 'D', 'A', 'W', 'G', '0', '2'};
constexpr std::size_t kHeaderBytes = 8 + 4 * 4;

void put_u32(std::string& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}

std::uint32_t get_u32(std::string_view in, std::size_t at) {
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

}  // namespace

bool Dawg::contains(std::span<const alphabet::Letter> letters) const {
    Node node = root_;
    for (alphabet::Letter l : letters) {
        if (l >= alphabet::kLetterCount || !has_child(node, l)) return false;
        node = child(node, l);
    }
    return is_terminal(node);
}

bool Dawg::contains(std::string_view word) const {
    const auto letters = alphabet::to_letters(word);
    return letters && !letters->empty() && contains(*letters);
}

void Dawg::for_each_word(const std::function<void(std::span<const alphabet::Letter>)>& visit) const {
    std::vector<alphabet::Letter> word;
    const std::function<void(Node)> walk = [&](Node node) {
        if (is_terminal(node) && !word.empty()) visit(word);
        for (int l = 0; l < alphabet::kLetterCount; ++l) {
            if (!has_child(node, l)) continue;
            word.push_back(static_cast<alphabet::Letter>(l));
            walk(child(node, l));
            word.pop_back();
        }
    };
    walk(root_);
}

std::string Dawg::to_bytes() const {
    std::string out;
    out.reserve(kHeaderBytes + arcs_.size() * 8);
    out.append(kMagic, sizeof kMagic);
    put_u32(out, static_cast<std::uint32_t>(arcs_.size()));
    put_u32(out, root_.mask);
    put_u32(out, root_.first);
    put_u32(out, static_cast<std::uint32_t>(word_count_));
    for (const Node& a : arcs_) {
        put_u32(out, a.mask);
        put_u32(out, a.first);
    }
    return out;
}

wz::Result<Dawg> Dawg::from_bytes(std::string_view bytes, std::string_view source) {
    const std::string where = std::string(source);
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return wz::failure("not a dictionary file (bad header): " + where);
    }
    const std::uint64_t arc_count = get_u32(bytes, 8);
    const Node root{get_u32(bytes, 12), get_u32(bytes, 16)};
    const std::uint32_t words = get_u32(bytes, 20);
    if (bytes.size() != kHeaderBytes + arc_count * 8) {
        return wz::failure("dictionary file is truncated or has trailing bytes: " + where);
    }
    Dawg d;
    d.arcs_.reserve(arc_count);
    for (std::size_t at = kHeaderBytes; at < bytes.size(); at += 8) d.arcs_.push_back({get_u32(bytes, at), get_u32(bytes, at + 4)});

    // Every arc points at a block that starts after the arc itself, which
    // makes the graph acyclic and lets word counts be checked in one pass
    // from the end.
    // Heights are checked too: no word is longer than the builder allows,
    // so walks over the automaton stay shallow.
    std::vector<std::uint64_t> below(arc_count, 0);
    std::vector<std::uint8_t> height(arc_count, 0);
    const auto words_below = [&](Node n) {
        std::uint64_t count = is_terminal(n) ? 1 : 0;
        const std::uint64_t first = n.first & ~kTerminalBit;
        for (int k = 0; k < std::popcount(n.mask); ++k) count += below[first + k];
        return std::min<std::uint64_t>(count, 0x100000000ull);
    };
    const auto height_of = [&](Node n) {
        int h = 0;
        const std::uint64_t first = n.first & ~kTerminalBit;
        for (int k = 0; k < std::popcount(n.mask); ++k) h = std::max(h, 1 + height[first + k]);
        return h;
    };
    for (std::uint64_t i = arc_count; i-- > 0;) {
        const Node a = d.arcs_[i];
        const std::uint64_t first = a.first & ~kTerminalBit;
        if (a.mask != 0 && (first <= i || first + std::popcount(a.mask) > arc_count)) {
            return wz::failure("dictionary file has an arc out of order or out of range: " + where);
        }
        below[i] = words_below(a);
        const int h = height_of(a);
        if (h >= static_cast<int>(DawgBuilder::kMaxLetters)) {
            return wz::failure("dictionary file holds a word longer than " +
                               std::to_string(DawgBuilder::kMaxLetters) + " letters: " + where);
        }
        height[i] = static_cast<std::uint8_t>(h);
    }
    if (root.mask != 0 && (root.first & ~kTerminalBit) + static_cast<std::uint64_t>(std::popcount(root.mask)) > arc_count) {
        return wz::failure("dictionary file has a root out of range: " + where);
    }
    // A terminal root would be the empty word, which no dictionary holds.
    if (is_terminal(root) || words_below(root) != words) {
        return wz::failure("dictionary file's word count does not match its automaton: " + where);
    }
    d.root_ = root;
    d.word_count_ = words;
    return d;
}

wz::Result<Dawg> Dawg::load(const std::filesystem::path& path) {
    auto bytes = wz::files::read(path);
    if (!bytes.ok()) return wz::failure("cannot load dictionary: " + bytes.error().message);
    return from_bytes(bytes.value(), path.string());
}

wz::Status Dawg::save(const std::filesystem::path& path) const { return wz::files::write_atomically(path, to_bytes()); }

wz::Result<Dawg> Dawg::from_words(const std::vector<std::string>& words) {
    std::vector<std::string> keys;
    keys.reserve(words.size());
    for (const auto& w : words) {
        const auto letters = alphabet::to_letters(w);
        if (!letters || letters->empty() || letters->size() > DawgBuilder::kMaxLetters) {
            return wz::failure("not a word of the Polish alphabet: \"" + w + "\"");
        }
        keys.emplace_back(letters->begin(), letters->end());
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    DawgBuilder builder;
    for (const auto& k : keys) {
        auto status = builder.add({reinterpret_cast<const alphabet::Letter*>(k.data()), k.size()});
        if (!status.ok()) return status.error();
    }
    return builder.finish();
}

// ---------------------------------------------------------------------------
// Incremental construction from sorted input. The states along the last word
// added stay open (they may still gain edges); when the next word leaves that
// path, the states past the shared prefix can never change again, so each is
// frozen: replaced by an equal finished node if one exists (the register),
// or appended as a new node. Finished nodes go straight into the final
// layout, so nothing is copied at the end.

struct DawgBuilder::Impl {
    struct OpenState {
        bool terminal = false;
        int degree = 0;
        std::array<alphabet::Letter, alphabet::kLetterCount> letters{};
        std::array<Dawg::Node, alphabet::kLetterCount> children{};
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    std::vector<OpenState> path = std::vector<OpenState>(kMaxLetters + 1);
    std::vector<alphabet::Letter> previous;
    Dawg dawg;
    // Blocks already written, by content: { mask, first } with kEmpty free.
    std::vector<Dawg::Node> table = std::vector<Dawg::Node>(1 << 16, Dawg::Node{0, kEmpty});
    std::size_t table_used = 0;
    std::size_t words = 0;

    // Blocks are keyed by their arcs alone: the letters live in the mask of
    // the arc that points at the block, so "-b -> end" and "-d -> end" are
    // one block.
    static std::uint64_t hash_of(int degree, const Dawg::Node* children) {
        std::uint64_t h = mix(0x51ED27u, static_cast<std::uint64_t>(degree));
        for (int i = 0; i < degree; ++i) h = mix(mix(h, children[i].mask), children[i].first);
        return h;
    }

    void grow_table() {
        std::vector<Dawg::Node> bigger(table.size() * 2, Dawg::Node{0, kEmpty});
        const std::size_t mask = bigger.size() - 1;
        for (const Dawg::Node& entry : table) {
            if (entry.first == kEmpty) continue;
            std::size_t slot = hash_of(static_cast<int>(entry.mask), dawg.arcs_.data() + entry.first) & mask;
            while (bigger[slot].first != kEmpty) slot = (slot + 1) & mask;
            bigger[slot] = entry;
        }
        table.swap(bigger);
    }

    static bool same(const Dawg::Node& a, const Dawg::Node& b) { return a.mask == b.mask && a.first == b.first; }

    // The finished form of an open state: its block of arcs, shared with
    // any equal block written before. Table entries are { degree, first }.
    Dawg::Node freeze(const OpenState& s) {
        const std::uint32_t terminal = s.terminal ? Dawg::kTerminalBit : 0u;
        if (s.degree == 0) return {0, terminal};
        std::uint32_t mask = 0;
        for (int i = 0; i < s.degree; ++i) mask |= 1u << s.letters[i];
        const auto degree = static_cast<std::uint32_t>(s.degree);
        const std::size_t table_mask = table.size() - 1;
        std::size_t slot = hash_of(s.degree, s.children.data()) & table_mask;
        for (; table[slot].first != kEmpty; slot = (slot + 1) & table_mask) {
            const Dawg::Node entry = table[slot];
            if (entry.mask == degree &&
                std::equal(s.children.begin(), s.children.begin() + s.degree, dawg.arcs_.begin() + entry.first, same)) {
                return {mask, entry.first | terminal};
            }
        }
        const auto first = static_cast<std::uint32_t>(dawg.arcs_.size());
        dawg.arcs_.insert(dawg.arcs_.end(), s.children.begin(), s.children.begin() + s.degree);
        table[slot] = {degree, first};
        if (++table_used * 2 > table.size()) grow_table();
        return {mask, first | terminal};
    }

    // Freezes the open states deeper than `depth` letters.
    void minimise_down_to(std::size_t depth) {
        for (std::size_t d = previous.size(); d > depth; --d) {
            OpenState& parent = path[d - 1];
            parent.children[parent.degree - 1] = freeze(path[d]);
        }
    }
};

DawgBuilder::DawgBuilder() : impl_(std::make_unique<Impl>()) {}
DawgBuilder::~DawgBuilder() = default;

wz::Status DawgBuilder::add(std::span<const alphabet::Letter> word) {
    Impl& m = *impl_;
    if (word.empty()) return wz::failure("empty word");
    if (word.size() > kMaxLetters) return wz::failure("word longer than " + std::to_string(kMaxLetters) + " letters");
    for (auto l : word) {
        if (l >= alphabet::kLetterCount) return wz::failure("letter index " + std::to_string(l) + " out of range");
    }
    if (m.words > 0 && !std::lexicographical_compare(m.previous.begin(), m.previous.end(), word.begin(), word.end())) {
        return wz::failure("words out of order: \"" + alphabet::to_lower(word) + "\" after \"" +
                           alphabet::to_lower(m.previous) + "\"");
    }
    std::size_t common = 0;
    while (common < m.previous.size() && common < word.size() && m.previous[common] == word[common]) ++common;
    m.minimise_down_to(common);
    for (std::size_t d = common; d < word.size(); ++d) {
        Impl::OpenState& s = m.path[d];
        s.letters[s.degree] = word[d];
        s.children[s.degree] = {};  // set when the child is frozen
        ++s.degree;
        m.path[d + 1] = Impl::OpenState{};
    }
    m.path[word.size()].terminal = true;
    m.previous.assign(word.begin(), word.end());
    ++m.words;
    return wz::success();
}

// Blocks come out of construction children first, scattered by the order
// the words arrived in. Lay them out again parents first, in breadth-first
// order from the root (a block goes once all blocks pointing at it are
// placed): the few thousand blocks near the root, which every search
// touches, then sit together in cache.
static void lay_out_breadth_first(std::vector<Dawg::Node>& arcs, Dawg::Node& root, std::uint32_t terminal_bit) {
    const auto start = [&](const Dawg::Node& n) { return n.first & ~terminal_bit; };
    // Blocks are known by their first arc; a block's length is its mask's popcount.
    std::vector<std::uint32_t> length(arcs.size() + 1, 0), parents(arcs.size() + 1, 0);
    const auto note = [&](const Dawg::Node& n) {
        if (n.mask == 0) return;
        length[start(n)] = static_cast<std::uint32_t>(std::popcount(n.mask));
        ++parents[start(n)];
    };
    note(root);
    for (const auto& a : arcs) note(a);

    std::vector<std::uint32_t> moved_to(arcs.size() + 1, 0);
    std::vector<std::uint32_t> order;  // old block starts, in the new order
    std::uint32_t next = 0;
    if (root.mask != 0) order.push_back(start(root));
    for (std::size_t q = 0; q < order.size(); ++q) {
        const std::uint32_t b = order[q];
        moved_to[b] = next;
        next += length[b];
        for (std::uint32_t k = 0; k < length[b]; ++k) {
            const Dawg::Node& child = arcs[b + k];
            if (child.mask != 0 && --parents[start(child)] == 0) order.push_back(start(child));
        }
    }
    std::vector<Dawg::Node> out(next);
    const auto relink = [&](Dawg::Node n) {
        if (n.mask != 0) n.first = moved_to[start(n)] | (n.first & terminal_bit);
        return n;
    };
    for (const std::uint32_t b : order) {
        for (std::uint32_t k = 0; k < length[b]; ++k) out[moved_to[b] + k] = relink(arcs[b + k]);
    }
    root = relink(root);
    arcs.swap(out);
}

Dawg DawgBuilder::finish() {
    Impl& m = *impl_;
    m.minimise_down_to(0);
    m.dawg.root_ = m.freeze(m.path[0]);
    m.dawg.word_count_ = m.words;
    lay_out_breadth_first(m.dawg.arcs_, m.dawg.root_, Dawg::kTerminalBit);
    m.dawg.arcs_.shrink_to_fit();
    Dawg out = std::move(m.dawg);
    impl_ = std::make_unique<Impl>();
    return out;
}

}  // namespace wz::server
