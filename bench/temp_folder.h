#pragma once

// A folder of the benchmark's own under a parent folder (the system's temporary folder by
// default): made when the object is made, removed with everything in it when the object goes,
// also when the benchmark leaves by an exception. A process that is killed leaves it behind.

#include <string>
#include <string_view>

class TTempFolder {
public:
    explicit TTempFolder(const std::string& parent);
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const;

private:
    std::string path_;
};
