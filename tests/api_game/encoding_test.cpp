// Value encoding of queries and forms, and the common answer -> event judgement.
#include <gtest/gtest.h>

#include "client/app/api/apiEvent.h"
#include "client/app/api/requestEncoding.h"

namespace wz::app {
namespace {

// Letters, digits and "-._~" pass through, and each other byte becomes "%" plus two upper-case hex
// digits. The escape works on bytes, not characters: "żółć" is four letters of two bytes each, so
// it gives eight escapes.
TEST(PercentEncode, KeepsOnlyUnreservedAndEncodesUtf8Bytes) {
    struct Case {
        // The input is a std::string because the last row holds a zero byte. Its length 2 is
        // passed explicitly, since the literal would otherwise end at that zero.
        std::string in, out;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"", ""},
        {"a b", "a%20b"},
        {"a&b=c+d%e", "a%26b%3Dc%2Bd%25e"},
        {"/?#[]@!$'()*,;:", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
        {"żółć", "%C5%BC%C3%B3%C5%82%C4%87"},
        {std::string("\x00\xff", 2), "%00%FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(percent_encode(c.in), c.out) << c.in;
}

// Pairs keep the order they are given in. A space must come out as "%20" and a literal plus as
// "%2B", so no "+" is left that a form reader could take for a space.
TEST(FormBody, EncodesNamesAndValuesInOrder) {
    EXPECT_EQ(form_body({{"email", "a+b@x.pl"}, {"password", "p&ss=1 ź"}, {"client_id", "c8"}}),
              "email=a%2Bb%40x.pl&password=p%26ss%3D1%20%C5%BA&client_id=c8");
    // An empty value keeps its name and "=", while an empty list gives an empty body.
    EXPECT_EQ(form_body({{"word_list", ""}}), "word_list=");
    EXPECT_EQ(form_body({}), "");
    // The slash inside the value t/1 is escaped, but those of the path stay as they are.
    EXPECT_EQ(url_with_query("https://h", "/api/status", {{"access_token", "t/1"}, {"room_id", "AB12CD"}}),
              "https://h/api/status?access_token=t%2F1&room_id=AB12CD");
    // With no parameters the "?" is left out too. The base brings the slash here and the path has
    // none, so the join has exactly one.
    EXPECT_EQ(url_with_query("https://h/", "game/status", {}), "https://h/game/status");
}

// Stands in for an endpoint's mapping from body to event data. The error of json_integer is handed
// on unchanged, which is how "Players" gets into the "Decode failed at" message.
DataBuilder players_builder() {
    return [](const nlohmann::json& body) -> wz::Result<nlohmann::json> {
        auto n = json_integer(body, "Players");
        if (!n.ok()) return n.error();
        return nlohmann::json{{"players", n.value()}};
    };
}

platform::HttpResponse reply(int status, std::string body) {
    platform::HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

TEST(AnswerToEvent, JudgesTransportStatusAndBody) {
    platform::HttpResponse refused;
    refused.error = "Connection refused";
    ApiEvent e = answer_to_event("status", refused, players_builder());
    EXPECT_EQ(e.apiVersion, 1);
    EXPECT_EQ(e.endpoint, "status");
    EXPECT_TRUE(e.isError);
    EXPECT_EQ(e.message, "Network error");
    EXPECT_EQ(e.response, "Connection refused");
    // No HTTP status was received, so code stays empty and the transport's own text goes into
    // response.
    EXPECT_FALSE(e.code);
    EXPECT_FALSE(e.data);

    e = answer_to_event("status", reply(200, R"({"Players":3})"), players_builder());
    EXPECT_FALSE(e.isError);
    EXPECT_EQ(e.code, 200);
    ASSERT_TRUE(e.data);
    EXPECT_EQ((*e.data)["players"], 3);
    EXPECT_FALSE(e.message);
    EXPECT_FALSE(e.response);

    // Another status: the body is not read, however broken.
    e = answer_to_event("status", reply(401, "not json"), players_builder());
    EXPECT_FALSE(e.isError);
    EXPECT_EQ(e.code, 401);
    EXPECT_FALSE(e.data);
    EXPECT_FALSE(e.message);

    // No result for the operation: a 200 is enough, whatever its body.
    e = answer_to_event("update_username", reply(200, "ok"), nullptr);
    EXPECT_FALSE(e.isError);
    EXPECT_EQ(e.code, 200);
    EXPECT_FALSE(e.data);
}

// A 200 whose body can't be mapped becomes an error event without code or data, with the raw body
// kept in response. The position in the message is a byte offset for parse errors, 0 for a body
// that is not an object, and the field name for a bad field. The truncated row has 12 bytes, so
// its parse fails at 13, one past the end.
TEST(AnswerToEvent, EveryUndecodable200IsADecodeFailureWithTheRawBody) {
    struct Case {
        std::string body, message_start;
    } cases[] = {
        {"<html>oops</html>", "Decode failed at 1: "},
        {R"({"Players":3)", "Decode failed at 13: "},  // truncated
        {"", "Decode failed at "},
        {"[1,2]", "Decode failed at 0: expected an object"},
        {R"({"Players":"3"})", "Decode failed at Players: expected a whole number"},
        {R"({"Players":2.5})", "Decode failed at Players: expected a whole number"},
        {R"({"Time":1})", "Decode failed at Players: missing"},
    };
    for (const auto& c : cases) {
        ApiEvent e = answer_to_event("status", reply(200, c.body), players_builder());
        EXPECT_TRUE(e.isError) << c.body;
        ASSERT_TRUE(e.message) << c.body;
        // rfind from position 0 is a prefix test. The parser's own wording after the prefix is
        // left open.
        EXPECT_EQ(e.message->rfind(c.message_start, 0), 0u) << *e.message;
        EXPECT_EQ(e.response, c.body);
        EXPECT_FALSE(e.code);
        EXPECT_FALSE(e.data);
    }
    // This is valid JSON with a good Players value, so its size alone can make it fail: the text
    // around the filler puts it 20 bytes over kMaxAnswerBytes.
    std::string huge = R"({"Players":1,"x":")" + std::string(kMaxAnswerBytes, 'a') + "\"}";
    ApiEvent e = answer_to_event("status", reply(200, huge), players_builder());
    EXPECT_TRUE(e.isError);
    EXPECT_EQ(e.message->rfind("Decode failed at ", 0), 0u);
}

TEST(JsonReaders, IdsAreTextsOrWholeNumbers) {
    // One value of each kind: json_id turns the whole number 42 into "42" but refuses a fraction
    // and null, while json_text does not convert numbers at all.
    auto j = nlohmann::json::parse(R"({"a":"x7","b":42,"c":4.5,"d":null,"e":[1]})");
    EXPECT_EQ(json_id(j, "a").value(), "x7");
    EXPECT_EQ(json_id(j, "b").value(), "42");
    EXPECT_FALSE(json_id(j, "c").ok());
    EXPECT_FALSE(json_id(j, "d").ok());
    EXPECT_FALSE(json_text(j, "b").ok());
    // The third argument is put before the field name, giving "Me.a" for a nested object.
    EXPECT_EQ(json_array(j, "a", "Me").error().message, "Me.a: expected an array");
    EXPECT_TRUE(json_array(j, "e").ok());
}

}  // namespace
}  // namespace wz::app
