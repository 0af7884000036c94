#include "server/core/words/dawg.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace wz::server {
namespace {

constexpr char kMagic[8] = {'W', 'Z', 'D', 'A', 'W', 'G', '0', '1'};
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

Dawg::Dawg() {
    nodes_.push_back({0, 0});
    root_ = 0;
}

std::size_t Dawg::memory_bytes() const {
    return nodes_.capacity() * sizeof(Node) + edges_.capacity() * sizeof(NodeId);
}

bool Dawg::contains(std::span<const alphabet::Letter> letters) const {
    NodeId node = root_;
    for (alphabet::Letter l : letters) {
        if (l >= alphabet::kLetterCount) return false;
        node = child(node, l);
        if (node == kNoNode) return false;
    }
    return is_terminal(node);
}

bool Dawg::contains(std::string_view word) const {
    const auto letters = alphabet::to_letters(word);
    return letters && !letters->empty() && contains(*letters);
}

void Dawg::for_each_word(const std::function<void(std::span<const alphabet::Letter>)>& visit) const {
    std::vector<alphabet::Letter> word;
    const std::function<void(NodeId)> walk = [&](NodeId node) {
        if (is_terminal(node) && !word.empty()) visit(word);
        const std::uint32_t mask = child_mask(node);
        for (int l = 0; l < alphabet::kLetterCount; ++l) {
            if (mask & (1u << l)) {
                word.push_back(static_cast<alphabet::Letter>(l));
                walk(child(node, l));
                word.pop_back();
            }
        }
    };
    walk(root_);
}

std::string Dawg::to_bytes() const {
    std::string out;
    out.reserve(kHeaderBytes + nodes_.size() * 8 + edges_.size() * 4);
    out.append(kMagic, sizeof kMagic);
    put_u32(out, static_cast<std::uint32_t>(nodes_.size()));
    put_u32(out, static_cast<std::uint32_t>(edges_.size()));
    put_u32(out, root_);
    put_u32(out, static_cast<std::uint32_t>(word_count_));
    for (const Node& n : nodes_) {
        put_u32(out, n.mask);
        put_u32(out, n.first_edge);
    }
    for (NodeId e : edges_) put_u32(out, e);
    return out;
}

wz::Result<Dawg> Dawg::from_bytes(std::string_view bytes, std::string_view source) {
    const std::string where = std::string(source);
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return wz::failure("not a dictionary file (bad header): " + where);
    }
    const std::uint64_t node_count = get_u32(bytes, 8);
    const std::uint64_t edge_count = get_u32(bytes, 12);
    const std::uint32_t root = get_u32(bytes, 16);
    const std::uint32_t words = get_u32(bytes, 20);
    if (bytes.size() != kHeaderBytes + node_count * 8 + edge_count * 4) {
        return wz::failure("dictionary file is truncated or has trailing bytes: " + where);
    }
    if (node_count == 0 || root >= node_count) return wz::failure("dictionary file has no valid root: " + where);

    Dawg d;
    d.nodes_.clear();
    d.nodes_.reserve(node_count);
    d.edges_.reserve(edge_count);
    std::size_t at = kHeaderBytes;
    for (std::uint64_t i = 0; i < node_count; ++i, at += 8) d.nodes_.push_back({get_u32(bytes, at), get_u32(bytes, at + 4)});
    for (std::uint64_t i = 0; i < edge_count; ++i, at += 4) d.edges_.push_back(get_u32(bytes, at));

    // Children always come before their parent, which makes the graph
    // acyclic and lets word counts be checked in one pass.
    std::vector<std::uint64_t> below(node_count, 0);
    for (std::uint64_t i = 0; i < node_count; ++i) {
        const Node& n = d.nodes_[i];
        const std::uint64_t first = n.first_edge & ~kTerminalBit;
        const int degree = std::popcount(n.mask);
        if (first + degree > edge_count) return wz::failure("dictionary file has an edge list out of range: " + where);
        std::uint64_t count = (n.first_edge & kTerminalBit) ? 1 : 0;
        for (int k = 0; k < degree; ++k) {
            const NodeId target = d.edges_[first + k];
            if (target >= i) return wz::failure("dictionary file has an edge that does not point back: " + where);
            count += below[target];
        }
        below[i] = std::min<std::uint64_t>(count, 0xFFFFFFFFull + 1);
    }
    // The root's own terminal flag would be the empty word, which no
    // dictionary holds.
    if (d.is_terminal(root) || below[root] != words) {
        return wz::failure("dictionary file's word count does not match its automaton: " + where);
    }
    d.root_ = root;
    d.word_count_ = words;
    return d;
}

wz::Result<Dawg> Dawg::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return wz::failure("cannot open dictionary " + path.string() + ": " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return wz::failure("cannot read dictionary " + path.string());
    return from_bytes(bytes, path.string());
}

wz::Status Dawg::save(const std::filesystem::path& path) const {
    const std::string bytes = to_bytes();
    const std::filesystem::path temp = path.string() + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return wz::failure("cannot create " + temp.string() + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return wz::failure("cannot write " + temp.string() + ": " + why);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(temp.c_str());
        return wz::failure("cannot flush " + temp.string() + ": " + std::strerror(errno));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return wz::failure("cannot rename " + temp.string() + " to " + path.string() + ": " + why);
    }
    return wz::success();
}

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
        std::array<Dawg::NodeId, alphabet::kLetterCount> targets{};
    };

    std::vector<OpenState> path = std::vector<OpenState>(kMaxLetters + 1);
    std::vector<alphabet::Letter> previous;
    Dawg dawg;
    std::vector<Dawg::NodeId> table = std::vector<Dawg::NodeId>(1 << 16, Dawg::kNoNode);
    std::size_t table_used = 0;
    std::size_t words = 0;

    Impl() { dawg.nodes_.clear(); }

    std::uint64_t hash_of(bool terminal, std::uint32_t mask, const Dawg::NodeId* targets, int degree) const {
        std::uint64_t h = mix(terminal ? 0x51ED27u : 0x1234567u, mask);
        for (int i = 0; i < degree; ++i) h = mix(h, targets[i]);
        return h;
    }

    std::uint64_t hash_of_node(Dawg::NodeId id) const {
        const Dawg::Node& n = dawg.nodes_[id];
        const auto first = n.first_edge & ~Dawg::kTerminalBit;
        return hash_of((n.first_edge & Dawg::kTerminalBit) != 0, n.mask, dawg.edges_.data() + first,
                       std::popcount(n.mask));
    }

    void grow_table() {
        std::vector<Dawg::NodeId> bigger(table.size() * 2, Dawg::kNoNode);
        const std::size_t mask = bigger.size() - 1;
        for (Dawg::NodeId id : table) {
            if (id == Dawg::kNoNode) continue;
            std::size_t slot = hash_of_node(id) & mask;
            while (bigger[slot] != Dawg::kNoNode) slot = (slot + 1) & mask;
            bigger[slot] = id;
        }
        table.swap(bigger);
    }

    Dawg::NodeId freeze(const OpenState& s) {
        std::uint32_t mask = 0;
        for (int i = 0; i < s.degree; ++i) mask |= 1u << s.letters[i];
        const std::uint64_t h = hash_of(s.terminal, mask, s.targets.data(), s.degree);
        const std::size_t table_mask = table.size() - 1;
        std::size_t slot = h & table_mask;
        for (; table[slot] != Dawg::kNoNode; slot = (slot + 1) & table_mask) {
            const Dawg::NodeId id = table[slot];
            const Dawg::Node& n = dawg.nodes_[id];
            if (n.mask != mask || ((n.first_edge & Dawg::kTerminalBit) != 0) != s.terminal) continue;
            const auto first = n.first_edge & ~Dawg::kTerminalBit;
            if (std::equal(s.targets.begin(), s.targets.begin() + s.degree, dawg.edges_.begin() + first)) return id;
        }
        const auto id = static_cast<Dawg::NodeId>(dawg.nodes_.size());
        dawg.nodes_.push_back(
            {mask, static_cast<std::uint32_t>(dawg.edges_.size()) | (s.terminal ? Dawg::kTerminalBit : 0u)});
        dawg.edges_.insert(dawg.edges_.end(), s.targets.begin(), s.targets.begin() + s.degree);
        table[slot] = id;
        if (++table_used * 2 > table.size()) grow_table();
        return id;
    }

    // Freezes the open states deeper than `depth` letters.
    void minimise_down_to(std::size_t depth) {
        for (std::size_t d = previous.size(); d > depth; --d) {
            const Dawg::NodeId id = freeze(path[d]);
            OpenState& parent = path[d - 1];
            parent.targets[parent.degree - 1] = id;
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
        s.targets[s.degree] = Dawg::kNoNode;  // set when the child is frozen
        ++s.degree;
        m.path[d + 1] = Impl::OpenState{};
    }
    m.path[word.size()].terminal = true;
    m.previous.assign(word.begin(), word.end());
    ++m.words;
    return wz::success();
}

Dawg DawgBuilder::finish() {
    Impl& m = *impl_;
    m.minimise_down_to(0);
    m.dawg.root_ = m.freeze(m.path[0]);
    m.dawg.word_count_ = m.words;
    m.dawg.nodes_.shrink_to_fit();
    m.dawg.edges_.shrink_to_fit();
    Dawg out = std::move(m.dawg);
    impl_ = std::make_unique<Impl>();
    return out;
}

}  // namespace wz::server
