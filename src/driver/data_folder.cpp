// Where an installed program finds the show's data: in the data folder that
// the install laid out at a fixed place beside it. Run from anywhere else (its
// build tree) it finds none there, and the caller keeps to its old default.
#include "driver/driver.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string installedDataDir(const std::string& fromExecutable) {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return "";
    }
    const fs::path dir = (executable.parent_path() / fromExecutable).lexically_normal();
    const fs::path music = dir / "zove.ogg";
    return fs::is_regular_file(music, error) ? dir.string() : "";
}
