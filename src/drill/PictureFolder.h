#pragma once

// The "spelers" folder with the player, equipment and pitch pictures, and the names of its files.

#include <string>
#include <vector>

namespace kivrano {

class TPictureFolder {
 public:
  // The first "spelers" folder inside one of dataFolders (beside the program, then the installed
  // share folder); the one inside the first data folder when none exists, so that a missing
  // picture is reported with a sensible path.
  static TPictureFolder Find(const std::vector<std::string>& dataFolders);

  // The pictures in folder (tests and the command line choose their own).
  explicit TPictureFolder(std::string folder = std::string());

  const std::string& Folder() const { return folder_; }
  // A file of the folder: "ball.PNG", "truien/AIK.PNG".
  std::string File(const std::string& name) const;
  // A picture in a kit colour: code + colour number + ".PNG" (a red goalkeeper from the front is
  // "DV10.PNG").
  std::string Colored(const std::string& code, int colorNumber) const;
  // A jersey: "truien/" + name + ".PNG".
  std::string Jersey(const std::string& name) const;

 private:
  std::string folder_;
};

}  // namespace kivrano
