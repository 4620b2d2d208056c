// The replacing file of --output: nothing in the file's place until the
// commit, the old bytes kept by every way a run fails, the temporary gone
// after each, and the rule of the statuses that keep the old file.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/exit_status.h"
#include "batch/output_file.h"
#include "batch/replacing_file.h"
#include "batch/signal_cleanup.h"
#include "support/recorded_pieces.h"

namespace chiasm::batch {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed after it.
class Folder {
public:
    // mkdtemp writes the name it chose over the six X in place, so it needs a string it may
    // change.
    Folder() {
        std::string name = ::testing::TempDir() + "replacing.XXXXXX";
        EXPECT_NE(::mkdtemp(name.data()), nullptr);
        path_ = name;
    }
    ~Folder() {
        // The overload with an error code does not throw, as a destructor must not.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, perhaps while the other is still in use.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // An empty name gives the folder's path with a slash at its end, which one of the refused
    // cases uses.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        // The iterator gives no fixed order, hence the sort. It lists hidden names too, so a
        // temporary left behind shows up, but does not go down into subfolders.
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    fs::path path_;
};

// Binary, so that the line ends compare byte for byte. A file that cannot be opened reads as
// empty.
std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_whole(const std::string& path, const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the caller's next step.
    std::ofstream(path, std::ios::binary) << text;
}

unsigned mode_of(const std::string& path) {
    // stat follows links, so the mode is that of the file a link names. The mask drops the file
    // type and keeps the permission bits.
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777U;
}

// The process's umask for the length of a test.
class Umask {
public:
    // umask returns the mask it replaces, which the destructor puts back even when an ASSERT
    // leaves the test early. The mask belongs to the whole process.
    explicit Umask(mode_t mask) : before_(::umask(mask)) {}
    ~Umask() { ::umask(before_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t before_;
};

TEST(ReplacingFile, NothingInPlaceUntilTheCommit) {
    // Declared first, here and in the other tests, so it is destroyed last, after the files that
    // keep a temporary in it.
    const Folder folder;
    const Umask mask(027);
    const std::string path = folder / "out.csv";
    ReplacingFile file(path);
    ASSERT_EQ(file.error(), 0);
    // A hidden name that says what it is, beside the file.
    const std::string temporary = fs::path(file.temporary()).filename().string();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(temporary.rfind(".out.csv.chiasm-batch-", 0), 0U) << temporary;
    EXPECT_EQ(temporary.size(), std::string(".out.csv.chiasm-batch-XXXXXX").size());
    // A rename can replace a file in one step only within a file system, which the same folder
    // ensures.
    EXPECT_EQ(fs::path(file.temporary()).parent_path(), fs::path(path).parent_path());
    EXPECT_EQ(file.write("a,b\r\n"), 0);
    EXPECT_EQ(file.write("1,2\r\n"), 0);
    EXPECT_EQ(folder.names(), std::vector<std::string>{temporary});
    EXPECT_EQ(file.commit(), 0);
    EXPECT_EQ(read_whole(path), "a,b\r\n1,2\r\n");
    // 0666 without the bits of 027 is 0640.
    EXPECT_EQ(mode_of(path), 0640U);  // 0666 less the umask, as a redirection
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"});
    EXPECT_TRUE(file.temporary().empty());
}

TEST(ReplacingFile, AnOldFileKeepsItsModeWhenReplaced) {
    const Folder folder;
    // A new file would get 0600 under this mask, so the 0604 checked at the end can only come from
    // the old file.
    const Umask mask(077);
    const std::string path = folder / "out.csv";
    write_whole(path, "old\n");
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ReplacingFile file(path);
    ASSERT_EQ(file.error(), 0);
    EXPECT_EQ(file.write("new\n"), 0);
    EXPECT_EQ(read_whole(path), "old\n");
    EXPECT_EQ(file.commit(), 0);
    EXPECT_EQ(read_whole(path), "new\n");
    EXPECT_EQ(mode_of(path), 0604U);
}

// Covers both ways out without a commit: the first file is just destroyed, the second discarded by
// name. The inner blocks end the files' lives before the folder is looked at.
TEST(ReplacingFile, WithoutTheCommitTheOldBytesStayAndTheTemporaryGoes) {
    const Folder folder;
    const std::string old_file = folder / "old.csv";
    write_whole(old_file, "old\n");
    {
        ReplacingFile file(old_file);
        ASSERT_EQ(file.error(), 0);
        EXPECT_EQ(file.write("new\n"), 0);
    }
    {
        ReplacingFile file(folder / "new.csv");
        ASSERT_EQ(file.error(), 0);
        EXPECT_EQ(file.write("new\n"), 0);
        file.discard();
        EXPECT_TRUE(file.temporary().empty());
    }
    EXPECT_EQ(read_whole(old_file), "old\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"old.csv"});
}

TEST(ReplacingFile, ALinkIsKeptAndTheFileItNamesReplaced) {
    const Folder folder;
    fs::create_directory(folder / "data");
    write_whole(folder / "data/real.csv", "old\n");
    ASSERT_EQ(::chmod((folder / "data/real.csv").c_str(), 0640), 0);
    // A link to a link, each relative to its own folder.
    fs::create_symlink("data/middle", folder / "outer");
    // Relative to data, where this link lies. Resolved from the outer folder, it would name a
    // real.csv that is not there.
    fs::create_symlink("real.csv", folder / "data/middle");
    fs::create_symlink("absent.csv", folder / "dangling");
    {
        ReplacingFile file(folder / "outer");
        ASSERT_EQ(file.error(), 0);
        // The temporary goes beside the file at the end of the links, not beside the link that was
        // given.
        EXPECT_EQ(fs::path(file.temporary()).parent_path(), fs::path(folder / "data"));
        EXPECT_EQ(file.write("new\n"), 0);
        EXPECT_EQ(file.commit(), 0);
    }
    EXPECT_EQ(read_whole(folder / "data/real.csv"), "new\n");
    EXPECT_EQ(mode_of(folder / "data/real.csv"), 0640U);
    // Putting the new file at the link's own name would have left a regular file here and real.csv
    // with its old bytes.
    EXPECT_TRUE(fs::is_symlink(folder / "outer"));
    EXPECT_TRUE(fs::is_symlink(folder / "data/middle"));
    {
        // A dangling link: the file it names is made, as a redirection makes it.
        ReplacingFile file(folder / "dangling");
        ASSERT_EQ(file.error(), 0);
        // Nothing was written, yet the commit makes the file, an empty one.
        EXPECT_EQ(file.commit(), 0);
    }
    EXPECT_TRUE(fs::is_symlink(folder / "dangling"));
    EXPECT_TRUE(fs::is_regular_file(folder / "absent.csv"));
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"absent.csv", "dangling", "data", "outer"}));
}

TEST(ReplacingFile, WhatCannotBeReplacedIsRefusedUntouched) {
    const Folder folder;
    fs::create_symlink("loop", folder / "loop");
    fs::create_symlink("/dev/null", folder / "null");
    // The expected error is either an errno value or the class's own not_regular_file, which
    // describe turns into words. A link to itself gives ELOOP, a path ending in a slash EISDIR,
    // and a missing folder ENOENT.
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {folder / "loop", ELOOP},
        {folder / "null", ReplacingFile::not_regular_file},
        {"/dev/null", ReplacingFile::not_regular_file},
        {folder / "", EISDIR},
        {folder / "missing/out.csv", ENOENT},
        {"", ENOENT},
    };
    for (const auto& refused : cases) {
        const ReplacingFile file(refused.path);
        EXPECT_EQ(file.error(), refused.error) << refused.path;
        EXPECT_TRUE(file.temporary().empty()) << refused.path;
    }
    EXPECT_EQ(ReplacingFile::describe(ReplacingFile::not_regular_file), "not a regular file");
    // Matters when the tests run with the rights to replace the device.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"loop", "null"}));
}

// Fills every place, sees the next file refused, then frees one place by destroying a file. The
// refused one_more is still alive when after is made, so a refused file holds no place.
TEST(ReplacingFile, AtMostTheKeptFilesAreOpenAtOnce) {
    const Folder folder;
    std::vector<std::unique_ptr<ReplacingFile>> files;
    for (std::size_t i = 0; i < most_kept_files; ++i) {
        files.push_back(std::make_unique<ReplacingFile>(folder / ("f" + std::to_string(i))));
        ASSERT_EQ(files.back()->error(), 0) << i;
    }
    const ReplacingFile one_more(folder / "more");
    EXPECT_EQ(one_more.error(), EMFILE);
    EXPECT_EQ(folder.names().size(), most_kept_files);  // and no temporary of its own
    files.pop_back();
    const ReplacingFile after(folder / "after");
    EXPECT_EQ(after.error(), 0);
}

// The death tests' child inherits the table of kept files and the handlers;
// the parent then sees what the child's end left.
TEST(ReplacingFileDeathTest, ASignalRemovesTheTemporaryAndEndsTheProgramByIt) {
    // The fast style forks without starting the test anew, so the child has this very file open
    // with its temporary on disk.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const Folder folder;
        const std::string path = folder / "out.csv";
        write_whole(path, "old\n");
        ReplacingFile file(path);
        ASSERT_EQ(file.error(), 0);
        ASSERT_EQ(file.write("new\n"), 0);
        // Only the child dies, and it must be by the signal itself, not by an exit with some
        // status. The folder is shared, so the parent sees the removal although its own file was
        // neither committed nor discarded.
        EXPECT_EXIT(::raise(signal), ::testing::KilledBySignal(signal), "");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"}) << signal;
        EXPECT_EQ(read_whole(path), "old\n");
    }
}

TEST(ReplacingFileDeathTest, AClosedPipeEndsTheProgramBySigpipeAlone) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const Folder folder;
    const std::string path = folder / "summary.csv";
    ReplacingFile file(path);
    ASSERT_EQ(file.error(), 0);
    // Ignored, as chiasm-batch's main has it: the end restores the default.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ::sigaction(SIGPIPE, &ignore, &before);
    // The pattern ^$ demands that the child write nothing to standard error.
    EXPECT_EXIT(end_if_closed_pipe(EPIPE), ::testing::KilledBySignal(SIGPIPE), "^$");
    ::sigaction(SIGPIPE, &before, nullptr);
    // There was no old file, so with the temporary gone nothing is left.
    EXPECT_TRUE(folder.names().empty());
    end_if_closed_pipe(ENOSPC);  // any other refusal returns, to be reported
    end_if_closed_pipe(0);
    EXPECT_EQ(file.error(), 0);
}

// --------------------------------------------------------- run_into_file

// A run's status, and whether its output then takes the old file's place.
struct RunCase {
    int status;
    bool replaced;
};

TEST(RunIntoFile, OnlyARunThatStoppedShortKeepsTheOldFile) {
    // 5 stands for a status of a run whose rows were all written, some of
    // them failed; every status but those of a run stopped short replaces.
    const RunCase cases[] = {
        {0, true},
        {status_bad_input, false},
        {status_usage, false},
        {status_output_failed, false},
        {status_no_memory, false},
        {5, true},
    };
    for (const RunCase& run : cases) {
        const Folder folder;
        const std::string path = folder / "out.csv";
        write_whole(path, "old\n");
        testing::RecordedPieces others;
        // Stream 1 goes into the file and stream 2 on to others. The body does the same in every
        // case, so the status it returns alone decides whether the new bytes take the old file's
        // place.
        const int status = run_into_file(path, others, [&](PieceOutput& output) {
            EXPECT_EQ(output.write(1, "new\n"), 0);
            EXPECT_EQ(output.write(2, "message\n"), 0);
            EXPECT_EQ(output.output_name(), path);
            return run.status;
        });
        EXPECT_EQ(status, run.status);
        EXPECT_EQ(wrote_every_row(run.status), run.replaced) << run.status;
        EXPECT_EQ(read_whole(path), run.replaced ? "new\n" : "old\n") << run.status;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"}) << run.status;
        EXPECT_EQ(others.out, "");
        EXPECT_EQ(others.err, "message\n");
    }
}

TEST(RunIntoFile, NoMemoryLeavesNeitherTheNewBytesNorATemporary) {
    const Folder folder;
    const std::string path = folder / "out.csv";
    write_whole(path, "old\n");
    testing::RecordedPieces others;
    // The exception must come through run_into_file to the caller, with the temporary removed on
    // the way. The lambda names its return type because it has no return statement to deduce int
    // from.
    EXPECT_THROW(run_into_file(path, others,
                               [](PieceOutput& output) -> int {
                                   output.write(1, "new\n");
                                   throw std::bad_alloc();
                               }),
                 std::bad_alloc);
    EXPECT_EQ(read_whole(path), "old\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"});
}

TEST(RunIntoFile, AFileThatCannotBeMadeIsReportedBeforeTheRun) {
    const Folder folder;
    testing::RecordedPieces others;
    // Shows that the body is not even called when the file cannot be made, so no rows are computed
    // for nothing.
    bool ran = false;
    const int status = run_into_file(folder / "missing/out.csv", others, [&](PieceOutput&) {
        ran = true;
        return 0;
    });
    EXPECT_EQ(status, status_output_failed);
    EXPECT_FALSE(ran);
    // The whole text is compared, so the message must come once, with the path as it was given.
    EXPECT_EQ(others.err,
              "chiasm-batch: " + (folder / "missing/out.csv") + ": No such file or directory\n");
}

}  // namespace
}  // namespace chiasm::batch
