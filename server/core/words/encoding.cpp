/*
 * Runs the text through iconv, doubling the output buffer whenever it fills, and on a failed
 * conversion reports how many input bytes had been taken.
 */
#include "server/core/words/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace wz::server {

wz::Result<std::string> convert_encoding(std::string_view text, const std::string& from, const std::string& to) {
    // Equal names copy the text as it is, without checking that it is valid in that encoding.
    if (from == to) return std::string(text);
    iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return wz::failure("unknown text encoding conversion " + from + " -> " + to);
    }
    std::string out(text.size() * 2 + 16, '\0');
    char* in_ptr = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    std::size_t done = 0;
    while (true) {
        char* out_ptr = out.data() + done;
        std::size_t out_left = out.size() - done;
        // With no input left the null pointer makes iconv only flush its state, so empty text ends
        // the loop too.
        const std::size_t rc = ::iconv(cd, in_left > 0 ? &in_ptr : nullptr, &in_left, &out_ptr, &out_left);
        // Kept as a count because resize() may move the buffer and leave out_ptr dangling.
        done = out.size() - out_left;
        if (rc != static_cast<std::size_t>(-1)) {
            if (in_left == 0) break;
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        const std::size_t at = text.size() - in_left;
        ::iconv_close(cd);
        return wz::failure("text is not valid " + from + " at byte " + std::to_string(at));
    }
    ::iconv_close(cd);
    out.resize(done);
    return out;
}

}  // namespace wz::server
