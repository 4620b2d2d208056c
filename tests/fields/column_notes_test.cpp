// Every column of a result row has its note, so that a new column cannot
// reach the page's explanation without one.
#include "fields/column_notes.h"

#include <gtest/gtest.h>

#include "fields/row_values.h"

namespace chiasm::fields {
namespace {

TEST(ColumnNotes, EveryColumnHasOne) {
    for (const std::string_view name : value_names(true)) {
        EXPECT_FALSE(column_note(name).empty()) << name;
    }
    EXPECT_FALSE(column_note(seconds_column).empty());
    EXPECT_FALSE(column_note(adjusted_column).empty());
    EXPECT_TRUE(column_note("book").empty());
}

}  // namespace
}  // namespace chiasm::fields
