#pragma once

#include <functional>
#include <memory>
#include <string>

#include "storage/SingleFileStorage.h"

namespace kivrano {

// A new version of an archive file, built under a temporary name in the file's folder and put in the
// file's place in one step: written, closed, synced, renamed over the file, the folder synced. Until
// the rename the file stays exactly as it was; a replacement that fails or is abandoned removes its
// temporary file.
//
// The temporary file is named "<file>.<process id>-<n>.saving" and created with the file's own
// permissions. Before it is made, the temporary files that earlier saves of the same file left
// behind (a killed program) are removed: those that no process holds open for writing and whose
// process no longer runs on this machine, or that were last written more than a day ago. A save in
// progress holds its temporary file locked while writing it, so another saving process, however
// its process id may look here, never loses the file it is writing.
class TArchiveReplacement {
 public:
  // Creates the empty new archive beside target (streams are replaced silently in it). A target that
  // exists but may not be written fails with "Cannot create file %s", as writing into it would; a
  // target that is a symbolic link has the file it points to replaced.
  explicit TArchiveReplacement(const std::string& target);
  ~TArchiveReplacement();
  TArchiveReplacement(const TArchiveReplacement&) = delete;
  TArchiveReplacement& operator=(const TArchiveReplacement&) = delete;

  TSingleStorage& Archive() { return *archive_; }
  const std::string& TemporaryName() const { return temporary_; }

  // Copies the stored bytes of source's stream name unchanged, under newName; nothing when absent.
  void CopyStream(TSingleStorage& source, const std::string& name, const std::string& newName);
  // Runs fill on the new archive. When the system fails to write the new file (a full disk, an
  // input/output error) the failure reads "Cannot save file \"<target>\": <the system's reason>";
  // other failures pass as they are.
  void Fill(const std::function<void(TSingleStorage&)>& fill);
  // Flushes and closes the new archive, syncs it, renames it over the target and syncs the folder.
  // Failures of the system up to the rename read as in Fill; a failure before the rename leaves the
  // target as it was; once Renamed() the target holds the new version, even when the folder sync
  // then fails ("Cannot write folder %s: <reason>").
  void Commit();
  bool Renamed() const { return renamed_; }

 private:
  // Inside a handler: rethrows the failure being handled, a failure of the system in the form
  // above.
  [[noreturn]] void RethrowWithReason() const;
  // Closes and removes the temporary file.
  void Abandon() noexcept;

  std::string name_;    // the target as the caller named it
  std::string target_;  // the file that is replaced
  std::string temporary_;
  std::unique_ptr<TSingleStorage> archive_;
  TStream64* file_ = nullptr;  // the temporary file while archive_ holds it open
  bool renamed_ = false;
};

}  // namespace kivrano
