// The engine's JSON: what JSON must escape, commas between members, and
// no number that JSON cannot hold.
#include "web/json_writer.h"

#include <gtest/gtest.h>

namespace chiasm::web {
namespace {

TEST(JsonWriter, EscapesWhatJsonMust) {
    EXPECT_EQ(json_string("a\"b\\c\n\x01 é"), "\"a\\\"b\\\\c\\u000A\\u0001 é\"");
    JsonWriter json;
    json.begin_object();
    json.key("a");
    json.begin_array();
    json.integer(-1);
    json.number(0.5);
    json.number(1.0 / 0.0);
    json.null();
    json.end_array();
    json.key("b");
    json.boolean(false);
    json.end_object();
    EXPECT_EQ(json.text(), R"({"a":[-1,0.5,null,null],"b":false})");
}

}  // namespace
}  // namespace chiasm::web
