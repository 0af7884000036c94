#pragma once
// Word meanings for the royale dictionary look-up: the word is lemmatised
// with hunspell and its lemma looked up in the mythes thesaurus. An inflected
// form first names its lemma ("forma wyrazu «pies»"), then the lemma's senses;
// a word hunspell knows no lemma of answers nothing.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wz::server {

class Thesaurus {
public:
    // The hunspell .aff/.dic pair and the mythes .idx/.dat pair; each may be
    // in ISO-8859-2 or UTF-8 (read from the files' own headers).
    static wz::Result<Thesaurus> open(const std::filesystem::path& aff, const std::filesystem::path& dic,
                                      const std::filesystem::path& idx, const std::filesystem::path& dat);

    Thesaurus(Thesaurus&&) noexcept;
    Thesaurus& operator=(Thesaurus&&) noexcept;
    ~Thesaurus();

    // Safe to call from many threads at once. The word may be in any case.
    std::vector<std::string> meanings(std::string_view word) const;
    // The lower-case lemmas hunspell gives, without repeats.
    std::vector<std::string> lemmas(std::string_view word) const;

private:
    struct Impl;
    explicit Thesaurus(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace wz::server
