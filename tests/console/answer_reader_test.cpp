// The answer grammar, fed from memory instead of standard input.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "support/in_process.h"
#include "support/repeated.h"

namespace {

using namespace std::literals;

// Feeds typed answers from memory to an AnswerReader and checks which numbers or characters it
// stores, how many lines it takes and how it ends the program on bad input. Tables pair raw input
// bytes with the expected result, and the looping tests build a new source, console and reader for
// each entry, so one entry can't leave bytes behind for the next. Targets are preset to a marker,
// which makes an item the answer left empty visible as an unchanged value. Failures come back as a
// thrown ProgramEnded, with the report text collected in two strings that are shared by the tests
// and must be emptied between cases.
constexpr std::int32_t untouched = -999;
// No character input in the tables contains this byte, so finding it in a target means nothing was
// stored.
constexpr char untouched_character = '#';

// ------------------------------------------------------------ oracle data

struct IntegerCase {
    // The line feed is part of the input, because a line counts only once its line feed has
    // arrived.
    std::string_view input;
    // Equal to untouched where the answer is valid but gives no value, as with a leading comma or
    // slash.
    std::int32_t expected;
};

// Values wrap modulo 2^32 into the signed range instead of being rejected: 2147483649 wraps to
// -2147483647, and the minus sign in front turns that into 2147483647. A bare sign reads as 0.
// After "3*" the end of the line and a comma differ: the line end makes the reader look for the
// value on the next line, while the comma makes the item empty.
const IntegerCase integer_cases[] = {
    {"  42  \n", 42},
    {"+7\n", 7},
    {"007\n", 7},
    {"-\n", 0},
    {"+\n", 0},
    {"-0\n", 0},
    {"4294967297\n", 1},
    {"2147483648\n", -2147483647 - 1},
    {"-2147483649\n", 2147483647},
    {"99999999999\n", 1215752191},  // 99999999999 - 23 * 2^32
    {"5 6\n", 5},
    {"5,6\n", 5},
    {"5/\n", 5},
    {"5/6\n", 5},
    {"\n\n   \n7\n", 7},  // empty and blank lines are passed over
    {",\n", untouched},
    {",5\n", untouched},
    {"/\n", untouched},
    {" /5\n", untouched},
    {"4\r\n", 4},
    {"4\r2\r\n", 42},  // a carriage return is dropped wherever it stands
    {"\t5\n", 5},
    {"\t \t5\t\n", 5},
    {"3*5\n", 5},
    {"3*,\n", untouched},
    {"3*\n8\n", 8},
    {"1*6\n", 6},
    {"0*6\n", 6},  // a count below 2 still serves the one item
};

// A slot holding untouched marks an item that was skipped by a comma, covered by an empty repeat
// or cut off by a slash.
struct ListCase {
    std::string_view input;
    std::array<std::int32_t, 3> expected;
};

// A line end after a value leaves its separator pending, so in "2\n,3,4" the comma only completes
// the separation and 3 is the second item. In "2,\n,3" the separator was already used, so the
// second comma skips an item. Counts wrap like values, and one below 2 serves a single item:
// 4294967298 - 2^32 = 2 yields 5, 5, 6, whereas '!' gives -15 and yields 5, 6, 7. Repeats beyond
// the third item are dropped.
const ListCase list_cases[] = {
    {"2 2\n3\n", {2, 2, 3}},
    {"2 2 3 4\n", {2, 2, 3}},
    {"2,,3\n", {2, untouched, 3}},
    {"2 , , 3\n", {2, untouched, 3}},
    {"2 2 /\n", {2, 2, untouched}},
    {"2 2/\n", {2, 2, untouched}},
    {"/\n", {untouched, untouched, untouched}},
    {"2 /\n5\n", {2, untouched, untouched}},  // no line is taken in after a slash
    {"3*2\n", {2, 2, 2}},
    {"2*3 4\n", {3, 3, 4}},
    {"4*2\n", {2, 2, 2}},
    {"3*\n2\n", {2, 2, 2}},
    {"3* 2\n", {2, 2, 2}},
    {"3*,\n", {untouched, untouched, untouched}},
    {"2*,5\n", {untouched, untouched, 5}},
    {"2*/ 5\n", {untouched, untouched, untouched}},
    {"2*5/6\n", {5, 5, untouched}},
    {"3*2*4 5\n", {4, 4, 5}},  // a further count replaces the first
    {"2*3*4\n", {4, 4, 4}},
    {"3*1*5 6 7\n", {5, 6, 7}},
    {"4294967297*5 6 7\n", {5, 6, 7}},  // the count wraps to 1
    {"4294967298*5 6 7\n", {5, 5, 6}},  // ... and to 2
    {"4294967295*5 6 7\n", {5, 6, 7}},  // ... and to -1
    {"2147483650*5 6 7\n", {5, 6, 7}},  // ... and below -2^31 + 2
    {"a*5\n", {5, 5, 5}},               // 'a' counts as 97 - 48 = 49
    {"!*5 6 7\n", {5, 6, 7}},           // '!' counts as 33 - 48 = -15
    {"+3*5 6 7\n", {5, 6, 7}},
    {"2\n,3,4\n", {2, 3, 4}},
    {"2 \n,3,4\n", {2, 3, 4}},
    {"2 2\n,\n3\n", {2, 2, 3}},
    {"2,\n,3\n", {2, untouched, 3}},  // the first comma already separated 2
    {"2\n\n\n3 4\n", {2, 3, 4}},
    {"2\r\n2\r\n3\r\n", {2, 2, 3}},
    {"2\t2\t3\n", {2, 2, 3}},
};

// Just the first character of an answer is kept, so one char is enough for the expected result.
struct CharacterCase {
    std::string_view input;
    char expected;
};

// Inside quotes a doubled quote stands for one quote character, separators lose their meaning, and
// an empty string yields a blank. A tab becomes a blank even within quotes. A quoted string may
// run over a line end, which adds no character. The entry with a zero byte needs the sv suffix:
// without it the view would stop at that byte and be empty.
const CharacterCase character_cases[] = {
    {"yes\n", 'y'},
    {"  Yes\n", 'Y'},
    {"no\n", 'n'},
    {"1 Kings 3\n", '1'},
    {"2*y\n", 'y'},
    {"'yes'\n", 'y'},
    {"\"yes\"\n", 'y'},
    {"''\n", ' '},
    {"\"\"\n", ' '},
    {"'it''s'\n", 'i'},
    {"''''\n", '\''},
    {"\"\"\"\"\n", '"'},
    {"\"'\"\n", '\''},
    {"'\"'\n", '"'},
    {"' y'\n", ' '},
    {"','\n", ','},
    {"'/'\n", '/'},
    {"'*'\n", '*'},
    {"2*'ab'\n", 'a'},
    {"'\ny'\n", 'y'},
    {"'\n\ny'\n", 'y'},  // the line ends add nothing to the string
    {",\n", untouched_character},
    {"/\n", untouched_character},
    {"\n\nq\n", 'q'},
    {"\r\nq\r\n", 'q'},
    {"\tq\n", 'q'},
    {"'\tq'\n", ' '},
    {"*\n", '*'},
    {"\fx\n", '\f'},  // only byte 32 is a blank
    {"\xe9t\xe9\n", '\xe9'},
    {"\0x\n"sv, '\0'},
};

// Selects which reader call ask() makes for a failure case.
enum class Question { integer, three_integers, character, line };

// The question matters as much as the input: "2 2\n" runs out of input only because three integers
// are asked for.
struct FailureCase {
    std::string_view input;
    Question question;
    std::string_view message;
};

// In "'a''\n" the last two quotes form one quote character, so the string is still open when the
// input ends. The "5\0\n" entry needs its sv suffix: cut at the zero byte it would be "5" without
// a line feed, and the result would be the end-of-input message instead of the numeric one.
const FailureCase failure_cases[] = {
    {"3.0\n", Question::integer, chiasm::message_illegal_numeric},
    {"1e3\n", Question::integer, chiasm::message_illegal_numeric},
    {"12a\n", Question::integer, chiasm::message_illegal_numeric},
    {"5-\n", Question::integer, chiasm::message_illegal_numeric},
    {"--5\n", Question::integer, chiasm::message_illegal_numeric},
    {"+-5\n", Question::integer, chiasm::message_illegal_numeric},
    {"'5'\n", Question::integer, chiasm::message_illegal_numeric},
    {"abc\n", Question::integer, chiasm::message_illegal_numeric},
    {"\f5\n", Question::integer, chiasm::message_illegal_numeric},
    {"5\0\n"sv, Question::integer, chiasm::message_illegal_numeric},
    {"*5\n", Question::integer, chiasm::message_illegal_numeric},
    {"3*x\n", Question::integer, chiasm::message_illegal_numeric},
    {"2 2 !\n", Question::three_integers, chiasm::message_illegal_numeric},
    {"2 2;\n", Question::three_integers, chiasm::message_illegal_numeric},
    {"", Question::integer, chiasm::message_end_of_input},
    {"5", Question::integer, chiasm::message_end_of_input},  // no line feed: not a line
    {"\n  \n", Question::integer, chiasm::message_end_of_input},
    {"2 2\n", Question::three_integers, chiasm::message_end_of_input},
    {"3*\n", Question::three_integers, chiasm::message_end_of_input},
    {"", Question::character, chiasm::message_end_of_input},
    {"'abc\n", Question::character, chiasm::message_end_of_input},
    {"'a''\n", Question::character, chiasm::message_end_of_input},
    {"", Question::line, chiasm::message_end_of_input},
    {"anything", Question::line, chiasm::message_end_of_input},
};

// ------------------------------------------------------------ test doubles

enum class Delivery { whole, one_byte_per_read };
// Tables are run under both deliveries. With single bytes, a line, a doubled quote or a carriage
// return and line feed pair is split across reads, and the results must not change.
constexpr Delivery deliveries[] = {Delivery::whole, Delivery::one_byte_per_read};

// The shared memory source, whole or one byte per read.
class MemorySource final : public chiasm::testing::MemorySource {
public:
    // SIZE_MAX puts no practical limit on a read, so the caller's buffer decides how much arrives
    // at once; 1 forces a separate read for each byte.
    MemorySource(std::string_view bytes, Delivery delivery, bool fails_at_end = false)
        : chiasm::testing::MemorySource(bytes, delivery == Delivery::whole ? SIZE_MAX : 1,
                                        fails_at_end) {}
};

// One chunk per read, like lines typed at a terminal; counts the reads.
class TypedSource final : public chiasm::ByteSource {
public:
    explicit TypedSource(std::vector<std::string> chunks) : chunks_(std::move(chunks)) {}

    // Hands over one whole chunk per call and returns 0 once the chunks are used up. The count
    // goes up before that check, so a read that finds the end is counted too.
    std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
        ++reads;
        if (next_ == chunks_.size()) {
            return 0;
        }
        const std::string& chunk = chunks_[next_++];
        // Chunks are not split over several reads, so each one given to this source has to fit the
        // buffer the reader offers.
        EXPECT_LE(chunk.size(), capacity);
        std::memcpy(buffer, chunk.data(), chunk.size());
        return static_cast<std::ptrdiff_t>(chunk.size());
    }

    // Public so that a test can compare it after each answer.
    int reads = 0;

private:
    std::vector<std::string> chunks_;
    // Index of the chunk to deliver next; equal to chunks_.size() once the input has ended.
    std::size_t next_ = 0;
};

using chiasm::testing::ProgramEnded;

// Kept at namespace scope because capture() is a plain function and is handed no object to store
// into.
std::string captured_output;
std::string captured_errors;

// Descriptor 2 goes to the error text and other descriptors to the output text. Appending joins a
// report that is written in several pieces.
int capture(int fd, const char* data, std::size_t size) {
    (fd == 2 ? captured_errors : captured_output).append(data, size);
    return 0;
}

class AnswerReaderTest : public ::testing::Test {
protected:
    // Runs once per test, not once per table entry, so tests that check the report for several
    // inputs clear the strings again inside their loops.
    void SetUp() override {
        captured_output.clear();
        captured_errors.clear();
    }
    // A console of the test's own on `source`, for the reader to report to.
    chiasm::Console console_for(chiasm::ByteSource& source) {
        // Returned as a temporary, the console is built directly in the caller's variable, with no
        // copy or move.
        return chiasm::Console(source, sink_, end_);
    }

private:
    chiasm::testing::FunctionSink sink_{capture};
    // Turns the end of the program into a ProgramEnded exception, so the test process survives and
    // can look at the status.
    chiasm::testing::ThrowingEnd end_;
};

// Builds the complete report, with both prefixes and the final line feed, because the tests
// compare the whole error text rather than search for the message.
std::string run_failure_report(std::string_view message) {
    return "? Run-Time Error:\n? " + std::string(message) + "\n";
}

// The answers go into locals and are thrown away: callers care only about whether the call returns
// or ends the program.
void ask(chiasm::AnswerReader& reader, Question question) {
    std::int32_t numbers[3] = {untouched, untouched, untouched};
    char character = untouched_character;
    switch (question) {
    case Question::integer:
        reader.read_integer(numbers[0]);
        break;
    case Question::three_integers:
        reader.read_integers(numbers, 3);
        break;
    case Question::character:
        reader.read_character(character);
        break;
    case Question::line:
        reader.wait_for_line();
        break;
    }
}

// ------------------------------------------------------------------ tests

TEST_F(AnswerReaderTest, IntegerAnswers) {
    for (const Delivery delivery : deliveries) {
        for (const IntegerCase& c : integer_cases) {
            MemorySource source(c.input, delivery);
            chiasm::Console console = console_for(source);
            chiasm::AnswerReader reader(console);
            // Preset anew for each case; otherwise an empty answer would show the previous case's
            // value.
            std::int32_t target = untouched;
            reader.read_integer(target);
            EXPECT_EQ(target, c.expected) << '"' << c.input << '"';
        }
    }
}

TEST_F(AnswerReaderTest, ListsOfThree) {
    for (const Delivery delivery : deliveries) {
        for (const ListCase& c : list_cases) {
            MemorySource source(c.input, delivery);
            chiasm::Console console = console_for(source);
            chiasm::AnswerReader reader(console);
            // All three slots are preset, since a single answer can skip any one of them.
            std::array<std::int32_t, 3> targets = {untouched, untouched, untouched};
            reader.read_integers(targets.data(), 3);
            EXPECT_EQ(targets, c.expected) << '"' << c.input << '"';
        }
    }
}

TEST_F(AnswerReaderTest, CharacterAnswers) {
    for (const Delivery delivery : deliveries) {
        for (const CharacterCase& c : character_cases) {
            MemorySource source(c.input, delivery);
            chiasm::Console console = console_for(source);
            chiasm::AnswerReader reader(console);
            char target = untouched_character;
            reader.read_character(target);
            EXPECT_EQ(target, c.expected) << '"' << c.input << '"';
        }
    }
}

TEST_F(AnswerReaderTest, RejectedInputAndEndOfInputEndTheProgram) {
    for (const Delivery delivery : deliveries) {
        for (const FailureCase& c : failure_cases) {
            // Without clearing here, the second case would be compared with two reports in a row.
            captured_output.clear();
            captured_errors.clear();
            MemorySource source(c.input, delivery);
            chiasm::Console console = console_for(source);
            chiasm::AnswerReader reader(console);
            try {
                ask(reader, c.question);
                // Reached only if the reader accepted the input. It records the failure and lets
                // the remaining cases run.
                ADD_FAILURE() << "answer accepted: \"" << c.input << '"';
            } catch (const ProgramEnded& end) {
                // Rejected input and the end of input share the same status, so only the message
                // tells them apart.
                EXPECT_EQ(end.status, -1);
                EXPECT_EQ(captured_errors, run_failure_report(c.message)) << '"' << c.input << '"';
                EXPECT_EQ(captured_output, "");
            }
        }
    }
}

TEST_F(AnswerReaderTest, FailedReadCountsAsEndOfInput) {
    // The first line is complete and is still answered. "2 2" has no line feed before the failing
    // read, so it never becomes a line and neither number is stored from it by the grammar.
    MemorySource source("7\n2 2", Delivery::whole, true);
    chiasm::Console console = console_for(source);
    chiasm::AnswerReader reader(console);
    std::int32_t n = untouched;
    reader.read_integer(n);
    EXPECT_EQ(n, 7);
    std::int32_t counts[3] = {untouched, untouched, untouched};
    EXPECT_THROW(reader.read_integers(counts, 3), ProgramEnded);
    EXPECT_EQ(captured_errors, run_failure_report(chiasm::message_end_of_input));
}

// Items are stored as they are read, not after the whole list has been accepted: 2 is already in
// place when x is rejected, and the 4 behind it is not reached.
TEST_F(AnswerReaderTest, RejectedItemLeavesItsTargetAlone) {
    MemorySource source("2 x 4\n", Delivery::whole);
    chiasm::Console console = console_for(source);
    chiasm::AnswerReader reader(console);
    std::array<std::int32_t, 3> targets = {untouched, untouched, untouched};
    EXPECT_THROW(reader.read_integers(targets.data(), 3), ProgramEnded);
    EXPECT_EQ(targets, (std::array<std::int32_t, 3>{2, untouched, untouched}));
}

TEST_F(AnswerReaderTest, EachAnswerStartsOnTheLineAfterTheLastOneUsed) {
    for (const Delivery delivery : deliveries) {
        // The surplus "2 2 2" on the first line and the 5 after y are discarded with their lines.
        // Had they been kept, the list would start from the left-over 2s instead of reading 2, 3,
        // 4.
        MemorySource source("3 2 2 2\n2 3 4\ny 5\n\nz\n", delivery);
        chiasm::Console console = console_for(source);
        chiasm::AnswerReader reader(console);
        std::int32_t n = untouched;
        std::array<std::int32_t, 3> counts = {untouched, untouched, untouched};
        char answer = untouched_character;
        reader.read_integer(n);
        reader.read_integers(counts.data(), 3);
        reader.read_character(answer);
        EXPECT_EQ(n, 3);
        EXPECT_EQ(counts, (std::array<std::int32_t, 3>{2, 3, 4}));
        EXPECT_EQ(answer, 'y');
        reader.wait_for_line();  // takes the empty line
        reader.read_character(answer);
        EXPECT_EQ(answer, 'z');
    }
}

TEST_F(AnswerReaderTest, NothingOfOneAnswerCarriesIntoTheNext) {
    // Left-over repeats, a pending separator and a slash all end with their
    // answer.
    MemorySource source("3*5\n7\n5\n,7\n/\n8\n", Delivery::whole);
    chiasm::Console console = console_for(source);
    chiasm::AnswerReader reader(console);
    // Six answers for six lines: the two spare repeats of "3*5" must not supply the second, and
    // the comma in ",7" must not be taken as the separator after the earlier 5, so that answer
    // stays empty and its 7 is dropped.
    std::int32_t values[6] = {untouched, untouched, untouched, untouched, untouched, untouched};
    for (std::int32_t& value : values) {
        reader.read_integer(value);
    }
    const std::int32_t expected[6] = {5, 7, 5, untouched, untouched, 8};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(values[i], expected[i]) << "answer " << i;
    }
}

TEST_F(AnswerReaderTest, ClosingQuoteAtLineEndNeverPairsWithTheNextLine) {
    // Each closing quote is the last byte of its line, and the next line begins with a quote. If
    // the two paired up, the first answer would be a quote character instead of a blank, and 'ab'
    // would stay open until the input ended.
    MemorySource source("''\n'z'\n'ab'\n'\n", Delivery::whole);
    chiasm::Console console = console_for(source);
    chiasm::AnswerReader reader(console);
    char first = untouched_character;
    char second = untouched_character;
    char third = untouched_character;
    reader.read_character(first);
    reader.read_character(second);
    reader.read_character(third);
    EXPECT_EQ(first, ' ');
    EXPECT_EQ(second, 'z');
    EXPECT_EQ(third, 'a');
}

TEST_F(AnswerReaderTest, WaitForLineTakesExactlyOneLine) {
    MemorySource source("\nabc def\n5\n", Delivery::one_byte_per_read);
    chiasm::Console console = console_for(source);
    chiasm::AnswerReader reader(console);
    reader.wait_for_line();
    // Takes "abc def" whatever it contains. Were it left in place, the integer read below would be
    // rejected at the letter a.
    reader.wait_for_line();
    std::int32_t value = untouched;
    reader.read_integer(value);
    EXPECT_EQ(value, 5);
}

// At a terminal, a read too many would leave the program waiting for a line the user has no reason
// to type yet.
TEST_F(AnswerReaderTest, AnswerReadsOnlyTheLinesItNeeds) {
    TypedSource source({"5\n", "2 2\n", "3\n", "y\n"});
    chiasm::Console console = console_for(source);
    chiasm::AnswerReader reader(console);
    std::int32_t n = untouched;
    reader.read_integer(n);
    EXPECT_EQ(source.reads, 1);
    std::int32_t counts[3] = {untouched, untouched, untouched};
    reader.read_integers(counts, 3);
    // Two more reads: "2 2" fills two of the three items, and the third needs the next line.
    EXPECT_EQ(source.reads, 3);
    char answer = untouched_character;
    reader.read_character(answer);
    EXPECT_EQ(source.reads, 4);
    EXPECT_EQ(answer, 'y');
}

TEST_F(AnswerReaderTest, TypedAheadLinesNeedNoFurtherRead) {
    TypedSource source({"5\n6\n7\n"});
    chiasm::Console console = console_for(source);
    chiasm::AnswerReader reader(console);
    std::int32_t values[3] = {untouched, untouched, untouched};
    for (std::int32_t& value : values) {
        reader.read_integer(value);
    }
    // The bytes after the first line feed are kept for later answers, and no extra read is tried
    // even after the last line has been used.
    EXPECT_EQ(source.reads, 1);
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[2], 7);
}

TEST_F(AnswerReaderTest, LongLineGrowsTheLineStore) {
    // Far beyond one read chunk, with tabs and carriage returns inside.
    std::string line(200000, ' ');
    // Tabs act as blanks and carriage returns vanish, so -12 is still one number. The finished
    // line is 300009 bytes long.
    line += "\t\r-12\r\t";
    line += std::string(100000, ' ');
    line += "9\n";
    MemorySource source(line, Delivery::whole);
    chiasm::Console console = console_for(source);
    chiasm::AnswerReader reader(console);
    std::array<std::int32_t, 3> targets = {untouched, untouched, untouched};
    // Asks for two items of a three-item array, so the last slot shows that nothing is written
    // past the count.
    reader.read_integers(targets.data(), 2);
    EXPECT_EQ(targets, (std::array<std::int32_t, 3>{-12, 9, untouched}));
}

// ------------------------------------------------- long chains and star runs
// Repeat chains, runs of asterisks and asterisks far along the line, many
// thousands of bytes long: the results the grammar gives for each. Each case
// asks for as many integers as `expected` holds, or for a character.

using chiasm::testing::repeated;

// Expected list for inputs that put a long run of separate 1s before the part being tested.
std::vector<std::int32_t> ones_then(std::size_t ones, std::vector<std::int32_t> rest) {
    std::vector<std::int32_t> values(ones, 1);
    values.insert(values.end(), rest.begin(), rest.end());
    return values;
}

// Owns its input, unlike the short tables: these strings are assembled at run time, and a view of
// such a temporary would dangle.
struct LongIntegersCase {
    std::string input;
    std::vector<std::int32_t> expected;
};

// A count is the text directly before its asterisk, so in "1", many blanks, "2*3" the 1 is an item
// of its own. In a run of asterisks the first of each pair acts as the count and the second as the
// repeat sign: 100000 asterisks make 50000 counts of -6, and the value after them is used once.
const std::vector<LongIntegersCase> long_integers_cases = {
    {"2*2*3\n", {3, 3}},
    {repeated("2*", 50000) + "3 4\n", {3, 3, 4}},  // each count replaces the one before
    {repeated("2*", 50000) + "3*5\n", {5, 5, 5}},
    {repeated("3*", 50000) + "1*5 6 7\n", {5, 6, 7}},
    {repeated("2*", 50000) + "\n6 7\n", {6, 6, 7}},  // the value on the next line
    {"2*\n3*\n4 5\n", {4, 4, 4, 5}},
    {"****3 4 5\n", {3, 4, 5}},  // "*" counts as 42 - 48 = -6
    {repeated("*", 100000) + "7 8 9\n", {7, 8, 9}},
    {repeated("*", 100000) + "\n7\n", {7}},
    // 10^n is a multiple of 2^32 from n = 32 on, so these counts wrap to 2
    // and to -1.
    {"1" + repeated("0", 99999) + "2*5 6 7\n", {5, 5, 6}},
    {repeated("9", 100000) + "*5 6 7\n", {5, 6, 7}},
    {"1" + repeated(" ", 100000) + "2*3\n", {1, 3, 3}},
    {repeated("1 ", 50000) + "2*3\n", ones_then(50000, {3, 3})},
    {repeated("1,", 50000) + "2*3\n", ones_then(50000, {3, 3})},
    {"5,2*3 4\n", {5, 3, 3, 4}},
    {"5/" + repeated("2*", 1000) + "3\n", {5, untouched}},
    {"2*" + repeated(" ", 100000) + "3*4 5\n", {4, 4, 4, 5}},
};

TEST_F(AnswerReaderTest, LongChainsAndStarRunsKeepTheirValues) {
    for (const Delivery delivery : deliveries) {
        for (const LongIntegersCase& c : long_integers_cases) {
            MemorySource source(c.input, delivery);
            chiasm::Console console = console_for(source);
            chiasm::AnswerReader reader(console);
            std::vector<std::int32_t> targets(c.expected.size(), untouched);
            // The longest list has 50002 items, well inside the 32-bit count.
            reader.read_integers(targets.data(), static_cast<std::int32_t>(targets.size()));
            EXPECT_EQ(targets, c.expected) << '"' << c.input.substr(0, 40) << "...\"";
        }
    }
}

TEST_F(AnswerReaderTest, LongChainsAndStarRunsAsCharacters) {
    // Whether the run is odd or even decides the result: 100001 asterisks form 50000 pairs and
    // leave one as the value, while 100000 leave none, so the character comes from the next line.
    const std::pair<std::string, char> cases[] = {
        {repeated("*", 100001) + "\n", '*'},     // the last asterisk is the value
        {repeated("*", 100000) + "\nq\n", 'q'},  // the last count waits for its value
        {"***\n", '*'},
        {repeated("2*", 50000) + "'ab'\n", 'a'},
        {repeated("2*", 50000) + "\n''\n", ' '},
    };
    for (const Delivery delivery : deliveries) {
        for (const auto& [input, expected] : cases) {
            MemorySource source(input, delivery);
            chiasm::Console console = console_for(source);
            chiasm::AnswerReader reader(console);
            char target = untouched_character;
            reader.read_character(target);
            EXPECT_EQ(target, expected) << '"' << input.substr(0, 40) << "...\"";
        }
    }
}

TEST_F(AnswerReaderTest, LongStarRunsAsIntegersAreRejected) {
    // After the counts, an asterisk is left as the value, or the "*3" behind
    // the last count.
    const std::string cases[] = {
        repeated("*", 100001) + "\n",
        "***3\n",
        repeated("*", 100001) + "3\n",
        repeated("2*", 50000) + "*3\n",
    };
    for (const std::string& input : cases) {
        // Each pass compares the full error text, so the report of the previous input has to go
        // first.
        captured_errors.clear();
        MemorySource source(input, Delivery::whole);
        chiasm::Console console = console_for(source);
        chiasm::AnswerReader reader(console);
        std::int32_t target = untouched;
        EXPECT_THROW(reader.read_integer(target), ProgramEnded)
            << '"' << input.substr(0, 40) << '"';
        // The counts before the bad value are accepted, yet nothing may be stored until a valid
        // value follows them.
        EXPECT_EQ(target, untouched);
        EXPECT_EQ(captured_errors, run_failure_report(chiasm::message_illegal_numeric));
    }
}

}  // namespace
