// kivrano-pictures: writes the `spelers` picture set into a folder, or a contact sheet of it.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ContactSheet.h"
#include "PictureSet.h"

namespace {

using kivrano::pictures::TPicture;

constexpr const char* kUsage =
    "usage: kivrano-pictures FOLDER [NAME...]          write every picture (or only the named files) into FOLDER\n"
    "       kivrano-pictures --sheet OUT.png [ROW...]  write a contact sheet (or only the named rows)\n";

// The pictures whose name (or row) is among the keys; all of them without keys. Empty when a key
// names nothing.
std::vector<TPicture> Chosen(const std::vector<std::string>& keys, bool byRow) {
  std::vector<TPicture> all = kivrano::pictures::PictureSet();
  if (keys.empty()) return all;
  std::vector<TPicture> chosen;
  for (const std::string& key : keys) {
    const size_t before = chosen.size();
    for (const TPicture& p : all) {
      if ((byRow ? p.Group : p.Name) == key) chosen.push_back(p);
    }
    if (chosen.size() == before) {
      std::fprintf(stderr, "kivrano-pictures: no %s named %s\n", byRow ? "row" : "picture", key.c_str());
      return {};
    }
  }
  return chosen;
}

// Each file is written under a temporary name and renamed, so a reader never sees half a file.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path temporary = path;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, path);
}

// The pictures are independent: drawn and encoded on every processor, each file the same bytes
// whatever the order.
void WriteSet(const std::filesystem::path& folder, const std::vector<TPicture>& pictures) {
  for (const TPicture& picture : pictures) std::filesystem::create_directories((folder / picture.Name).parent_path());
  std::atomic<size_t> next{0};
  std::mutex failureLock;
  std::exception_ptr failure;
  auto work = [&] {
    kivrano::TBitmap32 bitmap;
    try {
      for (size_t i = next++; i < pictures.size(); i = next++) {
        kivrano::pictures::Render(pictures[i], bitmap);
        WriteFile(folder / pictures[i].Name, kivrano::pictures::EncodePicture(bitmap));
      }
    } catch (...) {
      next = pictures.size();
      const std::lock_guard<std::mutex> guard(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> workers;
  for (unsigned k = 1; k < count; ++k) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (!args.empty() && args[0] != "--sheet" && args[0].rfind("-", 0) != 0) {
      const std::vector<TPicture> pictures = Chosen({args.begin() + 1, args.end()}, false);
      if (pictures.empty()) return 2;
      WriteSet(args[0], pictures);
      return 0;
    }
    if (args.size() >= 2 && args[0] == "--sheet") {
      const std::vector<TPicture> pictures = Chosen({args.begin() + 2, args.end()}, true);
      if (pictures.empty()) return 2;
      kivrano::pictures::WriteContactSheet(pictures, args[1]);
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kivrano-pictures: %s\n", e.what());
    return 1;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
