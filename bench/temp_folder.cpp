/*
 * Makes a uniquely named scratch folder on construction and deletes its whole tree on destruction.
 */
#include "temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

TTempFolder::TTempFolder(const std::string& parent)
{
    std::string pattern = parent + "/zamena-bench-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer ending
    // in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "cannot make a folder in " + parent);
    path_ = name.data();
}

TTempFolder::~TTempFolder()
{
    std::error_code ignored;  // a destructor has nobody to tell; the folder is only scratch
    std::filesystem::remove_all(path_, ignored);
}

std::string TTempFolder::File(std::string_view name) const { return path_ + "/" + std::string(name); }
