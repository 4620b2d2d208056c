/*
 * Checks what read_csv makes of a text: the fields of each record, the line it starts on and the
 * line of each error. Short texts sit in one table and run through a single parameterised test;
 * texts for the size limits are built from max_field_bytes and max_record_fields, at the limit and
 * one past it. In both, a faulty record yields an error in place of a record, and reading resumes
 * after it. The line count of CsvScanner is tried by itself at the end.
 */
#include "batch/csv_reader.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace chiasm::batch {
namespace {

// records and lines must be of one length, since the test reads lines[i] for every record;
// error_lines has a length of its own.
struct Case {
    const char* name;
    std::string text;
    std::vector<std::vector<std::string>> records;
    std::vector<std::int64_t> lines;        // where each record starts
    std::vector<std::int64_t> error_lines;  // where each error is
};

// Named in the test's output instead of dumped as bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case cases[] = {
    {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}, {}},
    {"crlf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}, {}},
    {"no last line end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}, {}},
    {"empty fields", ",,\n", {{"", "", ""}}, {1}, {}},
    {"empty lines skipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}, {1, 4}, {}},
    {"byte order mark",
     "\xEF\xBB\xBF"
     "a,b\n",
     {{"a", "b"}},
     {1},
     {}},
    {"quoted comma and quote", "\"x, \"\"y\"\"\",z\n", {{"x, \"y\"", "z"}}, {1}, {}},
    {"quoted line ends kept", "\"1\r\n2\n3\",b\nc\n", {{"1\r\n2\n3", "b"}, {"c"}}, {1, 4}, {}},
    {"quoted empty", "\"\",a\n", {{"", "a"}}, {1}, {}},
    {"bytes kept", "\x01\x7F\xC3\xA8\t ,x\n", {{"\x01\x7F\xC3\xA8\t ", "x"}}, {1}, {}},
    {"quote inside unquoted", "a\"b,c\nok\n", {{"ok"}}, {2}, {1}},
    {"text after closing quote", "\"a\"b,c\nok\n", {{"ok"}}, {2}, {1}},
    {"lone carriage return", "a\rb\nok\n", {{"ok"}}, {2}, {1}},
    {"unclosed quote", "ok\n\"a,\nb\n", {{"ok"}}, {1}, {2}},
    {"errors and records in order", "x\"\ny\n\"z\"!\nw", {{"y"}, {"w"}}, {2, 4}, {1, 3}},
};

class CsvReader : public ::testing::TestWithParam<Case> {};

TEST_P(CsvReader, ReadsRecordsAndPlacesErrors) {
    const Case& c = GetParam();
    const CsvText text = read_csv(c.text);
    // Asserted, not just expected: a shorter result would be indexed past its end in the loop.
    ASSERT_EQ(text.records.size(), c.records.size());
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        EXPECT_EQ(text.records[i].fields, c.records[i]) << "record " << i;
        EXPECT_EQ(text.records[i].line, c.lines[i]) << "record " << i;
    }
    ASSERT_EQ(text.errors.size(), c.error_lines.size());
    for (std::size_t i = 0; i < c.error_lines.size(); ++i) {
        EXPECT_EQ(text.errors[i].line, c.error_lines[i]);
        EXPECT_FALSE(text.errors[i].message.empty());
    }
}

// GoogleTest wants letters, digits and underscores in a test's name, so a case's name may hold
// only those and spaces, and must stay unique.
INSTANTIATE_TEST_SUITE_P(Cases, CsvReader, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name)) {
                                 name.push_back(ch == ' ' ? '_' : ch);
                             }
                             return name;
                         });

// A field of `bytes` bytes, quoted or not, then a second record; the
// quoted one holds a line end early on, so that its lines count.
std::string table_with_field(std::size_t bytes, bool quoted) {
    std::string field(bytes, 'x');
    if (quoted) {
        field[1] = '\n';
        return "a,\"" + field + "\"\nnext\n";
    }
    return "a," + field + "\nnext\n";
}

TEST(CsvReaderLimits, FieldOfTheMostBytesReadOneMoreRefused) {
    for (const bool quoted : {false, true}) {
        const CsvText at_limit = read_csv(table_with_field(max_field_bytes, quoted));
        ASSERT_EQ(at_limit.records.size(), 2U) << quoted;
        EXPECT_TRUE(at_limit.errors.empty());
        EXPECT_EQ(at_limit.records[0].fields[1].size(), max_field_bytes);

        const CsvText over = read_csv(table_with_field(max_field_bytes + 1, quoted));
        ASSERT_EQ(over.errors.size(), 1U) << quoted;
        EXPECT_EQ(over.errors[0].line, 1);
        EXPECT_EQ(over.errors[0].message,
                  "a field of more than 1048576 bytes (1 MiB, the most a field may hold)");
        // The rest of the field, line ends and all, goes with it.
        ASSERT_EQ(over.records.size(), 1U);
        EXPECT_EQ(over.records[0].fields, std::vector<std::string>{"next"});
        EXPECT_EQ(over.records[0].line, quoted ? 3 : 2);
    }
}

// The missing quote is the one error told, although the field is too long as well.
TEST(CsvReaderLimits, OverlongQuotedFieldNeverClosed) {
    const CsvText text = read_csv("\"" + std::string(max_field_bytes + 1, 'x'));
    ASSERT_EQ(text.errors.size(), 1U);
    EXPECT_EQ(text.errors[0].message, "a quoted field is not closed before the end of the input");
    EXPECT_TRUE(text.records.empty());
}

TEST(CsvReaderLimits, RecordOfTheMostFieldsReadOneMoreRefused) {
    // One "f" and then fields - 1 times ",f": 3 gives "f,f,f".
    const auto record = [](std::size_t fields) {
        std::string line = "f";
        for (std::size_t i = 1; i < fields; ++i) {
            line += ",f";
        }
        return line + "\nnext\n";
    };
    const CsvText at_limit = read_csv(record(max_record_fields));
    ASSERT_EQ(at_limit.records.size(), 2U);
    EXPECT_EQ(at_limit.records[0].fields.size(), max_record_fields);
    const CsvText over = read_csv(record(max_record_fields + 1));
    ASSERT_EQ(over.errors.size(), 1U);
    EXPECT_EQ(over.errors[0].message,
              "more than 128 fields (the most a record may have, a result table's columns and "
              "those passed through)");
    ASSERT_EQ(over.records.size(), 1U);
    EXPECT_EQ(over.records[0].line, 2);
}

TEST(CsvScanner, LastLineOfTheText) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"", 1}, {"a", 1}, {"a\n", 1}, {"a\nb", 2}, {"\n\n", 2}, {"a\r\n\r\n", 2}};
    for (const auto& [text, line] : cases) {
        EXPECT_EQ(CsvScanner(text).last_line(), line) << text;
    }
}

}  // namespace
}  // namespace chiasm::batch
