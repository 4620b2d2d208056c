// The page's fields: the one list the page's scripts are given, texts
// taken in its order and no other count, and what the page fixes itself.
#include "web/page_fields.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace chiasm::web {
namespace {

TEST(PageFields, TheScriptsAreGivenTheFieldList) {
    // worker.js and app.js know the fields from this alone.
    const std::string json = fields_json();
    EXPECT_EQ(json.substr(0, json.find(",\"columns\"")),
              R"({"fields":["label","chiastic","nonchiastic","r","d","N","M","method"])");
    // Then the CSV's columns with their notes, in its order.
    EXPECT_NE(json.find(R"(,"columns":[{"name":"label","note":"your label for the chiasm, )"),
              std::string::npos);
    EXPECT_NE(json.find(R"({"name":"version","note":"the version of the program that computed )"
                        R"(the row"}]})"),
              std::string::npos);
}

TEST(PageFields, TextsInTheListsOrder) {
    const char* const texts[] = {"road", "2 2 3", "2", "10000", "0", "20", "3", "estimate"};
    const std::optional<PageFields> fields = page_fields(texts, 8);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->texts, (page_fields({{"label", "road"},
                                           {"chiastic", "2 2 3"},
                                           {"nonchiastic", "2"},
                                           {"r", "10000"},
                                           {"d", "0"},
                                           {"N", "20"},
                                           {"M", "3"},
                                           {"method", "estimate"}})
                                  .texts));
    EXPECT_FALSE(fields->depth_distribution);
}

TEST(PageFields, NoOtherNumberOfTexts) {
    const char* const texts[] = {"", "2 2", "", "", "", "", "", "closed", "extra"};
    EXPECT_FALSE(page_fields(texts, 7));
    EXPECT_FALSE(page_fields(texts, 9));
    EXPECT_FALSE(page_fields(nullptr, 8));
    const char* const missing[] = {"", "2 2", nullptr, "", "", "", "", "closed"};
    EXPECT_FALSE(page_fields(missing, 8));
    EXPECT_THROW(page_fields({{"seed", "2"}}), std::invalid_argument);
}

TEST(PageFields, OneEngineThreadAndThePagesExactLimit) {
    const Request settings = page_settings();
    EXPECT_EQ(settings.threads, 1);
    EXPECT_EQ(settings.exact_limit, 0u);  // none: the time budget decides
    EXPECT_EQ(settings.exact_rate, 1.5e6);
    EXPECT_FALSE(settings.exact_limit_adjustable);
    EXPECT_EQ(settings.seed, 1);  // the dialogue's stream
    EXPECT_EQ(settings.confidence, 0.95);
}

}  // namespace
}  // namespace chiasm::web
