// The page's messages to the engine that are not fields: one JSON object
// whose members are integers or arrays of integers (a generator state, the
// lengths of runs, a run's counts). Anything else is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chiasm::web {

class JsonMessage {
public:
    // The message of `text`; nothing where it is not such an object, a
    // member is named twice, or an integer passes 64 bits.
    static std::optional<JsonMessage> read(std::string_view text);

    // The member's value where it is an integer.
    std::optional<std::int64_t> integer(std::string_view name) const;
    // The member's value where it is an array of integers.
    std::optional<std::vector<std::int64_t>> integers(std::string_view name) const;

private:
    struct Member {
        std::string name;
        bool array = false;
        std::vector<std::int64_t> values;
    };
    const Member* find(std::string_view name) const;

    std::vector<Member> members_;
};

// The most members, and values in all, a message holds: a message has a
// few members, and the depth distribution's 100 levels and the runs handed
// out at once are far fewer values.
inline constexpr std::size_t max_message_members = 16;
inline constexpr std::size_t max_message_values = 1 << 16;

}  // namespace chiasm::web
