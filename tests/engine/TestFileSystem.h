#pragma once

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "storage/FileSystem.h"

namespace kivrano::test {

// A file system that records what is read and written through it and fails on demand, the way the
// system does: the k-th write (counted over all files opened through it) moves no byte and leaves
// its error number, closing a file, the file sync, the rename or the folder sync fail with theirs.
// Installed for its lifetime.
class TTestFileSystem : public TFileSystem {
 public:
  struct TAccess {
    std::string Path;
    int64_t Position;
    int32_t Count;
  };

  TTestFileSystem() : previous_(SetFileSystem(this)) {}
  ~TTestFileSystem() override { SetFileSystem(previous_); }
  TTestFileSystem(const TTestFileSystem&) = delete;
  TTestFileSystem& operator=(const TTestFileSystem&) = delete;

  int FailWriteAt = 0;         // 0: no write fails
  int WriteError = ENOSPC;     // the error of the failing write
  bool FailClose = false;
  bool FailSyncFile = false;
  bool FailRename = false;
  bool FailSyncFolder = false;
  int Error = EIO;             // the error of the other failures
  // Called at the failing write, before anything is cleaned up: the state a killed program leaves.
  std::function<void()> OnFault;

  int Writes = 0;
  std::vector<TAccess> Reads;
  // Permission bits asked for the files created.
  std::vector<unsigned> CreatedPermissions;

  std::unique_ptr<TStream64> OpenFile(const std::string& path, TFileMode mode, TShareMode share,
                                      unsigned permissions) override {
    if (mode == fmCreate) CreatedPermissions.push_back(permissions);
    return std::make_unique<TProbe>(*this, path, TFileSystem::OpenFile(path, mode, share, permissions));
  }
  void SyncFile(const std::string& path) override {
    if (FailSyncFile) Fail("Cannot write file " + path);
    TFileSystem::SyncFile(path);
  }
  void SyncFolder(const std::string& path) override {
    if (FailSyncFolder) Fail("Cannot write folder " + path);
    TFileSystem::SyncFolder(path);
  }
  void Rename(const std::string& from, const std::string& to) override {
    if (FailRename) Fail("Cannot save file \"" + to + "\"");
    TFileSystem::Rename(from, to);
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw ESystemError(Error, what + ": " + std::strerror(Error));
  }

  class TProbe : public TStream64 {
   public:
    TProbe(TTestFileSystem& owner, std::string path, std::unique_ptr<TStream64> file)
        : owner_(owner), path_(std::move(path)), file_(std::move(file)) {}
    int32_t Read(void* buffer, int32_t count) override {
      owner_.Reads.push_back({path_, file_->Position(), count});
      return file_->Read(buffer, count);
    }
    int32_t Write(const void* buffer, int32_t count) override {
      if (owner_.WriteFails()) {
        error_ = owner_.WriteError;
        return 0;
      }
      return file_->Write(buffer, count);
    }
    void SetSize(int64_t size) override {
      if (owner_.WriteFails()) {
        error_ = owner_.WriteError;
        throw ESystemError(error_, std::strerror(error_));
      }
      file_->SetSize(size);
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return file_->Seek(offset, origin); }
    int64_t Size() override { return file_->Size(); }
    int LastError() const override { return error_ ? error_ : file_->LastError(); }
    void Close() override {
      file_->Close();
      if (owner_.FailClose) owner_.Fail("Cannot close file " + path_);
    }

   private:
    TTestFileSystem& owner_;
    std::string path_;
    std::unique_ptr<TStream64> file_;
    int error_ = 0;
  };

  bool WriteFails() {
    if (++Writes != FailWriteAt) return false;
    if (OnFault) OnFault();
    return true;
  }

  TFileSystem* previous_;
};

}  // namespace kivrano::test
