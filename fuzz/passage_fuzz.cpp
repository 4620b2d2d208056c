// A passage read from arbitrary bytes: the first byte picks d (-2 to 5),
// the second how many chiastic labels are named (none, mostly), and the
// rest is the text, then the names, each after a NUL byte. Checked on
// every input:
// - every fault's sentence is UTF-8 and not empty, and a negative d is one;
// - a passage without faults has every label in exactly one of its
//   elements or its dropped labels, at the positions it holds;
// - its structure is mirrored (a1 < ... < aG < bG < ... < b1, each pair
//   its level's label), its chiastic elements are the structure's, and d
//   is its levels less its elements;
// - the counts it describes are a request without fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/utf8.h"
#include "chiasm/passage.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

chiasm::PassageRequest read_request(const std::uint8_t* data, std::size_t size) {
    chiasm::PassageRequest request;
    if (size < 2) {
        return request;
    }
    request.d = static_cast<std::int64_t>(data[0] % 8) - 2;
    const std::size_t named = data[1] < 0xC0 ? 0 : data[1] % 4 + 1;
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    std::size_t at = rest.find('\0');
    request.text = std::string(rest.substr(0, at));
    while (at != std::string_view::npos && request.chiastic_labels.size() < named) {
        const std::size_t next = rest.find('\0', at + 1);
        request.chiastic_labels.emplace_back(
            rest.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
        at = next;
    }
    return request;
}

void check_passage(const chiasm::Passage& passage) {
    require(!passage.labels.empty() && !passage.structure.empty());
    std::vector<int> seen(passage.labels.size() + 1, 0);
    for (const auto* elements : {&passage.chiastic, &passage.nonchiastic}) {
        for (const chiasm::PassageElement& e : *elements) {
            require(e.positions.size() >= 2);
            for (const std::int32_t p : e.positions) {
                require(p >= 1 && static_cast<std::size_t>(p) <= passage.labels.size());
                require(passage.labels[static_cast<std::size_t>(p - 1)] == e.label);
                ++seen[static_cast<std::size_t>(p)];
            }
        }
    }
    const auto once = static_cast<std::size_t>(std::count(seen.begin() + 1, seen.end(), 0));
    require(once == passage.dropped.size());
    require(std::count(seen.begin() + 1, seen.end(), 1) ==
            static_cast<std::ptrdiff_t>(passage.labels.size() - once));

    std::int32_t left = 0;
    auto right = static_cast<std::int32_t>(passage.labels.size() + 1);
    std::vector<std::string> used;
    for (const chiasm::StructureLevel& level : passage.structure) {
        require(left < level.left && level.left < level.right && level.right < right);
        require(passage.labels[static_cast<std::size_t>(level.left - 1)] == level.label);
        require(passage.labels[static_cast<std::size_t>(level.right - 1)] == level.label);
        left = level.left;
        right = level.right;
        if (std::find(used.begin(), used.end(), level.label) == used.end()) {
            used.push_back(level.label);
        }
    }
    require(used.size() == passage.chiastic.size());
    for (std::size_t i = 0; i < used.size(); ++i) {
        require(passage.chiastic[i].label == used[i]);
    }
    require(passage.d == static_cast<std::int64_t>(passage.structure.size() - used.size()));
    require(!passage.named || passage.d == 0);

    chiasm::Request request;
    request.r = 1;
    request.method = chiasm::Method::estimate;
    chiasm::describe(passage, request);
    require(chiasm::check(request).faults.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const chiasm::PassageRequest request = read_request(data, size);
    const chiasm::Passage passage = chiasm::read_passage(request);
    bool d_fault = false;
    for (const chiasm::PassageFault& fault : passage.faults) {
        require(!fault.sentence.empty());
        require(chiasm::text::first_invalid_utf8(fault.sentence) == fault.sentence.size());
        d_fault = d_fault || fault.field == chiasm::PassageField::d;
    }
    require(request.d >= 0 || d_fault);
    if (passage.faults.empty()) {
        check_passage(passage);
    }
    return 0;
}
