// The calculation dialogue: banner, one pass per calculation, the closing
// prompt.
#include <cassert>
#include <cstdint>
#include <string_view>

#include "console/result_labels.h"
#include "dialogue/dialogue.h"
#include "dialogue/progress_display.h"
#include "likelihood/likelihood.h"

namespace chiasm {

namespace {

// ------------------------------------------------------------------ texts
// Each piece is written as it stands, doubled and trailing blanks included.
// A piece named *_open stays on the line; the others end it.

constexpr std::string_view banner_title = "Program to calculate chiastic likelihood";
constexpr std::string_view banner_version = "chiasm version " CHIASM_VERSION;
constexpr std::string_view banner_readme = "See readme file for instructions.";
constexpr std::string_view banner_credit = "Written by the chiasm developers.";

constexpr std::string_view prompt_label = "Chiasm: ";
constexpr std::string_view prompt_n = "Number n of chiastic elements: ";
constexpr std::string_view n_too_large_open = "Your value of n exceeds 50.  ";
constexpr std::string_view enter_smaller = "Please enter a smaller value.";
constexpr std::string_view n_too_small_open = "Your value of n is less than 1.  ";
constexpr std::string_view enter_larger = "Please enter a larger value.";
constexpr std::string_view prompt_appearances = "Number of appearances ";
constexpr std::string_view prompt_chiastic_counts = "of each chiastic element: ";
constexpr std::string_view count_too_small_open = "One of your numbers is less than ";
constexpr std::string_view reenter_counts = "2.  Please reenter these numbers.";
constexpr std::string_view prompt_m = "Number m of nonchiastic elements: ";
constexpr std::string_view n_plus_m_too_large_open = "Your value of n+m exceeds 50.  ";
constexpr std::string_view enter_smaller_m = "Please enter a smaller value of m.  ";
constexpr std::string_view m_negative_open = "Your value of m is negative.  Please ";
constexpr std::string_view enter_zero_or_more = "enter a positive number or zero.";
constexpr std::string_view prompt_nonchiastic_counts = "of each nonchiastic element: ";
constexpr std::string_view total_too_large_open = "Your total number of element appear";
constexpr std::string_view total_try_again = "ances exceeds 200.  Please try again.";
constexpr std::string_view prompt_simple = "This chiasm is simple.  Calculate L ";
constexpr std::string_view prompt_exactly = "exactly? (yes/no): ";
constexpr std::string_view prompt_r = "Number r of rearrangements: ";
constexpr std::string_view r_too_small_open = "Your value of r is less than 1.  ";
constexpr std::string_view prompt_duplicates = "Number of duplicate levels (normally 0): ";
constexpr std::string_view duplicates_rejected_open = "Your value is too large, or is negative.  ";
constexpr std::string_view enter_new = "Please enter a new value.";
constexpr std::string_view prompt_p = "Calculate P? (yes/no): ";
constexpr std::string_view prompt_big_n = "Number N of chiastic opportunities: ";
constexpr std::string_view big_n_too_small_open = "Your value of N is less than 1.  ";
constexpr std::string_view prompt_big_m = "Number M of these that are chiastic: ";
constexpr std::string_view big_m_too_small_open = "Your value of M is less than 1.  ";
constexpr std::string_view prompt_another = "Perform another calculation? (yes/no): ";
constexpr std::string_view prompt_quit = "Copy results and press return to quit. ";

// The result numbers line up because the labels share one width.
constexpr std::size_t result_label_width = 26;
static_assert(label_reordering.size() == result_label_width);
static_assert(label_margin.size() == result_label_width);
static_assert(label_chiastic.size() == result_label_width);

// ------------------------------------------------------------------ state

// Everything a calculation needs, kept for the whole run. Nothing is cleared
// between passes: an answer that supplies no value leaves the value of the
// last pass, which is then checked like any answer.
struct Answers {
    char answer = ' ';
    std::int32_t n = 0;  // raised in place by the duplicate levels
    std::int32_t m = 0;
    Appearances appearances{};
    std::int32_t r = 0;
    std::int32_t d = 0;
    std::int32_t N = 0;
    std::int32_t M = 0;
};

bool is_yes(char answer) { return answer == 'y' || answer == 'Y'; }

// One run of the dialogue on one console: every answer goes through the
// run's one AnswerReader, every text through the console.
class Dialogue {
public:
    Dialogue(Console& console, const EstimateOptions& options)
        : console_(console), reader_(console), options_(options) {}

    [[noreturn]] void run();

private:
    void write_message(std::string_view open_piece, std::string_view closing_piece);
    void show_result(std::string_view label, const LikelihoodResult& result);

    void run_pass();
    void ask_label();
    void describe_chiasm();
    void ask_chiastic_element_count();
    void ask_appearances(std::int32_t first, std::int32_t count, std::string_view prompt_tail);
    void ask_nonchiastic_element_count();
    bool offer_exact_value();
    void choose_duplicate_levels();
    LikelihoodResult estimate();
    void ask_positive(std::string_view prompt, std::string_view too_small_open,
                      std::int32_t& target);
    void offer_chiastic_likelihood();
    bool offer_another_calculation();

    Console& console_;
    AnswerReader reader_;
    const EstimateOptions& options_;
    // Created with its seed word -1 before anything is written, and never
    // seeded again: a fresh run repeats its estimates, while a second
    // calculation in the same run draws new rearrangements.
    UniformGenerator generator_;
    Answers answers_;
    Chiasm chiasm_;                // built from the answers
    LikelihoodResult reordering_;  // L and its margin
};

void Dialogue::write_message(std::string_view open_piece, std::string_view closing_piece) {
    console_.write_text(open_piece);
    console_.write_line(closing_piece);
}

void Dialogue::show_result(std::string_view label, const LikelihoodResult& result) {
    console_.write_result(label, result.likelihood);
    console_.write_result(label_margin, result.margin);
}

// ------------------------------------------------------------ description

void Dialogue::ask_label() {
    console_.write_text(prompt_label);
    reader_.read_character(answers_.answer);
}

void Dialogue::ask_chiastic_element_count() {
    for (;;) {
        console_.write_text(prompt_n);
        reader_.read_integer(answers_.n);
        if (answers_.n > max_elements) {
            write_message(n_too_large_open, enter_smaller);
        } else if (answers_.n < 1) {
            write_message(n_too_small_open, enter_larger);
        } else {
            return;
        }
    }
}

// Reads `count` appearance counts into elements first..first+count-1 until
// all of them are at least 2; a rejected group is asked for whole.
void Dialogue::ask_appearances(std::int32_t first, std::int32_t count,
                               std::string_view prompt_tail) {
    for (;;) {
        console_.write_text(prompt_appearances);
        console_.write_text(prompt_tail);
        reader_.read_integers(&answers_.appearances[static_cast<std::size_t>(first)], count);
        bool accepted = true;
        for (std::int32_t e = first; e < first + count; ++e) {
            accepted = accepted && answers_.appearances[static_cast<std::size_t>(e)] >= 2;
        }
        if (accepted) {
            return;
        }
        write_message(count_too_small_open, reenter_counts);
    }
}

void Dialogue::ask_nonchiastic_element_count() {
    for (;;) {
        console_.write_text(prompt_m);
        reader_.read_integer(answers_.m);
        // In 64 bits: any m above 50 - n fails here, however large.
        if (static_cast<std::int64_t>(answers_.n) + answers_.m > max_elements) {
            write_message(n_plus_m_too_large_open, enter_smaller_m);
        } else if (answers_.m < 0) {
            write_message(m_negative_open, enter_zero_or_more);
        } else {
            return;
        }
    }
}

// Asks n, the counts, m and the nonchiastic counts until their total fits;
// a total above 200 starts again from n.
void Dialogue::describe_chiasm() {
    for (;;) {
        ask_chiastic_element_count();
        ask_appearances(1, answers_.n, prompt_chiastic_counts);
        ask_nonchiastic_element_count();
        if (answers_.m > 0) {
            ask_appearances(answers_.n + 1, answers_.m, prompt_nonchiastic_counts);
        }
        if (build_chiasm(answers_.n, answers_.m, answers_.appearances, chiasm_)) {
            return;
        }
        write_message(total_too_large_open, total_try_again);
    }
}

// ------------------------------------------------------------- likelihood

bool Dialogue::offer_exact_value() {
    console_.write_text(prompt_simple);
    console_.write_text(prompt_exactly);
    reader_.read_character(answers_.answer);
    return is_yes(answers_.answer);
}

// Offered only when the appearances of all n + m elements allow more pairs
// than there are chiastic elements. Duplicate levels let one element supply
// several levels and raise n, the target, in place.
void Dialogue::choose_duplicate_levels() {
    if (!allows_duplicate_levels(chiasm_)) {
        return;
    }
    for (;;) {
        console_.write_text(prompt_duplicates);
        reader_.read_integer(answers_.d);
        if (duplicate_levels_fit(chiasm_, answers_.d)) {
            break;
        }
        write_message(duplicates_rejected_open, enter_new);
    }
    set_duplicate_levels(chiasm_, answers_.d);
    answers_.n += answers_.d;
}

LikelihoodResult Dialogue::estimate() {
    ProgressDisplay display(console_);
    const ReorderingEstimate estimate =
        estimate_reordering_likelihood(chiasm_, answers_.r, generator_, &display, options_);
    if (estimate.status == EstimateStatus::out_of_memory) {
        console_.report_run_failure(message_no_memory);
    }
    assert(estimate.status == EstimateStatus::done);  // the display never asks to stop
    display.finish();
    return estimate.result;
}

// ------------------------------------------------------ chiastic likelihood

// Asks a count that must be at least 1 until it is.
void Dialogue::ask_positive(std::string_view prompt, std::string_view too_small_open,
                            std::int32_t& target) {
    for (;;) {
        console_.write_text(prompt);
        reader_.read_integer(target);
        if (target >= 1) {
            return;
        }
        write_message(too_small_open, enter_larger);
    }
}

void Dialogue::offer_chiastic_likelihood() {
    console_.write_text(prompt_p);
    reader_.read_character(answers_.answer);
    if (!is_yes(answers_.answer)) {
        return;
    }
    ask_positive(prompt_big_n, big_n_too_small_open, answers_.N);
    // M may exceed N: P is then zero up to rounding.
    ask_positive(prompt_big_m, big_m_too_small_open, answers_.M);
    show_result(label_chiastic,
                chiastic_likelihood_with_margin(answers_.N, answers_.M, reordering_.likelihood,
                                                reordering_.margin));
}

// ------------------------------------------------------------------ passes

void Dialogue::run_pass() {
    console_.write_blank_line();
    ask_label();
    describe_chiasm();
    if (is_simple(chiasm_) && offer_exact_value()) {
        reordering_ = exact_simple_likelihood(answers_.n);
    } else {
        ask_positive(prompt_r, r_too_small_open, answers_.r);
        choose_duplicate_levels();
        reordering_ = estimate();
    }
    show_result(label_reordering, reordering_);
    offer_chiastic_likelihood();
}

bool Dialogue::offer_another_calculation() {
    console_.write_text(prompt_another);
    reader_.read_character(answers_.answer);
    return is_yes(answers_.answer);
}

void Dialogue::run() {
    console_.write_line(banner_title);
    console_.write_line(banner_version);
    console_.write_line(banner_readme);
    console_.write_line(banner_credit);
    do {
        run_pass();
    } while (offer_another_calculation());

    console_.write_text(prompt_quit);
    reader_.wait_for_line();
    console_.end_program();
}

}  // namespace

void run_dialogue(Console& console, const EstimateOptions& options) {
    Dialogue dialogue(console, options);
    dialogue.run();
}

}  // namespace chiasm
