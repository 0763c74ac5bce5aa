/*
 * Resolves the "spelers" picture folder from candidate data folders and builds file paths inside
 * it by joining names onto that folder.
 */
#include "drill/PictureFolder.h"

#include <filesystem>

namespace kivrano {

namespace {
constexpr const char* kFolderName = "spelers";
}  // namespace

TPictureFolder TPictureFolder::Find(const std::vector<std::string>& dataFolders) {
  for (const std::string& data : dataFolders) {
    const std::filesystem::path folder = std::filesystem::path(data) / kFolderName;
    std::error_code error;
    // The error_code form makes an unreadable or missing candidate count as absent instead of
    // throwing.
    if (std::filesystem::is_directory(folder, error)) return TPictureFolder(folder.lexically_normal().string());
  }
  // With no data folders, the fallback is the relative path "spelers".
  const std::filesystem::path first = dataFolders.empty() ? std::filesystem::path() : std::filesystem::path(dataFolders.front());
  return TPictureFolder((first / kFolderName).lexically_normal().string());
}

TPictureFolder::TPictureFolder(std::string folder) : folder_(std::move(folder)) {}

std::string TPictureFolder::File(const std::string& name) const {
  return (std::filesystem::path(folder_) / name).string();
}

std::string TPictureFolder::Colored(const std::string& code, int colorNumber) const {
  // For example, Colored("DV", 10) yields the folder joined with "DV10.PNG".
  return File(code + std::to_string(colorNumber) + ".PNG");
}

std::string TPictureFolder::Jersey(const std::string& name) const { return File("truien/" + name + ".PNG"); }

}  // namespace kivrano
