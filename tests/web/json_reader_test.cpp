// The reader of the page's messages: the shapes it takes, and every other
// text refused whole, with 64-bit integers read to their ends.
#include "web/json_reader.h"

#include <string>

#include <gtest/gtest.h>

namespace chiasm::web {
namespace {

// Gives JsonMessage::read whole texts and asks the message it returns for its members by name. A
// message is one object whose values are 64-bit integers or flat arrays of them, and a text that
// departs from this yields no message instead of a partial one. The tests go from accepted shapes
// to the ends of the integer range, then malformed texts, then the limits on size.
TEST(JsonMessage, ReadsIntegersAndArraysOfThem) {
    const std::optional<JsonMessage> message = JsonMessage::read(
        " {\"start\" : [1, -2,3] ,\"rearrangements\":10000,\"empty\":[],\n\"zero\":0}\r\n");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->integers("start"), (std::vector<std::int64_t>{1, -2, 3}));
    EXPECT_EQ(message->integer("rearrangements"), 10000);
    // An empty array is a value, distinct from the nothing given for a missing name or another
    // type.
    EXPECT_EQ(message->integers("empty"), std::vector<std::int64_t>{});
    EXPECT_EQ(message->integer("zero"), 0);
    EXPECT_FALSE(message->integer("start"));  // an array, not an integer
    EXPECT_FALSE(message->integers("zero"));
    EXPECT_FALSE(message->integer("missing"));
    ASSERT_TRUE(JsonMessage::read("{}"));
}

TEST(JsonMessage, IntegersToTheEndsOf64Bits) {
    const std::optional<JsonMessage> message =
        JsonMessage::read(R"({"most":9223372036854775807,"least":-9223372036854775808})");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->integer("most"), INT64_MAX);
    // The least integer's magnitude is one more than the most's, so digits read as a positive
    // int64 and then negated would overflow here.
    EXPECT_EQ(message->integer("least"), INT64_MIN);
    // One past either end refuses the message; the value is neither clamped nor wrapped.
    EXPECT_FALSE(JsonMessage::read(R"({"a":9223372036854775808})"));
    EXPECT_FALSE(JsonMessage::read(R"({"a":-9223372036854775809})"));
    EXPECT_FALSE(JsonMessage::read(R"({"a":[99999999999999999999]})"));
}

TEST(JsonMessage, EveryOtherTextIsRefused) {
    // Some of these are valid JSON that the reader does not take: fractions, exponents, true,
    // null, strings, nested arrays and objects, escaped or non-ASCII names. A repeated name is
    // refused too, so neither value silently wins.
    for (const char* text : {
             "",
             "[]",
             "{",
             "}",
             "{\"a\":1",
             "{\"a\":1}x",
             "{\"a\":1,}",
             "{,}",
             "{\"a\"1}",
             "{a:1}",
             "{\"a\":01}",
             "{\"a\":-}",
             "{\"a\":1.5}",
             "{\"a\":1e3}",
             "{\"a\":+1}",
             "{\"a\":true}",
             "{\"a\":null}",
             "{\"a\":\"1\"}",
             "{\"a\":[1,]}",
             "{\"a\":[,1]}",
             "{\"a\":[[1]]}",
             "{\"a\":[1}",
             "{\"a\":{}}",
             "{\"a\\\"\":1}",
             "{\"a\":1,\"a\":2}",
             "{\"\xC3\xA9\":1}",
             "{\"a\":1}{}",
         }) {
        EXPECT_FALSE(JsonMessage::read(text)) << text;
    }
}

TEST(JsonMessage, MembersAndValuesUpToTheirLimits) {
    const auto members = [](std::size_t count) {
        std::string text = "{";
        for (std::size_t i = 0; i < count; ++i) {
            // Numbered names keep the members distinct, as a repeated name would be refused
            // whatever the count: members(2) is {"m0":1,"m1":1}.
            text += (i > 0 ? ",\"m" : "\"m") + std::to_string(i) + "\":1";
        }
        return text + "}";
    };
    EXPECT_TRUE(JsonMessage::read(members(max_message_members)));
    EXPECT_FALSE(JsonMessage::read(members(max_message_members + 1)));
    // One member's value and an array's: max_message_values in all.
    const auto values = [](std::size_t count) {
        std::string text = "{\"one\":1,\"many\":[";
        // The member "one" already uses one value, so the array gets count - 1 zeros: values(3) is
        // {"one":1,"many":[0,0]}.
        for (std::size_t i = 0; i + 1 < count; ++i) {
            text += i > 0 ? ",0" : "0";
        }
        return text + "]}";
    };
    EXPECT_TRUE(JsonMessage::read(values(max_message_values)));
    EXPECT_FALSE(JsonMessage::read(values(max_message_values + 1)));
}

}  // namespace
}  // namespace chiasm::web
