// The capture's files are written under temporary names beside their final
// paths and renamed into place together once the run is complete (or cleanly
// stopped), so that a failed run leaves no file of its own making behind and
// never replaces one it did not write.
#pragma once

#include <mutex>
#include <string>
#include <vector>

// Empty when a file can be written at `path`, its folder being `outDir` (made
// later if missing) or an existing writable folder, and nothing but a regular
// file standing there; otherwise the reason. Creates nothing.
std::string outputTargetProblem(const std::string& path, const std::string& outDir);

// Empty when `outDir` exists as a writable folder or can be made (its nearest
// existing ancestor is a writable folder); otherwise the reason. Creates nothing.
std::string outDirProblem(const std::string& outDir);

class StagedOutputs {
public:
    // Makes `outDir` and its missing parents, each noted for discard(); false
    // with the reason in `error`.
    bool makeFolders(const std::string& outDir, std::string& error);
    // Creates a new empty file beside `finalPath` under a name no other file
    // has, and returns that name; empty, with the reason in `error`, when it
    // can't or the outputs have been discarded.
    std::string stage(const std::string& finalPath, std::string& error);
    // Renames every staged file onto its final path; false with the reasons
    // (one a line) when any could not be, those then removed, or when the
    // outputs have been discarded.
    bool place(std::string& error);
    // Removes every staged file, then the folders makeFolders made if they are
    // empty; nothing is staged or placed after it. Safe from another thread
    // (the capture's emergency stop), while others still stage and place.
    void discard();

private:
    struct Staged {
        std::string temporary;
        std::string final;
    };
    std::mutex mutex_;
    std::vector<Staged> files_;
    std::vector<std::string> folders_; // outermost first
    unsigned serial_ = 0;
    bool discarded_ = false;
};
