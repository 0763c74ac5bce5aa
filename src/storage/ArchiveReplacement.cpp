/*
 * Builds a new archive under a temporary name beside the target and renames it over the target.
 * The constructor resolves a symbolic link, checks that the target may be written and removes
 * stale temporaries of earlier saves. It then creates the temporary file under an exclusive lock,
 * which other processes' cleanups test for. Fill writes into the archive; Commit flushes, closes,
 * syncs, copies the permission bits and renames. A process-wide set records the temporaries under
 * way so this process never removes its own live files, and each failure path removes the
 * temporary.
 */
#include "storage/ArchiveReplacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "base/Exception.h"
#include "storage/FileSystem.h"

namespace kivrano {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTemporarySuffix = ".saving";
// A temporary file untouched for this long belongs to no save in progress, whatever its process id.
constexpr auto kAbandonedAfter = std::chrono::hours(24);

// The file a save replaces: the target of a symbolic link rather than the link.
std::string ResolvedTarget(const std::string& target) {
  std::error_code ec;
  // Only a link is resolved; canonical follows every link in the chain, and when it fails, as for
  // a link to a missing file, the link path itself is replaced.
  if (!fs::is_symlink(target, ec)) return target;
  const fs::path real = fs::canonical(target, ec);
  return ec ? target : real.string();
}

// The temporary files of the replacements of this process that are under way.
std::set<std::string>& TemporariesInUse() {
  static std::set<std::string> names;
  return names;
}

std::string TemporaryNameBeside(const std::string& target) {
  static unsigned counter = 0;
  return target + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + kTemporarySuffix;
}

std::string FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// The process id in a name "<prefix><pid>-<n>.saving", 0 when the name is not of that form.
pid_t TemporaryOwner(const std::string& name, const std::string& prefix) {
  const std::string suffix = kTemporarySuffix;
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return 0;
  }
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const size_t dash = middle.find('-');
  // With prefix "plan.kiv." the name "plan.kiv.4211-3.saving" leaves middle "4211-3" and owner
  // 4211; "-3", "4211-" and an id of ten or more digits give 0, the digit limit keeping stol
  // within range.
  if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size() || dash > 9) return 0;
  if (middle.find_first_not_of("0123456789-") != std::string::npos || middle.find('-', dash + 1) != std::string::npos) {
    return 0;
  }
  return static_cast<pid_t>(std::stol(middle.substr(0, dash)));
}

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Removes path when it is a regular file that nobody holds locked; the lock is held while removing.
void RemoveUnlocked(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  // The non-blocking exclusive lock fails while a saving process holds its temporary with
  // fmShareDenyWrite, so a live save is not removed; the descriptor, and with it the lock, stays
  // open until after the removal.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) FileSystem().Remove(path);
  ::close(fd);
}

void RemoveStaleTemporaries(const std::string& target) {
  const std::string prefix = fs::path(target).filename().string() + ".";
  std::error_code ec;
  fs::directory_iterator entries(FolderOf(target), ec);
  if (ec) return;
  const auto now = fs::file_time_type::clock::now();
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    const pid_t owner = TemporaryOwner(name, prefix);
    const std::string path = entry.path().string();
    if (owner <= 0 || TemporariesInUse().count(path)) continue;
    const auto written = fs::last_write_time(entry.path(), ec);
    if (ec) continue;
    const bool abandoned = now - written > kAbandonedAfter;
    // A recent file is kept while its process runs; one with this process's id that is not under
    // way is removed, as is any file older than a day, provided nobody holds it locked.
    if (!abandoned && owner != ::getpid() && ProcessRuns(owner)) continue;
    RemoveUnlocked(path);
  }
}

}  // namespace

TArchiveReplacement::TArchiveReplacement(const std::string& target)
    : name_(target), target_(ResolvedTarget(target)) {
  // Replacing by renaming needs only the folder to be writable; a file its owner made read-only must
  // still not be overwritten.
  std::error_code ec;
  if (target.empty() || (fs::exists(target_, ec) && ::access(target_.c_str(), W_OK) != 0)) {
    throw Exception("Cannot create file " + target);
  }
  RemoveStaleTemporaries(target_);
  temporary_ = TemporaryNameBeside(target_);
  const fs::perms existing = fs::status(target_, ec).permissions();
  // The new file takes the target's permission bits, or 0666 when there is no target, both reduced
  // by the umask when the file is created.
  const unsigned permissions =
      !ec && existing != fs::perms::unknown ? static_cast<unsigned>(existing & fs::perms::mask) : 0666;
  std::unique_ptr<TStream64> file;
  try {
    file = FileSystem().OpenFile(temporary_, fmCreate, fmShareDenyWrite, permissions);
  } catch (const Exception&) {
    FileSystem().Remove(temporary_);
    throw Exception("Cannot create file " + target);
  }
  TemporariesInUse().insert(temporary_);
  file_ = file.get();
  archive_ = std::make_unique<TSingleStorage>();
  archive_->SetOverwriteMode(omReplace);
  try {
    // The inner handler turns a system failure into the "Cannot save file" form; the outer one
    // removes the temporary for any failure, since a throwing constructor runs no destructor.
    try {
      archive_->SetStream(std::move(file));
    } catch (const Exception&) {
      RethrowWithReason();
    }
  } catch (...) {
    Abandon();
    throw;
  }
}

TArchiveReplacement::~TArchiveReplacement() {
  if (!renamed_) Abandon();
  TemporariesInUse().erase(temporary_);
}

void TArchiveReplacement::Abandon() noexcept {
  archive_.reset();
  file_ = nullptr;
  FileSystem().Remove(temporary_);
  TemporariesInUse().erase(temporary_);
}

void TArchiveReplacement::CopyStream(TSingleStorage& source, const std::string& name, const std::string& newName) {
  TStoreStream* stream = source.FindStream(name);
  if (!stream) return;
  TMemoryStream64 bytes;
  stream->SaveToStream(bytes);
  archive_->AddStream(bytes, newName);
}

void TArchiveReplacement::Fill(const std::function<void(TSingleStorage&)>& fill) {
  try {
    fill(*archive_);
  } catch (const Exception&) {
    RethrowWithReason();
  }
}

void TArchiveReplacement::Commit() {
  try {
    archive_->Flush();
    // Bytes the system could not write may only show when the file is closed.
    file_->Close();
    archive_->SetStream(nullptr);
    file_ = nullptr;
    FileSystem().SyncFile(temporary_);
    std::error_code ec;
    const fs::perms permissions = fs::status(target_, ec).permissions();
    // Opening applied the umask, so the target's exact bits are set again here; with no target, or
    // when this fails, the temporary keeps the bits it was created with.
    if (!ec && permissions != fs::perms::unknown) fs::permissions(temporary_, permissions, ec);
    FileSystem().Rename(temporary_, target_);
  } catch (const Exception&) {
    RethrowWithReason();
  }
  // Set only after the rename, so a failed folder sync below leaves renamed_ true and the
  // destructor keeps the new file.
  renamed_ = true;
  TemporariesInUse().erase(temporary_);
  FileSystem().SyncFolder(FolderOf(target_));
}

void TArchiveReplacement::RethrowWithReason() const {
  int code = 0;
  try {
    // Must run inside a handler, as the bare throw rethrows the exception being handled. An
    // ESystemError keeps its code; another Exception takes the file's last error, so a write that
    // failed with ENOSPC turns "Stream write error" into "Cannot save file" with strerror(ENOSPC).
    // With no error number, the original passes unchanged, as does anything that is not an
    // Exception.
    throw;
  } catch (const ESystemError& e) {
    code = e.Code();
  } catch (const Exception&) {
    code = file_ ? file_->LastError() : 0;
    if (code == 0) throw;
  }
  throw ESystemError(code, "Cannot save file \"" + name_ + "\": " + std::strerror(code));
}

}  // namespace kivrano
