/*
 * Lets a run write its rows unchanged while standard output lands in a replacing file. The
 * temporary is opened first, the run then writes through a wrapper that diverts descriptor 1, and
 * the run's status decides between commit and removal. A destination that cannot be opened is thus
 * reported before the run starts.
 */
#include "batch/output_file.h"

#include "batch/exit_status.h"
#include "batch/replacing_file.h"
#include "fields/utf8.h"

namespace chiasm::batch {

namespace {

// Standard output into the file; every other descriptor as before.
class FilePieces final : public PieceOutput {
public:
    FilePieces(ReplacingFile& file, PieceOutput& others, std::string name)
        : file_(file), others_(others), name_(std::move(name)) {}

    int write(int fd, std::string_view piece) override {
        // Either branch hands back its own writer's result, so a failed file write reaches the run
        // as one to standard output would.
        return fd == 1 ? file_.write(piece) : others_.write(fd, piece);
    }
    std::string_view output_name() const override { return name_; }

private:
    ReplacingFile& file_;
    PieceOutput& others_;
    std::string name_;
};

}  // namespace

bool wrote_every_row(int status) {
    return status != status_bad_input && status != status_usage && status != status_output_failed &&
           status != status_no_memory;
}

int run_into_file(const std::string& path, PieceOutput& others,
                  const std::function<int(PieceOutput&)>& run) {
    // A file's name is shown as any other bytes from outside are.
    const std::string name = fields::escape_controls(path);
    ReplacingFile file(path);
    if (file.error() != 0) {
        others.write(2,
                     "chiasm-batch: " + name + ": " + ReplacingFile::describe(file.error()) + "\n");
        return status_output_failed;
    }
    FilePieces pieces(file, others, name);
    // `pieces` holds references to `file` and `others`, so `run` must not keep it past its return.
    const int status = run(pieces);
    if (!wrote_every_row(status)) {
        return status;  // the file's destructor removes the temporary
    }
    if (const int error = file.commit(); error != 0) {
        // The run's own status is dropped here: rows that were computed but could not be put in
        // place count as failed output.
        others.write(2, output_refused(name, error));
        return status_output_failed;
    }
    return status;
}

}  // namespace chiasm::batch
