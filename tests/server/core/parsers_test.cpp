// Forms, multipart bodies and JSON bodies: tables of named rows, error rows included.
#include <gtest/gtest.h>

#include "server/core/http/forms.h"
#include "server/core/http/json_body.h"
#include "server/core/http/multipart.h"
#include "server/core/http/proxy_header.h"

using namespace wz::server;

namespace {

// One form text and what parse_form() must make of it: the exact parameters when ok is true,
// otherwise a piece of the error message.
struct FormRow {
    const char* name;
    std::string input;
    bool ok;
    Params expected;      // when ok
    // The default lets rows that succeed leave this out.
    const char* error_has = "";  // when not ok: a piece of the message
};

TEST(FormsTest, Table) {
    // Escapes are decoded to bytes first and the bytes are then checked as UTF-8: %C5%BC gives one
    // letter, while %C5 alone is the start of a sequence without its end. %C0%AF is a slash
    // written in two bytes, a form UTF-8 forbids.
    const FormRow rows[] = {
        {"empty text", "", true, {}},
        {"one pair", "a=1", true, {{"a", "1"}}},
        {"empty value as the app sends it", "word_list=", true, {{"word_list", ""}}},
        {"name without =", "flag", true, {{"flag", ""}}},
        {"plus is space", "q=a+b", true, {{"q", "a b"}}},
        {"encoded plus stays plus", "q=a%2Bb", true, {{"q", "a+b"}}},
        {"percent escapes, both cases", "q=%C5%BC%c3%b3%C5%82w", true, {{"q", "żółw"}}},
        {"raw UTF-8 passes", "word_list=ŻÓŁW,KOT,ĄĘ", true, {{"word_list", "ŻÓŁW,KOT,ĄĘ"}}},
        {"first occurrence wins", "a=1&a=2&b=3", true, {{"a", "1"}, {"b", "3"}}},
        {"empty pairs skipped", "&a=1&&b=2&", true, {{"a", "1"}, {"b", "2"}}},
        {"= inside value", "t=a=b", true, {{"t", "a=b"}}},
        {"escaped name", "na%6De=x", true, {{"name", "x"}}},
        {"bad escape digit", "a=%G1", false, {}, "bad percent escape"},
        {"truncated escape", "a=%4", false, {}, "truncated"},
        {"escape at end", "a=%", false, {}, "truncated"},
        {"invalid UTF-8 from escape", "a=%C5", false, {}, "not UTF-8"},
        {"invalid raw UTF-8", "a=\xff\xfe", false, {}, "not UTF-8"},
        {"overlong encoding", "a=%C0%AF", false, {}, "not UTF-8"},
        {"empty name", "=x", false, {}, "empty name"},
    };
    for (const auto& row : rows) {
        auto r = parse_form(row.input);
        // ASSERT, because the branches below read value() or error(), and each exists only for its
        // own outcome.
        ASSERT_EQ(r.ok(), row.ok) << row.name << (r.ok() ? "" : ": " + r.error().message);
        if (row.ok) {
            EXPECT_EQ(r.value(), row.expected) << row.name;
        } else {
            EXPECT_NE(r.error().message.find(row.error_has), std::string::npos) << row.name << ": " << r.error().message;
        }
    }
}

TEST(FormsTest, LimitsAreErrors) {
    // In order: 64 bytes in all, 3 fields, 8 bytes for a name, 16 for a value. Each limit is
    // inclusive where it is tried exactly: 3 fields and a value of 16 bytes pass, a fourth field
    // and a 17th byte do not.
    FormLimits limits{64, 3, 8, 16};
    EXPECT_TRUE(parse_form("a=1&b=2&c=3", limits).ok());
    EXPECT_FALSE(parse_form("a=1&b=2&c=3&d=4", limits).ok()) << "field count";
    EXPECT_FALSE(parse_form(std::string(65, 'a'), limits).ok()) << "total size";
    EXPECT_FALSE(parse_form("abcdefghi=1", limits).ok()) << "name length";
    EXPECT_TRUE(parse_form("a=" + std::string(16, 'x'), limits).ok());
    EXPECT_FALSE(parse_form("a=" + std::string(17, 'x'), limits).ok()) << "value length";
    // The value limit counts decoded bytes: 6 escapes are 6 bytes.
    EXPECT_TRUE(parse_form("a=%41%41%41%41%41%41", FormLimits{64, 3, 8, 6}).ok());
}

TEST(FormsTest, RequestBodyWinsOverQueryAndErrorsNameTheirSource) {
    Request r;
    // word_list is in both sources and the other two names only in the query, so the result shows
    // a merge by name and not one source replacing the other.
    r.query = "access_token=abc&room_id=x1y2z3&word_list=fromquery";
    r.body = "word_list=KOT,PIES";
    auto p = form_params(r);
    ASSERT_TRUE(p.ok()) << p.error().message;
    EXPECT_EQ(p->at("word_list"), "KOT,PIES");
    EXPECT_EQ(p->at("access_token"), "abc");
    EXPECT_EQ(p->at("room_id"), "x1y2z3");

    // The body from above is still there and valid, so the error can only come from the query: a
    // good body does not hide a bad query.
    r.query = "a=%zz";
    auto q = form_params(r);
    ASSERT_FALSE(q.ok());
    EXPECT_NE(q.error().message.find("query string"), std::string::npos) << q.error().message;
    // The query is emptied so that the body is the only source left that can fail.
    r.query = "";
    r.body = "a=%zz";
    auto b = form_params(r);
    ASSERT_FALSE(b.ok());
    EXPECT_NE(b.error().message.find("form body"), std::string::npos) << b.error().message;
}

TEST(FormsTest, EncodeDecodeRoundTrip) {
    // The string of three bytes needs its length, since a plain literal would end at the NUL. Its
    // byte FF is not valid UTF-8 and still comes back, so url_decode() leaves that check to
    // parse_form().
    for (const std::string& text : std::vector<std::string>{"", "abc", "a b+c&d=e", "żółw ĄĘ", std::string("\x00\x01\xff", 3), "~-._"}) {
        auto back = url_decode(url_encode(text), true);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value(), text);
    }
}

// The app's own avatar upload, byte for byte: no CRLF after the closing delimiter.
std::string app_upload(const std::string& boundary, const std::string& data) {
    // The delimiter is the boundary with two more dashes in front, and the last one has two dashes
    // after it as well. The CRLF before a delimiter belongs to the delimiter, not to the data.
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"avatar\"; filename=\"avatars/a01.png\"\r\n" +
           "Content-Type: image/png\r\n\r\n" + data + "\r\n--" + boundary + "--";
}

TEST(MultipartTest, AppUploadAndVariants) {
    // The length keeps the two NUL bytes in. The 27 bytes are the 8 of the PNG signature, the
    // NULs, a CRLF and 15 characters that begin like a delimiter line, so the parser must compare
    // the whole boundary before it ends a part.
    std::string png("\x89PNG\r\n\x1a\n\0\0\r\n--not-the-boundary", 27);
    auto parts = parse_multipart(app_upload("----Boundary1766480000", png),
                                 "multipart/form-data; boundary=----Boundary1766480000");
    ASSERT_TRUE(parts.ok()) << parts.error().message;
    ASSERT_EQ(parts->size(), 1u);
    EXPECT_EQ(parts->at(0).name, "avatar");
    EXPECT_EQ(parts->at(0).filename, "avatars/a01.png");
    EXPECT_EQ(parts->at(0).content_type, "image/png");
    EXPECT_EQ(parts->at(0).data, png) << "binary data, CR LF and dashes inside kept";

    // Quoted boundary, preamble, a plain field, closing CRLF, header case.
    std::string body = "preamble\r\n--b\"x\r\ncontent-disposition: FORM-DATA; name=\"note\"\r\n\r\nhi\r\n"
                       "--b\"x\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a \\\"q\\\".png\"\r\n\r\n"
                       "\r\n--b\"x--\r\n";
    // The quoted boundary is b"x once its backslash is removed, and the body uses that bare form.
    // The type and the parameter after it show that letter case and other parameters do not
    // matter.
    auto more = parse_multipart(body, "Multipart/Form-Data; charset=utf-8; boundary=\"b\\\"x\"");
    ASSERT_TRUE(more.ok()) << more.error().message;
    // Two parts and not three: the text before the first delimiter is skipped.
    ASSERT_EQ(more->size(), 2u);
    EXPECT_EQ(more->at(0).name, "note");
    EXPECT_EQ(more->at(0).data, "hi");
    EXPECT_EQ(more->at(1).filename, "a \"q\".png");
    // The blank line after the headers is followed at once by the CRLF of the closing delimiter,
    // which makes an empty part and not an error.
    EXPECT_EQ(more->at(1).data, "");
    // find_part() gives a pointer, null when no part has the name, so a caller has to test it
    // before use.
    ASSERT_NE(find_part(*more, "f"), nullptr);
    EXPECT_EQ(find_part(*more, "missing"), nullptr);
}

TEST(MultipartTest, Rejections) {
    const std::string ok_type = "multipart/form-data; boundary=XB";
    // Each row breaks one thing in the body or the content type. The boundary of 71 characters is
    // one longer than MIME allows.
    struct Row {
        const char* name;
        std::string body, type;
    } rows[] = {
        {"not multipart", "--XB\r\n", "application/json"},
        {"no boundary", "--XB\r\n", "multipart/form-data"},
        {"boundary too long", "x", "multipart/form-data; boundary=" + std::string(71, 'b')},
        {"no opening boundary", "hello", ok_type},
        {"no closing boundary", "--XB\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\ndata", ok_type},
        {"headers never end", "--XB\r\nContent-Disposition: form-data; name=\"a\"\r\n", ok_type},
        {"no disposition", "--XB\r\nContent-Type: text/plain\r\n\r\nx\r\n--XB--", ok_type},
        {"no field name", "--XB\r\nContent-Disposition: form-data; filename=\"a\"\r\n\r\nx\r\n--XB--", ok_type},
        {"not form-data", "--XB\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nx\r\n--XB--", ok_type},
        {"unterminated quote", "--XB\r\nContent-Disposition: form-data; name=\"a\r\n\r\nx\r\n--XB--", ok_type},
        {"garbage after boundary", "--XBjunk\r\n", ok_type},
        {"header line without colon", "--XB\r\nContent-Disposition: form-data; name=\"a\"\r\nbogus\r\n\r\nx\r\n--XB--",
         ok_type},
    };
    for (const auto& row : rows) {
        auto r = parse_multipart(row.body, row.type);
        EXPECT_FALSE(r.ok()) << row.name;
    }
}

TEST(MultipartTest, Limits) {
    std::string body;
    // All three parts have the same name, so the part limit counts parts and not different names.
    for (int i = 0; i < 3; ++i) body += "--XB\r\nContent-Disposition: form-data; name=\"p\"\r\n\r\nx\r\n";
    body += "--XB--";
    const std::string type = "multipart/form-data; boundary=XB";
    // In order: parts, bytes of one part's headers, bytes of the body. Three parts against a limit
    // of three still pass.
    EXPECT_TRUE(parse_multipart(body, type, MultipartLimits{3, 4096, 1 << 20}).ok());
    EXPECT_FALSE(parse_multipart(body, type, MultipartLimits{2, 4096, 1 << 20}).ok()) << "part count";
    EXPECT_FALSE(parse_multipart(body, type, MultipartLimits{3, 20, 1 << 20}).ok()) << "part header size";
    // The parts hold one byte of data each, so a limit of 10 can only be passed by counting the
    // whole body, delimiters and headers included.
    EXPECT_FALSE(parse_multipart(body, type, MultipartLimits{3, 4096, 10}).ok()) << "body size";
}

TEST(JsonBodyTest, Table) {
    struct Row {
        const char* name;
        std::string body;
        bool ok;
        const char* error_has;
    } rows[] = {
        {"array of words", R"(["KOT","ŻÓŁW"])", true, ""},
        {"object", R"({"points": 12, "prevPlace": 3})", true, ""},
        {"empty array", "[]", true, ""},
        {"brackets inside strings don't count", R"(["[[[[[[[[[[", "\"{{{{"])", true, ""},
        {"empty body", "", false, "empty"},
        {"whitespace only", " \r\n", false, "empty"},
        {"truncated", R"({"points": )", false, "invalid JSON body"},
        {"trailing garbage", "[1] x", false, "invalid JSON body"},
        {"invalid UTF-8 in string", "[\"\xff\"]", false, "invalid JSON body"},
        {"too deep", std::string(40, '[') + std::string(40, ']'), false, "nested deeper"},
        {"number beyond double range", "[1e400]", false, "invalid JSON body"},
    };
    for (const auto& row : rows) {
        // At most 1024 bytes and 32 levels. The row with 40 brackets is only 80 bytes long, so it
        // is refused for its depth and not for its size.
        auto r = parse_json_body(row.body, JsonLimits{1024, 32});
        ASSERT_EQ(r.ok(), row.ok) << row.name << (r.ok() ? "" : ": " + r.error().message);
        if (!row.ok) {
            EXPECT_NE(r.error().message.find(row.error_has), std::string::npos) << row.name << ": " << r.error().message;
        }
    }
    // Exactly 32 levels are allowed.
    EXPECT_TRUE(parse_json_body(std::string(32, '[') + std::string(32, ']'), JsonLimits{1024, 32}).ok()) << "at the limit";
    // Valid JSON in form, but 2002 bytes long.
    EXPECT_FALSE(parse_json_body("[" + std::string(2000, '1') + "]", JsonLimits{1024, 32}).ok()) << "size";
}

TEST(ProxyHeaderTest, Table) {
    // The kind is the index of the alternative that parse_proxy_header() returns. The length and
    // the client address are compared only for kind 0.
    struct Row {
        const char* name;
        std::string bytes;
        int kind;  // 0 header, 1 incomplete, 2 bad
        std::size_t length = 0;
        std::string client;
    };
    const std::string v4 = "PROXY TCP4 203.0.113.7 127.0.0.1 51234 8441\r\n";
    const std::string v6 = "PROXY TCP6 2001:db8::1 ::1 51234 8441\r\n";
    // The length covers the header with its CRLF and nothing after it, so the caller knows where
    // the TLS bytes begin: PROXY UNKNOWN with its line end is 15 bytes. A header cut before the
    // final LF is incomplete and may still arrive, but 114 bytes without a line end are refused,
    // or a caller would wait for more without limit.
    const Row rows[] = {
        {"v4 followed by TLS bytes", v4 + "\x16\x03\x01", 0, v4.size(), "203.0.113.7"},
        {"v6", v6, 0, v6.size(), "2001:db8::1"},
        {"unknown keeps the peer", "PROXY UNKNOWN\r\n\x16", 0, 15, ""},
        {"signature so far", "PROX", 1, 0, ""},
        {"no line end yet", v4.substr(0, v4.size() - 1), 1, 0, ""},
        {"TLS without a header", "\x16\x03\x01\x02\x00", 2, 0, ""},
        {"plain HTTP", "GET / HTTP/1.1\r\n", 2, 0, ""},
        {"address of the other family", "PROXY TCP4 ::1 127.0.0.1 1 2\r\n", 2, 0, ""},
        {"port out of range", "PROXY TCP4 1.2.3.4 127.0.0.1 65536 2\r\n", 2, 0, ""},
        {"missing field", "PROXY TCP4 1.2.3.4 127.0.0.1 1\r\n", 2, 0, ""},
        {"too long without an end", "PROXY UNKNOWN " + std::string(100, 'x'), 2, 0, ""},
    };
    for (const auto& row : rows) {
        auto parsed = parse_proxy_header(row.bytes);
        ASSERT_EQ(static_cast<int>(parsed.index()), row.kind) << row.name;
        // Only the header alternative has fields; std::get on another one would throw.
        if (row.kind != 0) continue;
        EXPECT_EQ(std::get<ProxyHeader>(parsed).length, row.length) << row.name;
        EXPECT_EQ(std::get<ProxyHeader>(parsed).client_address, row.client) << row.name;
    }
}

}  // namespace
