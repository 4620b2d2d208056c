// Requests at and past every limit, through check and calculate: each fault
// by its field and sentence, none a crash; and what the counts allow.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chiasm/calculation.h"

namespace chiasm {

// Declared in chiasm itself, not in the unnamed namespace: the comparison of two
// std::vector<Fault> happens inside std and finds this operator through the namespace of Fault.
// Since the sentence is compared too, a change of wording in the library has to be made in the
// table below as well.
bool operator==(const Fault& a, const Fault& b) {
    return a.field == b.field && a.sentence == b.sentence;
}

// GoogleTest finds this by its name and argument type, and then prints a failed comparison as
// field and sentence instead of raw bytes.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << field_name(fault.field) << ": " << fault.sentence;
}

namespace {

constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();

// The road case, estimated on one thread (so that the exact limit's time
// in a sentence does not depend on the machine).
Request road() {
    // Accepted as it stands, so a case's faults come from its own change. Because r is set, a case
    // that turns to exact has to reset it or expect the fault for a given r.
    Request request;
    request.chiastic = {2, 2, 3};
    request.nonchiastic = {2};
    request.r = 1000;
    request.method = Method::estimate;
    request.threads = 1;
    return request;
}

std::vector<std::int64_t> copies(std::size_t count, std::int64_t value) {
    // The parentheses matter: braces would ask for a list of the two numbers instead of count
    // copies of value.
    return std::vector<std::int64_t>(count, value);
}

// One change to the road request and what must come of it. The faults are compared as a vector, so
// a case with several has to list them in the order in which check reports them.
struct Case {
    // Also becomes the test's name once other characters are turned into underscores, so two names
    // must still differ after that.
    const char* name;
    std::function<void(Request&)> change;  // applied to road()
    std::vector<Fault> faults;             // empty: accepted
    // Matters just for accepted requests; a refused one goes through calculate whatever this says,
    // as no work is done for it.
    bool cheap = true;                     // calculate may run it in a test
};

// A plain character pointer, so the cases put std::string in front of it: two pointers cannot be
// joined with +.
const char* const below_two = ", below 2 (every element appears at least twice)";

const Case cases[] = {
    // The description.
    {"no chiastic counts",
     [](Request& q) { q.chiastic.clear(); },
     {{Field::chiastic, "no counts (n, the number of chiastic elements, is at least 1)"}}},
    {"50 chiastic elements",
     [](Request& q) {
         // 50 counts of 2 make 100 occurrences, well under 200, so the number of counts alone is
         // tested. road's nonchiastic element has to go, or n + m would be 51.
         q.chiastic = copies(50, 2);
         q.nonchiastic.clear();
     },
     {}},
    {"51 chiastic elements",
     [](Request& q) {
         // n + m is 51 here as well, yet one fault is expected: a list of chiastic counts too long
         // by itself is told as that, not a second time as a sum.
         q.chiastic = copies(51, 2);
         q.nonchiastic.clear();
     },
     {{Field::chiastic, "n = 51 counts, above 50"}}},
    {"n + m = 50",
     [](Request& q) {
         q.chiastic = copies(49, 2);
         q.nonchiastic = {2};
     },
     {}},
    {"n + m = 51",
     [](Request& q) {
         // Here n = 50 is allowed by itself and the one nonchiastic count takes the sum past 50,
         // so the fault belongs to the nonchiastic field.
         q.chiastic = copies(50, 2);
         q.nonchiastic = {2};
     },
     {{Field::nonchiastic, "n + m = 50 + 1 counts, above 50"}}},
    {"200 occurrences", [](Request& q) { q.nonchiastic = {193}; }, {}},
    {"201 occurrences with nonchiastic elements",
     [](Request& q) { q.nonchiastic = {194}; },
     {{Field::nonchiastic, "all counts together are 201, above 200"}}},
    {"200 occurrences, chiastic only",
     [](Request& q) {
         // 2 + 2 + 196 = 200, the most that is accepted.
         q.chiastic = {2, 2, 196};
         q.nonchiastic.clear();
     },
     {}},
    {"201 occurrences, chiastic only",
     [](Request& q) {
         // 2 + 2 + 197 = 201. With no nonchiastic counts to blame, the fault goes to the chiastic
         // field; in the case of 194 above it goes to the nonchiastic one.
         q.chiastic = {2, 2, 197};
         q.nonchiastic.clear();
     },
     {{Field::chiastic, "all counts together are 201, above 200"}}},
    {"counts whose sum passes 64 bits",
     [](Request& q) {
         // With road's nonchiastic 2 the sum is 2 x (2^63 - 1) + 2 + 2 = 2^64 + 2. A sum kept in
         // 64 bits would wrap to 2 and slip under the limit of 200.
         q.chiastic = {int64_max, int64_max, 2};
     },
     {{Field::nonchiastic, "all counts together are 18446744073709551618, above 200"}}},
    {"a count of 1",
     [](Request& q) {
         q.chiastic = {2, 1, 3};
     },
     {{Field::chiastic, std::string("the 2nd count is 1") + below_two}}},
    {"counts of 0 and the least integer",
     [](Request& q) {
         // Each bad count gets a fault of its own, numbered by its place in its own list. The
         // least integer has no positive counterpart in 64 bits, so it must be printed without
         // being negated first.
         q.nonchiastic = {2, 0, int64_min};
     },
     {{Field::nonchiastic, std::string("the 2nd count is 0") + below_two},
      {Field::nonchiastic, std::string("the 3rd count is -9223372036854775808") + below_two}}},
    // r.
    {"r = 1", [](Request& q) { q.r = 1; }, {}},
    {"r = 0",
     [](Request& q) { q.r = 0; },
     {{Field::r, "0 is below 1 (r, the rearrangements, is at least 1)"}}},
    {"r = 2147483647", [](Request& q) { q.r = 2147483647; }, {}, false},
    {"r = 2147483648",
     [](Request& q) { q.r = 2147483648; },
     {{Field::r, "2147483648 is above 2147483647 (the most rearrangements an estimate draws)"}}},
    {"estimate without r",
     [](Request& q) { q.r.reset(); },
     {{Field::r, "empty, but method estimate needs r >= 1"}}},
    // d: the road case's pairs are 1 + 1 + 1 + 1.
    {"d at the pair capacity", [](Request& q) { q.d = 1; }, {}},
    {"d beyond the pair capacity",
     [](Request& q) { q.d = 2; },
     {{Field::d, "n + d = 5 exceeds the pair capacity 4 (each count div 2, summed)"}}},
    {"d at the top of 64 bits",
     [](Request& q) { q.d = int64_max; },
     {{Field::d,
       "n + d = 9223372036854775810 exceeds the pair capacity 4 (each count div 2, "
       "summed)"}}},
    {"d = -1", [](Request& q) { q.d = -1; }, {{Field::d, "-1 is negative"}}},
    // N and M.
    {"N = M = 1",
     [](Request& q) {
         q.N = 1;
         q.M = 1;
     },
     {}},
    {"N = 0",
     [](Request& q) {
         // M is given a good value so that the fault for N without M, or M without N, does not
         // come in beside the one under test.
         q.N = 0;
         q.M = 1;
     },
     {{Field::N, "0 is below 1"}}},
    {"M = 0",
     [](Request& q) {
         q.N = 1;
         q.M = 0;
     },
     {{Field::M, "0 is below 1"}}},
    {"N = M = 2147483647",
     [](Request& q) {
         // 2^31 - 1 is the largest signed 32-bit number. The case is left cheap, so calculate has
         // to get through these values too, not only check.
         q.N = 2147483647;
         q.M = 2147483647;
     },
     {}},
    {"N and M past 32 bits",
     [](Request& q) {
         // One past the signed 32-bit range in both, and both are told: the fault in N does not
         // hide the one in M.
         q.N = 2147483648;
         q.M = 2147483648;
     },
     {{Field::N, "2147483648 is above 2147483647 (N and M are signed 32-bit counts)"},
      {Field::M, "2147483648 is above 2147483647 (N and M are signed 32-bit counts)"}}},
    {"M without N",
     [](Request& q) { q.M = 3; },
     {{Field::N, "M is given but N is empty: give both or neither"}}},
    {"N without M",
     [](Request& q) { q.N = 20; },
     {{Field::M, "N is given but M is empty: give both or neither"}}},
    // The seed, the threads, the confidence.
    {"seed 1", [](Request& q) { q.seed = 1; }, {}},
    {"seed 0",
     [](Request& q) { q.seed = 0; },
     {{Field::seed, "0 is below 1 (a seed is 1 to 2147483646)"}}},
    {"seed 2147483646", [](Request& q) { q.seed = 2147483646; }, {}},
    {"seed 2147483647",
     [](Request& q) { q.seed = 2147483647; },
     {{Field::seed, "2147483647 is above 2147483646 (a seed is 1 to 2147483646)"}}},
    {"threads 0", [](Request& q) { q.threads = 0; }, {}},
    {"threads -1",
     [](Request& q) { q.threads = -1; },
     {{Field::threads, "-1 is negative (0 lets the runtime choose)"}}},
    {"threads 1024", [](Request& q) { q.threads = 1024; }, {}},
    {"threads 1025",
     [](Request& q) { q.threads = 1025; },
     {{Field::threads, "1025 is above 1024, the most threads a request may ask for"}}},
    {"the least confidence above 0",
     [](Request& q) { q.confidence = std::numeric_limits<double>::denorm_min(); },
     {}},
    {"the largest confidence below 1",
     [](Request& q) { q.confidence = std::nextafter(1.0, 0.0); },
     {}},
    {"confidence 0",
     [](Request& q) { q.confidence = 0.0; },
     {{Field::confidence, "0 is not strictly between 0 and 1"}}},
    {"confidence 1",
     [](Request& q) { q.confidence = 1.0; },
     {{Field::confidence, "1 is not strictly between 0 and 1"}}},
    {"confidence NaN",
     [](Request& q) { q.confidence = std::nan(""); },
     {{Field::confidence, "not a number (the confidence is strictly between 0 and 1)"}}},
    {"confidence -infinity",
     [](Request& q) { q.confidence = -std::numeric_limits<double>::infinity(); },
     {{Field::confidence, "-inf is not strictly between 0 and 1"}}},
    // The exact count's rate where the work runs.
    {"the largest exact rate", [](Request& q) { q.exact_rate = max_exact_rate; }, {}},
    {"an exact rate past the largest",
     [](Request& q) { q.exact_rate = std::nextafter(max_exact_rate, HUGE_VAL); },
     {{Field::exact_rate,
       "1000000000000.0001 is not between 0 (the default) and 1e+12 arrangements a second"}}},
    {"a negative exact rate",
     [](Request& q) { q.exact_rate = -std::numeric_limits<double>::denorm_min(); },
     {{Field::exact_rate,
       "-5e-324 is not between 0 (the default) and 1e+12 arrangements a "
       "second"}}},
    {"exact rate NaN",
     [](Request& q) { q.exact_rate = std::nan(""); },
     {{Field::exact_rate, "not a number (arrangements a second, 0 for the default)"}}},
    // The exact count's budget, in seconds.
    {"the longest exact time", [](Request& q) { q.exact_time = max_exact_time; }, {}},
    {"the default exact time", [](Request& q) { q.exact_time = 0.0; }, {}},
    {"an exact time past the longest",
     [](Request& q) { q.exact_time = std::nextafter(max_exact_time, HUGE_VAL); },
     {{Field::exact_time,
       "604800.0000000001 is not between 0 (the default) and 604800 seconds (a week)"}}},
    {"a negative exact time",
     [](Request& q) { q.exact_time = -std::numeric_limits<double>::denorm_min(); },
     {{Field::exact_time, "-5e-324 is not between 0 (the default) and 604800 seconds (a week)"}}},
    {"an exact time that is not a number",
     [](Request& q) { q.exact_time = std::nan(""); },
     {{Field::exact_time, "not a number (seconds, 0 for the default)"}}},
    // What the method needs: the road case has 1260 arrangements.
    {"closed for a chiasm that is not simple",
     [](Request& q) { q.method = Method::closed; },
     {{Field::method, "closed needs a simple chiasm (no nonchiastic elements, every count 2)"},
      {Field::r, "given, but method closed draws no rearrangements"}}},
    {"exact with r",
     [](Request& q) { q.method = Method::exact; },
     {{Field::r, "given, but method exact draws no rearrangements"}}},
    {"exact at the exact limit",
     [](Request& q) {
         q.method = Method::exact;
         q.r.reset();
         // The limit is inclusive: 1260 arrangements against a limit of 1260 are allowed, and 1259
         // in the next case refuses them.
         q.exact_limit = 1260;
     },
     {}},
    {"exact one past the exact limit",
     [](Request& q) {
         q.method = Method::exact;
         q.r.reset();
         // The time in the sentence is 1260 arrangements at 3000000 a second on one thread,
         // 0.00042 s. With more threads it would change, which is why road asks for one.
         q.exact_limit = 1259;
     },
     {{Field::method,
       "exact needs 1260 arrangements, above the exact limit 1259 (about 0.00042 s "
       "here); use estimate or raise the limit"}}},
    // A front end that counts at its own rate and keeps its limit fixed:
    // the time at that rate, and no advice its user cannot follow.
    {"exact past a fixed limit at a slower rate",
     [](Request& q) {
         q.method = Method::exact;
         q.r.reset();
         q.exact_limit = 1259;
         // At this rate the same 1260 arrangements take 1260 / 1500000 = 0.00084 s, twice the time
         // in the case before.
         q.exact_rate = 1.5e6;
         // Drops "or raise the limit" from the end of the sentence.
         q.exact_limit_adjustable = false;
     },
     {{Field::method,
       "exact needs 1260 arrangements, above the exact limit 1259 (about 0.00084 s "
       "here); use estimate"}}},
    {"exact whose arrangements pass 128 bits",
     [](Request& q) {
         // 25 x 8 = 200 occurrences, just within the description's limit, so the method is the one
         // thing at fault. The count is 200!/(8!^25 25!), about 3.7 x 10^234, far past 2^128,
         // about 3.4 x 10^38.
         q.chiastic = copies(25, 8);
         q.nonchiastic.clear();
         q.method = Method::exact;
         q.r.reset();
     },
     {{Field::method,
       "exact needs about 3.70024e+234 arrangements, more than a count holds (2^128); use "
       "estimate"}}},
    // Past 2^64 the count is no longer refused for its size: its budget
    // decides (s = 32, about 2.3e21 arrangements).
    {"exact whose arrangements pass 64 bits",
     [](Request& q) {
         // Ten elements occur twice and four three times, nonchiastic ones included, so the count
         // is 32!/(2!^10 3!^4 10! 4!), about 2.28 x 10^21. The false that ends the case keeps
         // calculate from starting on it; just check is run.
         q.chiastic = {2, 2, 3, 2, 2, 3, 2, 2, 2, 3, 2, 2};
         q.nonchiastic = {2, 3};
         q.method = Method::exact;
         q.r.reset();
     },
     {},
     false},
    {"exact past 64 bits with a limit given",
     [](Request& q) {
         q.chiastic = {2, 2, 3, 2, 2, 3, 2, 2, 2, 3, 2, 2};
         q.nonchiastic = {2, 3};
         q.method = Method::exact;
         q.r.reset();
         // The largest limit that can be given, 2^64 - 1, about 1.8 x 10^19, still lies below the
         // count. So with these counts a given limit refuses what the case above, without one,
         // accepts.
         q.exact_limit = std::numeric_limits<std::uint64_t>::max();
     },
     {{Field::method,
       "exact needs 2276630314032274200000 arrangements, above the exact limit "
       "18446744073709551615 (about 7.59e+14 s here); use estimate or raise the limit"}}},
    {"auto choosing the estimate without r",
     [](Request& q) {
         q.method = Method::automatic;
         q.r.reset();
         // One below the 1260 needed, which turns auto from the exact count to the estimate. The
         // missing r is then the fault, and the sentence has to say why exact was passed over, as
         // the user did not ask for an estimate.
         q.exact_limit = 1259;
     },
     {{Field::r,
       "empty, but auto chooses the estimate here, which needs r >= 1: exact would need "
       "1260 arrangements, above the exact limit 1259 (about 0.00042 s here)"}}},
    {"auto choosing the exact count, r given",
     [](Request& q) { q.method = Method::automatic; },
     {}},
    // With the counts at fault, nothing that depends on them is told.
    {"d and method unchecked beside a bad count",
     [](Request& q) {
         // The other two changes would be faults by themselves: d = 9 is beyond the pair capacity,
         // and closed does not take a count of 3. Both judgements rest on the counts, so the bad
         // count is all that is told.
         q.chiastic = {2, 1, 3};
         q.d = 9;
         q.method = Method::closed;
     },
     {{Field::chiastic, std::string("the 2nd count is 1") + below_two}}},
    {"every independent field at fault at once",
     [](Request& q) {
         // Unlike d = 9 in the case above, d = -2 is told although the counts are at fault,
         // because a negative number is wrong whatever the counts are. The expected list also
         // fixes the order of the faults.
         q.chiastic.clear();
         q.r = -5;
         q.d = -2;
         q.N = 0;
         q.M = -1;
         q.seed = -3;
         q.threads = -1;
         q.confidence = 2.5;
     },
     {{Field::chiastic, "no counts (n, the number of chiastic elements, is at least 1)"},
      {Field::r, "-5 is below 1 (r, the rearrangements, is at least 1)"},
      {Field::d, "-2 is negative"},
      {Field::N, "0 is below 1"},
      {Field::M, "-1 is below 1"},
      {Field::seed, "-3 is below 1 (a seed is 1 to 2147483646)"},
      {Field::threads, "-1 is negative (0 lets the runtime choose)"},
      {Field::confidence, "2.5 is not strictly between 0 and 1"}}},
};

// Keeps GoogleTest from printing a failing parameter as the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class BadRequests : public ::testing::TestWithParam<Case> {};

TEST_P(BadRequests, ComeBackAsTheirFaults) {
    const Case& c = GetParam();
    Request request = road();
    c.change(request);
    // check and calculate are held to the same list, so a front end that asks check first learns
    // what calculate would say.
    EXPECT_EQ(check(request).faults, c.faults);
    // Two accepted cases, r = 2147483647 and the count past 64 bits, stop at check: calculate
    // would run them in full.
    if (!c.faults.empty() || c.cheap) {
        const Answer answer = calculate(request);
        EXPECT_EQ(answer.faults, c.faults);
        EXPECT_EQ(answer.ok(), c.faults.empty());
        // Holds for refused requests too: their status is done although nothing was computed, so
        // ok() or the faults have to be read before the result.
        EXPECT_EQ(answer.result.status, Status::done);
    }
}

// GoogleTest takes letters, digits and underscores in a parameter's name and insists that names
// differ. "n + m = 50" becomes "n___m___50".
INSTANTIATE_TEST_SUITE_P(Limits, BadRequests, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 const char c = *p;
                                 const bool plain = (c >= 'a' && c <= 'z') ||
                                                    (c >= 'A' && c <= 'Z') ||
                                                    (c >= '0' && c <= '9');
                                 name += plain ? c : '_';
                             }
                             return name;
                         });

// ------------------------------------------------------------ facts

TEST(RequestFacts, RoadCase) {
    Request request = road();
    const Facts facts = check(request).facts;
    EXPECT_TRUE(facts.described);
    EXPECT_EQ(facts.s, 9);
    // Each count halved and rounded down, 1 + 1 + 1 + 1. With three chiastic elements that leaves
    // room for one duplicate, so duplicates are offered.
    EXPECT_EQ(facts.pair_capacity, 4);
    EXPECT_TRUE(facts.duplicates_offered);
    EXPECT_FALSE(facts.simple);
    EXPECT_TRUE(facts.arrangements_fit);
    EXPECT_EQ(facts.arrangements, 1260U);
    // Exact equality is right here: a double holds 1260 without rounding.
    EXPECT_EQ(facts.approximate_arrangements, 1260.0);
    EXPECT_EQ(facts.exact_limit, 0U);  // no cap: the time budget decides
    EXPECT_TRUE(facts.exact_allowed);
    EXPECT_EQ(facts.method, Method::estimate);

    request.method = Method::automatic;
    // auto prefers the exact count while it is allowed, even with an r given; one arrangement over
    // the limit, below, turns it back to the estimate.
    EXPECT_EQ(check(request).facts.method, Method::exact);
    request.exact_limit = 1259;
    const Facts limited = check(request).facts;
    EXPECT_EQ(limited.exact_limit, 1259U);
    EXPECT_FALSE(limited.exact_allowed);
    EXPECT_EQ(limited.method, Method::estimate);
}

TEST(RequestFacts, SimpleChiasmIsClosedByDefault) {
    Request request;
    request.chiastic = {2, 2, 2, 2};
    const Checked checked = check(request);
    EXPECT_TRUE(checked.faults.empty());
    EXPECT_TRUE(checked.facts.simple);
    // Four counts of 2 have a pair capacity of 4, which the four elements use up, so there is no
    // room for duplicates.
    EXPECT_FALSE(checked.facts.duplicates_offered);
    EXPECT_EQ(checked.facts.method, Method::closed);
}

TEST(RequestFacts, ArrangementsBeyond64Bits) {
    Request request;
    // 50 counts of 4 reach both limits of a description at once, 50 counts and 200 occurrences.
    request.chiastic = copies(50, 4);
    request.r = 10;
    const Facts facts = check(request).facts;
    EXPECT_TRUE(facts.described);
    EXPECT_FALSE(facts.arrangements_fit);
    // 1.8 x 10^19 is just under 2^64. The approximation still gives a size where the exact number
    // is not available.
    EXPECT_GT(facts.approximate_arrangements, 1.8e19);
    EXPECT_FALSE(facts.exact_allowed);
    EXPECT_EQ(facts.method, Method::estimate);
}

TEST(RequestFacts, NoneWhereTheCountsAreAtFault) {
    Request request = road();
    request.chiastic = {2, 1};
    const Facts facts = check(request).facts;
    EXPECT_FALSE(facts.described);
    EXPECT_EQ(facts.s, 0);
    // road asks for the estimate, but with a count at fault no method is settled and the facts
    // keep their starting values.
    EXPECT_EQ(facts.method, Method::automatic);
}

TEST(ExactLimit, DefaultIsAMinuteAtTheRateOfTheThreads) {
    // 60 seconds at 3000000 arrangements a second for one thread.
    EXPECT_EQ(default_exact_limit(1), 180000000U);
    const std::uint64_t all = default_exact_limit(0);
    // How many threads 0 stands for depends on the machine, so the test asks just for a whole
    // multiple of one thread's limit, and below for at least one.
    EXPECT_EQ(all % 180000000U, 0U);
    EXPECT_GE(all, 180000000U);
    // Asking for more threads than there are CPUs reckons with the CPUs.
    EXPECT_EQ(default_exact_limit(max_threads), all);
    // At a rate of its own, a minute of that; out of range, the native rate.
    EXPECT_EQ(default_exact_limit(1, 1.5e6), 90000000U);
    // The smallest step past the largest rate already falls back to the native rate, as if none
    // had been given.
    EXPECT_EQ(default_exact_limit(1, std::nextafter(max_exact_rate, HUGE_VAL)), 180000000U);
    Request request;
    request.chiastic = {2, 2, 3};
    request.threads = 1;
    request.exact_rate = 1.5e6;
    EXPECT_EQ(check(request).facts.exact_limit, 0U);  // no longer the default
}

TEST(Names, MethodsReadBack) {
    for (const Method method :
         {Method::automatic, Method::estimate, Method::exact, Method::closed}) {
        EXPECT_EQ(method_named(method_name(method)), method);
    }
    EXPECT_EQ(method_name(Method::automatic), "auto");
    // Names are matched with their case, and an unknown or empty one gives no value rather than a
    // default.
    EXPECT_FALSE(method_named("Exact").has_value());
    EXPECT_FALSE(method_named("").has_value());
}

TEST(Names, FieldsAreTheTablesNames) {
    // The field names are spelled as the members of Request are, so renaming a member means
    // renaming it here too.
    EXPECT_EQ(field_name(Field::chiastic), "chiastic");
    EXPECT_EQ(field_name(Field::nonchiastic), "nonchiastic");
    EXPECT_EQ(field_name(Field::N), "N");
    EXPECT_EQ(field_name(Field::exact_limit), "exact_limit");
    EXPECT_EQ(field_name(Field::exact_rate), "exact_rate");
    EXPECT_EQ(field_name(Field::exact_time), "exact_time");
}

}  // namespace
}  // namespace chiasm
