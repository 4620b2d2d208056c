// The one list of a row's fields: each name that of the API's field it
// fills, every name found again, r alone not among a result row's inputs.
#include "fields/field_list.h"

#include <gtest/gtest.h>

#include "fields/row_values.h"

namespace chiasm::fields {
namespace {

TEST(FieldList, NamesAreTheApisAndFoundAgain) {
    for (const FieldEntry& entry : row_fields) {
        if (entry.request_field) {
            EXPECT_EQ(field_name(*entry.request_field), entry.name);
            EXPECT_EQ(row_field_of(*entry.request_field), entry.field);
        }
        EXPECT_EQ(row_field_named(entry.name), entry.field);
        EXPECT_EQ(row_field_name(entry.field), entry.name);
    }
    EXPECT_FALSE(row_field_named("colour").has_value());
    EXPECT_FALSE(row_field_named("Label").has_value());
    for (const Field field : {Field::seed, Field::threads, Field::confidence, Field::exact_limit}) {
        EXPECT_FALSE(row_field_of(field).has_value()) << field_name(field);
    }
    EXPECT_EQ(row_field_names(), "label, chiastic, nonchiastic, r, d, N, M, method");
}

TEST(FieldList, ResultRowsRepeatTheInputsInTheirOrder) {
    const std::vector<std::string_view> names = value_names();
    const std::vector<std::string_view> expected = {
        "label",   "chiastic", "nonchiastic", "d",          "N",      "M",        "method",
        "s",       "target",   "K",           "r",          "L",      "L_margin", "L_exact",
        "L_low",   "L_high",   "P",           "P_margin",   "P_low",  "P_high",   "H",
        "p_value", "status",   "seed",        "confidence", "version"};
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace chiasm::fields
