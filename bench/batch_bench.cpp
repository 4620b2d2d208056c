// chiasm-batch on two questions of scale, in process, each run three times
// and the best kept:
// - many small rows against one large row of the same rearrangements in
//   all: 1,000 road rows of r = 10^4 against one of r = 10^7 (the target is
//   the many within 1.5 times the one);
// - exact L by counting: the road case and simple10 (654,729,075 distinct
//   arrangements up to relabelling), time and arrangements per second.
// Every result is checked: the many rows all reach the same K, and the
// exact fractions are 29/84 and 1/654729075. Any difference fails the run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch.h"
#include "batch/csv_reader.h"
#include "runtime/usable_cpus.h"
#include "support/recorded_pieces.h"

namespace {

using namespace chiasm::batch;

using Recording = chiasm::testing::RecordedPieces;

struct Run {
    double seconds = 0.0;
    std::string out;
};

Run best_of_three(const std::string& table) {
    Run best;
    best.seconds = 1e300;
    BatchOptions options;
    options.settings.exact_limit = 10000000000ULL;
    const std::vector<InputText> inputs{InputText{"bench", table, ""}};
    for (int i = 0; i < 3; ++i) {
        Recording output;
        const auto start = std::chrono::steady_clock::now();
        const int status = run_checked(options, inputs, chiasm::usable_cpu_count(), {}, output);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0 || !output.err.empty()) {
            std::fprintf(stderr, "batch bench: status %d: %s", status, output.err.c_str());
            std::exit(1);
        }
        if (seconds < best.seconds) {
            best = Run{seconds, output.out};
        }
    }
    return best;
}

// The named column of every row of a CSV result.
std::vector<std::string> column(const std::string& csv, std::string_view name) {
    const CsvText text = read_csv(csv);
    const auto& header = text.records.front().fields;
    const auto at =
        static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    std::vector<std::string> values;
    for (std::size_t i = 1; i < text.records.size(); ++i) {
        values.push_back(text.records[i].fields.at(at));
    }
    return values;
}

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "batch bench: %s\n", what);
        std::exit(1);
    }
}

}  // namespace

int main() {
    std::string many = "label,chiastic,nonchiastic,r\n";
    for (int i = 0; i < 1000; ++i) {
        many += "road " + std::to_string(i) + ",2 2 3,2,10000\n";
    }
    const Run many_rows = best_of_three(many);
    const Run one_row = best_of_three("label,chiastic,nonchiastic,r\nroad,2 2 3,2,10000000\n");
    const std::vector<std::string> K = column(many_rows.out, "K");
    require(K.size() == 1000, "1,000 rows in, 1,000 out");
    // Rows are independent: each starts a fresh stream, so all reach one K.
    require(std::all_of(K.begin(), K.end(), [&](const std::string& k) { return k == K.front(); }),
            "every road row of r = 10^4 reaches the same K");
    const std::vector<std::string> K_one = column(one_row.out, "K");
    require(K_one.size() == 1, "one row in, one out");

    std::printf(
        "\n| case | rows | r per row | rearrangements | seconds | rearrangements/s | ÷ one row "
        "|\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    std::printf("| many road rows | 1,000 | 10^4 | 10^7 | %.3f | %.1f M | %.2f |\n",
                many_rows.seconds, 1e7 / many_rows.seconds / 1e6,
                many_rows.seconds / one_row.seconds);
    std::printf("| one road row | 1 | 10^7 | 10^7 | %.3f | %.1f M | 1.00 |\n", one_row.seconds,
                1e7 / one_row.seconds / 1e6);

    struct Exact {
        const char* name;
        const char* row;
        const char* fraction;
    };
    const Exact exact[] = {
        {"road", "road,2 2 3,2,exact\n", "29/84"},
        {"simple10", "simple10,2 2 2 2 2 2 2 2 2 2,,exact\n", "1/654729075"},
    };
    std::printf("\n| exact case | arrangements | L | seconds | arrangements/s |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
    for (const Exact& e : exact) {
        const Run run = best_of_three(std::string("label,chiastic,nonchiastic,method\n") + e.row);
        require(column(run.out, "L_exact").at(0) == e.fraction, "the exact fraction");
        const double arrangements = std::stod(column(run.out, "r").at(0));
        std::printf("| %s | %.0f | %s | %.3f | %.1f M |\n", e.name, arrangements, e.fraction,
                    run.seconds, arrangements / run.seconds / 1e6);
    }
    return 0;
}
