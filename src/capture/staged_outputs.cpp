// Temporary names are hidden (".name.PID-N.partial") and made with O_EXCL, so
// two captures into one folder never share one; the rename is atomic because
// the temporary file is in the same folder as its final path.
#include "capture/staged_outputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

// Empty when `folder` is a folder this process may create files in.
std::string writableFolderProblem(const std::string& folder) {
    // stat follows symbolic links, so a link to a folder passes as a folder.
    struct stat info;
    if (stat(folder.c_str(), &info) != 0) {
        return reason(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return reason(ENOTDIR);
    }
    // Creating an entry in a folder takes search permission as well as write permission, hence
    // both bits.
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        return reason(errno);
    }
    return "";
}

} // namespace

std::string outputTargetProblem(const std::string& path, const std::string& outDir) {
    struct stat info;
    // lstat looks at the entry itself, so a symbolic link is refused too: rename would replace the
    // link, not the file it points to. A path where nothing stands yet passes on to the folder
    // check.
    if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        // Renaming onto a folder fails late, and onto a device or a pipe it
        // would replace that; only a regular file is ever replaced.
        return "cannot write " + path + ": it is there and is not a regular file";
    }
    std::error_code ignored;
    const fs::path folder = fs::path(path).parent_path();
    // Resolving both sides lets two spellings of one folder match, for example one that goes
    // through a link. The weak form is needed because outDir may not exist yet.
    if (fs::weakly_canonical(folder, ignored) == fs::weakly_canonical(outDir, ignored)) {
        return ""; // outDirProblem speaks for the output folder
    }
    const std::string problem = writableFolderProblem(folder.string());
    return problem.empty() ? "" : "cannot create " + path + ": " + problem;
}

std::string outDirProblem(const std::string& outDir) {
    fs::path existing = outDir;
    struct stat info;
    // Climbs to the nearest ancestor that exists: for /a/b/c with only /a there, it stops at /a.
    // The root has no relative part, which ends the loop even if stat keeps failing.
    while (stat(existing.c_str(), &info) != 0 && existing.has_relative_path()) {
        existing = existing.parent_path();
    }
    // The climb can stop at a plain file: with /a/b a file, /a/b/c can't be reached and /a/b is
    // what gets named. stat runs again because the loop may also have ended on a failure.
    if (stat(existing.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        return "cannot create the output folder " + outDir + ": " + existing.string() +
               " is a file";
    }
    const std::string problem = writableFolderProblem(existing.string());
    if (problem.empty()) {
        return "";
    }
    return existing == fs::path(outDir)
               ? "the output folder " + outDir + " is not writable: " + problem
               : "cannot create the output folder " + outDir + ": " + problem;
}

bool StagedOutputs::makeFolders(const std::string& outDir, std::string& error) {
    std::vector<fs::path> missing;
    // Gathers the missing folders from the inside out: /a/b/c with only /a present gives c, then
    // b. The loop below walks them backwards, since mkdir needs the parent first, and that leaves
    // folders_ outermost first.
    for (fs::path folder = outDir; folder.has_relative_path(); folder = folder.parent_path()) {
        struct stat info;
        if (stat(folder.c_str(), &info) == 0) {
            break;
        }
        missing.push_back(folder);
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (mkdir(folder->c_str(), 0777) != 0) {
            error = "cannot create the output folder " + outDir + ": " + reason(errno);
            return false;
        }
        // Each folder is noted as soon as it is made, so if a later mkdir fails, discard() can
        // still remove the earlier ones.
        std::lock_guard<std::mutex> lock(mutex_);
        folders_.push_back(folder->string());
    }
    return true;
}

std::string StagedOutputs::stage(const std::string& finalPath, std::string& error) {
    const fs::path target = finalPath;
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested under the same lock that discard() holds; a file created after it had run would have
    // nobody left to remove it.
    if (discarded_) {
        error = "cannot create " + finalPath + ": the capture was abandoned";
        return "";
    }
    for (;;) {
        // For /out/a.wav, process 42 and serial 0 the name is /out/.a.wav.42-0.partial. The serial
        // moves on with every try, so a name already taken leads to the next one, while an error
        // other than EEXIST ends the loop.
        const std::string name = (target.parent_path() / ("." + target.filename().string() + "." +
                                                          std::to_string(getpid()) + "-" +
                                                          std::to_string(serial_++) + ".partial"))
                                     .string();
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // The empty file itself holds the name from here on, so the descriptor isn't needed.
            close(fd);
            files_.push_back({name, finalPath});
            return name;
        }
        if (errno != EEXIST) {
            error = "cannot create " + finalPath + ": " + reason(errno);
            return "";
        }
    }
}

bool StagedOutputs::place(std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (discarded_) {
        error = "the capture was abandoned";
        return false;
    }
    error.clear();
    // One failed rename doesn't stop the rest: its reason joins the list, its temporary file goes,
    // and files already renamed stay in place.
    for (const Staged& file : files_) {
        if (std::rename(file.temporary.c_str(), file.final.c_str()) != 0) {
            error += (error.empty() ? "" : "\n") +
                     ("cannot put " + file.final + " in place: " + reason(errno));
            unlink(file.temporary.c_str());
        }
    }
    files_.clear();
    // Forgetting the folders along with the files means that a discard() after this touches
    // nothing that was placed.
    folders_.clear();
    return error.empty();
}

void StagedOutputs::discard() {
    // Held to the end, so a stage() or place() on another thread either finishes first and has its
    // result seen here, or starts later and finds discarded_ set.
    std::lock_guard<std::mutex> lock(mutex_);
    discarded_ = true;
    for (const Staged& file : files_) {
        unlink(file.temporary.c_str());
    }
    files_.clear();
    // Innermost first; a folder that holds anything else stays.
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
        rmdir(folder->c_str());
    }
    folders_.clear();
}
