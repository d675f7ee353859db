// Buffered output with the first error kept for the closing report.
#include "platform/output_file.h"

#include <cerrno>
#include <cstring>

// Wraps a stdio file so that the first failure blocks all later writes and its errno is what close
// reports. The destructor only closes a file left open and reports nothing, so a caller who needs
// the outcome must call close.
OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool OutputFile::open(const std::string& path, const std::string& name, std::string& error,
                      Existing existing) {
    name_ = name;
    // "x": created here or not at all, never someone else's file emptied.
    file_ = std::fopen(path.c_str(), existing == Existing::KEEP ? "wbx" : "wb");
    if (file_ == nullptr) {
        error = "cannot create " + name + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void OutputFile::fail() {
    // Later failures must not replace the errno of the first.
    if (!failed_) {
        failed_ = true;
        errorNumber_ = errno;
    }
}

bool OutputFile::write(const void* bytes, size_t size) {
    if (file_ == nullptr || failed_) {
        return false;
    }
    // fwrite returns 0 for a size of 0, which would look like a failure.
    if (size > 0 && std::fwrite(bytes, size, 1, file_) != 1) {
        fail();
    }
    return !failed_;
}

bool OutputFile::writeAt(long offset, const void* bytes, size_t size) {
    if (file_ == nullptr || failed_) {
        return false;
    }
    if (std::fseek(file_, offset, SEEK_SET) != 0) {
        fail();
        return false;
    }
    return write(bytes, size);
}

bool OutputFile::close(std::string& error) {
    if (file_ == nullptr) {
        return true;
    }
    // Buffered bytes may reach the disk only here, so a full disk can first show now.
    if (std::fflush(file_) != 0) {
        fail();
    }
    if (std::fclose(file_) != 0) {
        fail();
    }
    // fclose ends the stream even when it fails, so the pointer is dropped either way.
    file_ = nullptr;
    if (failed_) {
        error = "cannot write " + name_ + ": " + std::strerror(errorNumber_);
    }
    return !failed_;
}
