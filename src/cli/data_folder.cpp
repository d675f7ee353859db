// Where vyx and vyx-capture read the show's data: one rule for both, so that
// in any folder the two programs play and capture the same show.
#include "cli/cli.h"

#include "music/music.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The error_code overload keeps a missing or unsearchable folder from throwing; it simply counts
// as holding no music.
bool holdsMusic(const fs::path& dir) {
    std::error_code error;
    return fs::is_regular_file(dir / MUSIC_FILE, error);
}

bool musicReadable(const fs::path& dir) {
    return holdsMusic(dir) && access((dir / MUSIC_FILE).c_str(), R_OK) == 0;
}

} // namespace

std::string installedDataDir(const std::string& fromExecutable) {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return "";
    }
    // The ".." is folded as text, without following links: /opt/bin/vyx with "../share" gives
    // /opt/share.
    const fs::path dir = (executable.parent_path() / fromExecutable).lexically_normal();
    return holdsMusic(dir) ? dir.string() : "";
}

std::string chooseDataDir(const std::string& given, const std::string& fromExecutable) {
    if (!given.empty()) {
        return given;
    }
    // Presence alone decides: music here that can't be read still wins over the installed data,
    // and missingMusicHint then reports it.
    if (holdsMusic(".")) {
        return ".";
    }
    const std::string installed = installedDataDir(fromExecutable);
    return installed.empty() ? "." : installed;
}

std::string dataFolderRule(const std::string& installedDir) {
    return "The data files are read from the folder --data names; without it, from the\n"
           "working folder when it holds zove.ogg, otherwise from the data installed\n"
           "with the program (" +
           (installedDir.empty() ? std::string("none here") : installedDir) + ").\n";
}

std::string dataFolderProblem(const std::string& dir) {
    std::error_code error;
    // A path that exists but is no folder leaves `error` clear, so ENOTDIR supplies the reason.
    // Reading needs R_OK and entering needs X_OK; errno is taken at once, before another call can
    // change it.
    const int reason = !fs::is_directory(dir, error) ? (error ? error.value() : ENOTDIR)
                       : access(dir.c_str(), R_OK | X_OK) != 0 ? errno
                                                               : 0;
    return reason == 0 ? "" : "cannot read the data folder " + dir + ": " + std::strerror(reason);
}

std::string missingMusicHint(const std::string& program) {
    // main calls this after its chdir, so "." is the chosen data folder. Unlike chooseDataDir,
    // this asks for read permission too.
    if (musicReadable(".")) {
        return "";
    }
    std::error_code error;
    const fs::path here = fs::current_path(error);
    return "\n" + program + ": no readable " + MUSIC_FILE + " in " +
           (error ? std::string(".") : here.string()) +
           "; --data DIR names the folder of the show's data files\n";
}
