// The CPUs that the scheduler lets this process use: a narrowed affinity
// mask (taskset, a container's cpuset) or a CPU quota (a container's CPU
// limit) leaves fewer than the machine has, and threads beyond them only
// take turns.
#include "runtime/usable_cpus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#if defined(__linux__)
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif

namespace chiasm {

namespace {

#if defined(__linux__)

// The start of a small file, NUL-terminated; false when it cannot be read.
bool read_small_file(const char* path, char* text, std::size_t capacity) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const ssize_t got = ::read(fd, text, capacity - 1);
    ::close(fd);
    if (got <= 0) {
        return false;
    }
    text[got] = '\0';
    return true;
}

// ceil(quota / period) from two decimal numbers; 0 when there is no quota
// ("max" or -1) or the text is not two numbers.
int cpus_from_quota(long long quota, long long period) {
    if (quota <= 0 || period <= 0) {
        return 0;
    }
    const long long cpus = (quota + period - 1) / period;
    return static_cast<int>(std::min<long long>(cpus, 1 << 20));
}

// The quota of a unified hierarchy's group directory: "QUOTA PERIOD" or
// "max PERIOD" in cpu.max.
int unified_quota(const char* group_directory) {
    char path[512];
    char text[64];
    std::snprintf(path, sizeof path, "%s/cpu.max", group_directory);
    long long quota = 0;
    long long period = 0;
    if (!read_small_file(path, text, sizeof text) ||
        std::sscanf(text, "%lld %lld", &quota, &period) != 2) {
        return 0;
    }
    return cpus_from_quota(quota, period);
}

// The quota of a version 1 cpu controller's group directory.
int controller_quota(const char* group_directory) {
    char path[512];
    char text[64];
    long long quota = 0;
    long long period = 0;
    std::snprintf(path, sizeof path, "%s/cpu.cfs_quota_us", group_directory);
    if (!read_small_file(path, text, sizeof text) || std::sscanf(text, "%lld", &quota) != 1) {
        return 0;
    }
    std::snprintf(path, sizeof path, "%s/cpu.cfs_period_us", group_directory);
    if (!read_small_file(path, text, sizeof text) || std::sscanf(text, "%lld", &period) != 1) {
        return 0;
    }
    return cpus_from_quota(quota, period);
}

// Whether a comma-separated list of controllers holds "cpu" itself.
bool names_cpu_controller(const char* controllers) {
    for (const char* at = controllers; at != nullptr;) {
        const char* comma = std::strchr(at, ',');
        const std::size_t length =
            comma != nullptr ? static_cast<std::size_t>(comma - at) : std::strlen(at);
        if (length == 3 && std::strncmp(at, "cpu", 3) == 0) {
            return true;
        }
        at = comma != nullptr ? comma + 1 : nullptr;
    }
    return false;
}

// The smallest quota found for this process's groups (its own group, and
// the mount root, which is what a container shows as its own); 0: none.
int quota_cpus() {
    char groups[4096];
    if (!read_small_file("/proc/self/cgroup", groups, sizeof groups)) {
        return 0;
    }
    int least = 0;
    const auto consider = [&least](int cpus) {
        if (cpus > 0 && (least == 0 || cpus < least)) {
            least = cpus;
        }
    };
    // Lines "ID:CONTROLLERS:PATH"; the unified hierarchy has ID 0 and no
    // controllers.
    char* rest = nullptr;
    for (char* line = strtok_r(groups, "\n", &rest); line != nullptr;
         line = strtok_r(nullptr, "\n", &rest)) {
        char* controllers = std::strchr(line, ':');
        char* group = controllers != nullptr ? std::strchr(controllers + 1, ':') : nullptr;
        if (group == nullptr) {
            continue;
        }
        *group++ = '\0';
        ++controllers;
        char directory[512];
        if (*controllers == '\0') {
            std::snprintf(directory, sizeof directory, "/sys/fs/cgroup%s", group);
            consider(unified_quota(directory));
            consider(unified_quota("/sys/fs/cgroup"));
        } else if (names_cpu_controller(controllers)) {
            for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
                std::snprintf(directory, sizeof directory, "%s%s", mount, group);
                consider(controller_quota(directory));
                consider(controller_quota(mount));
            }
        }
    }
    return least;
}

int affinity_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 0;  // a machine with more CPUs than the set holds
    }
    return CPU_COUNT(&set);
}

#endif

}  // namespace

int usable_cpu_count() {
    const unsigned hardware = std::thread::hardware_concurrency();
    int cpus = hardware > 0 ? static_cast<int>(hardware) : 1;
#if defined(__linux__)
    const int allowed = affinity_cpus();
    if (allowed > 0) {
        cpus = allowed;
    }
    const int quota = quota_cpus();
    if (quota > 0) {
        cpus = std::min(cpus, quota);
    }
#endif
    return std::max(cpus, 1);
}

}  // namespace chiasm
