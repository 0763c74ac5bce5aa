/*
 * Keeps named streams inside one archive file. The file starts with the magic, a major and a minor
 * version byte, and the 8-byte position of a directory; the directory sits in a reserved block of
 * 1024·4^k bytes, and stream bytes lie anywhere else. Each TStoreStream is one entry: reads and
 * writes go to an in-memory cache loaded on first use, and a modified cache is written to a
 * freshly allocated range before the entry switches to it. TSingleStorage owns the archive and its
 * entries, checks the directory on attach, places bytes first-fit between occupied ranges, flushes
 * least recently used caches and packs the file. New bytes are written before the directory names
 * them, and a moved directory is written before the header points to it.
 */
#include "storage/SingleFileStorage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/Dialogs.h"
#include "storage/FileSystem.h"

namespace kivrano {

namespace {

// First four bytes of every archive; the major and minor version bytes follow at offsets 4 and 5.
constexpr uint8_t kMagic[4] = {'S', 'T', 'O', 'R'};
// 8 + 8 + 4 bytes, the least an entry can take, so the entry count is bounded by the remaining
// bytes divided by this.
constexpr int64_t kEntryFixedLength = 20;  // offset, size, name length

// Appends sizeof(T) bytes, least significant first; widening to uint64_t first keeps the
// two's-complement bits of negative values.
template <class T>
void PutLE(std::vector<uint8_t>& out, T value) {
  auto v = static_cast<uint64_t>(value);
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reassembles sizeof(T) little-endian bytes; the cast back to T reinterprets them, so a stored
// negative count, size or name length comes back negative and fails the range checks.
template <class T>
T GetLE(const uint8_t* bytes) {
  uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return static_cast<T>(v);
}

[[noreturn]] void Corrupted() { throw Exception("Corrupted archive"); }

// True whenever stat succeeds, so any existing path counts, not only regular files.
bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// Sets the current operation and name and routes a stream's progress to the storage's OnProgress
// for as long as it lives.
class TSingleStorage::OperationScope {
 public:
  // With a null stream only the operation and name are set; otherwise the stream's handler is
  // swapped for one that forwards to ReportProgress, and the lambda captures this scope, which
  // must outlive the stream's use.
  OperationScope(TSingleStorage& storage, TStream64* routed, TStorageOperation operation, const std::string& name)
      : storage_(storage), routed_(routed) {
    storage_.operation_ = operation;
    storage_.operationName_ = name;
    if (routed_) {
      previous_ = std::move(routed_->OnProgress);
      routed_->OnProgress = [this](TStream64*, int64_t total, int64_t done) { storage_.ReportProgress(total, done); };
    }
  }
  // Runs on exceptions as well, so the displaced handler always comes back; the storage returns to
  // opIdle, not to any enclosing scope's operation.
  ~OperationScope() {
    if (routed_) routed_->OnProgress = std::move(previous_);
    storage_.operation_ = opIdle;
  }
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;

 private:
  TSingleStorage& storage_;
  TStream64* routed_;
  // The handler displaced in the constructor, restored in the destructor.
  TStream64::TProgressEvent previous_;
};

// ---------------------------------------------------------------------------------------------
// TStoreStream

TStoreStream::TStoreStream(TSingleStorage* storage) : storage_(storage) {}

// A modified cache is dropped unwritten here; TSingleStorage::FreeStreams flushes caches before it
// destroys entries.
TStoreStream::~TStoreStream() = default;

// A real change rewrites the directory at once, even for an entry not yet in the storage's list,
// as with AddFrom's new stream.
void TStoreStream::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  if (storage_) storage_->DirectoryChanged();
}

// Stamps come from the storage's counter; TrimCaches flushes the cache with the lowest stamp
// first.
void TStoreStream::Touch() {
  if (storage_) accessStamp_ = storage_->NextAccessStamp();
}

// Discards the cache without writing it back; callers that must keep changes call Flush first.
void TStoreStream::DropCache() {
  cache_.reset();
  modified_ = false;
}

// Also forgets the archive range, so the entry reads as empty and its old bytes become free space
// for Allocate.
void TStoreStream::Unload() {
  DropCache();
  offset_ = 0;
  size_ = 0;
}

namespace {

// A stream of an archive copied to or from the same archive must be in memory first: loading it
// in the middle of a block copy would move the archive's position under the copy.
template <class S>
void LoadIfStoreStream(S& stream) {
  if constexpr (std::is_base_of_v<TStream64, S>) {
    // Only a TStoreStream needs this; other TStream64 types fail the dynamic_cast and are left
    // alone.
    if (auto* store = dynamic_cast<TStoreStream*>(static_cast<TStream64*>(&stream))) {
      if (store->Size() > 0 && !store->CacheLoaded()) store->LoadCache();
    }
  }
}

}  // namespace

// Copies the source's whole content into a new range of the archive; the directory is not
// rewritten here, which LoadFromStream and AddFrom do afterwards.
template <class Source>
void TStoreStream::Store(Source& source) {
  if (!storage_) throw Exception("Stream write error");  // no archive to store into
  // Dropping the cache first makes the new content replace any unsaved edits, including their
  // size.
  DropCache();
  // Must precede Allocate, which leaves the archive positioned at the new range for the copy
  // below.
  LoadIfStoreStream(source);
  int64_t n = source.Size();
  if (n < 0) throw Exception("Stream read error");
  // Placement keeps this stream's current range occupied: its old bytes stay intact until the new
  // ones are completely written.
  int64_t offset = storage_->Allocate(n);
  TStream64* archive = storage_->Stream();
  if (n > 0 && archive) {
    source.SetPosition(0);
    if constexpr (std::is_base_of_v<TStream64, Source>) {
      archive->CopyFrom(source, n);
    } else {
      archive->CopyFromStream(source, n);
    }
  }
  // offset_ and size_ change only after the copy succeeded, so a failed write leaves the entry on
  // its old bytes.
  offset_ = offset;
  size_ = n;
}

void TStoreStream::LoadFromStream(TStream64& source) {
  // Store throws when there is no storage, so storage_ is non-null on the next line.
  Store(source);
  storage_->DirectoryChanged();
}

void TStoreStream::LoadFromStream(TStream& source) {
  Store(source);
  storage_->DirectoryChanged();
}

template <class Target>
void TStoreStream::Deliver(Target& target) {
  // A modified cache is the current content, so it is copied instead of the archive bytes, and its
  // read/write position is put back afterwards; an unmodified cache is ignored.
  if (cache_ && modified_) {
    int64_t position = cache_->Position();
    cache_->SetPosition(0);
    if (cache_->Size() > 0) {
      if constexpr (std::is_base_of_v<TStream64, Target>) {
        target.CopyFrom(*cache_, cache_->Size());
      } else {
        cache_->CopyToStream(target, cache_->Size());
      }
    }
    cache_->SetPosition(position);
    return;
  }
  TStream64* archive = storage_ ? storage_->Stream() : nullptr;
  if (size_ <= 0 || !archive) return;
  // A target inside the same archive is loaded here, before the archive is positioned at this
  // entry's range.
  LoadIfStoreStream(target);
  archive->SetPosition(offset_);
  if constexpr (std::is_base_of_v<TStream64, Target>) {
    target.CopyFrom(*archive, size_);
  } else {
    archive->CopyToStream(target, size_);
  }
}

void TStoreStream::SaveToStream(TStream64& target) { Deliver(target); }

void TStoreStream::SaveToStream(TStream& target) { Deliver(target); }

// The file is created, truncating any old one, before anything is copied; progress is reported
// only when there is a storage.
void TStoreStream::SaveToFile(const std::string& path) {
  TFileStream64 file(path, fmCreate);
  if (!storage_) {
    Deliver(file);
    return;
  }
  TSingleStorage::OperationScope scope(*storage_, &file, opSave, path);
  Deliver(file);
}

void TStoreStream::Assign(TStoreStream& other) {
  if (&other == this) return;
  // Clearing the name first matters when other carries the same name in this storage.
  SetName("");
  Unload();
  // The directory on disk stops pointing at the freed range before Store may place new bytes
  // there.
  if (storage_) storage_->DirectoryChanged();
  SetName(other.Name());
  LoadFromStream(other);
}

// Replaces any existing cache, modified or not; EnsureLoaded is the guard that keeps edits. The
// whole range is read, with the size set beforehand, and progress is forwarded during the copy.
void TStoreStream::Load() {
  modified_ = false;
  auto cache = std::make_unique<TMemoryStream64>();
  TStream64* archive = storage_ ? storage_->Stream() : nullptr;
  if (size_ > 0 && archive) {
    archive->SetPosition(offset_);
    cache->SetSize(size_);
    cache->SetPosition(0);
    cache->OnProgress = [this](TStream64*, int64_t total, int64_t done) { storage_->ReportProgress(total, done); };
    cache->CopyFrom(*archive, size_);
    cache->OnProgress = nullptr;
    // A fresh cache reads from its start; with no bytes or no archive it stays empty.
    cache->SetPosition(0);
  }
  cache_ = std::move(cache);
  Touch();
}

void TStoreStream::EnsureLoaded() {
  if (!cache_) Load();
}

void TStoreStream::LoadCache() {
  if (!storage_) {
    EnsureLoaded();
    return;
  }
  {
    TSingleStorage::OperationScope scope(*storage_, nullptr, opLoad, name_);
    // An existing cache stays: reloading would throw away changes not yet written back.
    EnsureLoaded();
  }
  // Runs once the load scope has closed; this cache was just touched, so it is the newest and is
  // not flushed.
  storage_->TrimCaches();
  storage_->Change();
}

// The new bytes go to a range allocated while the old one still counts as occupied, and only then
// does the entry switch and the directory follow. In every case the cache is dropped afterwards.
void TStoreStream::Flush() {
  if (cache_ && modified_ && storage_) {
    TSingleStorage::OperationScope scope(*storage_, storage_->Stream(), opFlush, name_);
    int64_t n = cache_->Size();
    int64_t offset = storage_->Allocate(n);
    if (n > 0 && storage_->Stream()) {
      cache_->SetPosition(0);
      storage_->Stream()->CopyFrom(*cache_, n);
    }
    offset_ = offset;
    size_ = n;
    modified_ = false;
    storage_->DirectoryChanged();
  }
  DropCache();
  if (storage_) storage_->Change();
}

// Zero or negative counts return 0 without loading the entry; any other read loads the whole entry
// into memory first.
int32_t TStoreStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  EnsureLoaded();
  int32_t n = cache_->Read(buffer, count);
  Touch();
  return n;
}

int32_t TStoreStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  EnsureLoaded();
  int32_t n = cache_->Write(buffer, count);
  // Only bytes actually written mark the entry for write-back.
  if (n > 0) modified_ = true;
  Touch();
  return n;
}

int64_t TStoreStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (!cache_) {
    // With no cache the position is 0, so a zero seek is answered without loading: from the end it
    // gives size_, e.g. 5000 for a 5000-byte entry, otherwise 0. Any other seek loads the entry.
    if (offset == 0) return origin == soEnd ? size_ : 0;
    Load();
  }
  return cache_->Seek(offset, origin);
}

void TStoreStream::SetSize(int64_t newSize) {
  // Setting the current size again changes nothing and does not mark the entry modified.
  if (newSize == Size()) return;
  EnsureLoaded();
  cache_->SetSize(newSize);
  modified_ = true;
}

// A loaded cache may have grown or shrunk through writes, so its size wins over the recorded one.
int64_t TStoreStream::Size() { return cache_ ? cache_->Size() : size_; }

// ---------------------------------------------------------------------------------------------
// TSingleStorage

TSingleStorage::TSingleStorage() = default;

TSingleStorage::~TSingleStorage() {
  try {
    FreeStreams(true);
  } catch (...) {
    // A destructor cannot report a failed write-back; the directory on disk still describes the
    // last complete state.
  }
}

// Smallest 1024·4^k covering the directory: 0 or 1000 bytes give 1024, 1500 gives 4096, 5000 gives
// 16384.
int64_t TSingleStorage::ReservationLength(int64_t directoryLength) {
  int64_t r = 1024;
  while (r < directoryLength) r *= 4;
  return r;
}

// An empty name detaches the archive. An existing file is opened for read and write, unless
// createNew_ is set, in which case it is recreated empty.
void TSingleStorage::SetFileName(const std::string& fileName) {
  if (fileName == fileName_) return;
  if (fileName.empty()) {
    SetStream(nullptr);
    return;
  }
  std::unique_ptr<TStream64> file;
  if (createNew_ || !FileExists(fileName)) {
    file = FileSystem().OpenFile(fileName, fmCreate, fmShareDenyWrite, 0644);
  } else {
    try {
      file = FileSystem().OpenFile(fileName, fmOpenReadWrite, fmShareDenyWrite, 0644);
    } catch (const Exception&) {
      // Another program writes it, or it is not writable: read-only, and writes into it fail.
      file = FileSystem().OpenFile(fileName, fmOpenRead, fmShareDenyNone, 0644);
    }
  }
  Attach(std::move(file), fileName);
}

void TSingleStorage::SetStream(std::unique_ptr<TStream64> stream) {
  // Passing in the stream this storage already holds would leave two owners; the extra one is
  // released and nothing else changes.
  if (stream && stream.get() == stream_.get()) {
    (void)stream.release();  // already ours
    return;
  }
  if (!stream && !stream_) return;
  Attach(std::move(stream), "");
}

// Modified caches are written back into the old archive before it is replaced and closed.
void TSingleStorage::Attach(std::unique_ptr<TStream64> stream, const std::string& fileName) {
  FreeStreams(true);
  stream_ = std::move(stream);
  fileName_ = fileName;
  dirPosition_ = 0;
  dirReservation_ = 0;
  ReadHeader();
  ReadDirectory();
}

void TSingleStorage::ReadHeader() {
  major_ = 1;
  minor_ = 0;
  if (!stream_) return;
  // An empty stream becomes a new archive at version 1.0 with only the 6 header bytes, and no
  // directory position yet.
  if (stream_->Size() == 0) {
    WriteHeaderStart();
    return;
  }
  uint8_t header[6] = {};
  stream_->SetPosition(0);
  int32_t got = stream_->Read(header, 6);
  bool magic = got >= 4 && std::memcmp(header, kMagic, 4) == 0;
  // Missing magic, a file shorter than five bytes, or a zero major byte all leave major_ at 0,
  // which rejects the file.
  major_ = magic && got >= 5 ? header[4] : 0;
  minor_ = magic && got >= 6 ? header[5] : 0;
  if (major_ == 0) {
    Change();
    throw Exception("Not a valid storage");
  }
}

void TSingleStorage::ReadDirectory() {
  streams_.clear();
  dirPosition_ = 0;
  dirReservation_ = 0;
  try {
    ParseDirectory();
  } catch (...) {
    streams_.clear();
    dirPosition_ = 0;
    dirReservation_ = 0;
    Change();
    throw;
  }
  Change();
}

void TSingleStorage::ParseDirectory() {
  if (!stream_) return;
  const int64_t fileSize = stream_->Size();
  // A file of the bare 6-byte header has no directory and holds no entries.
  if (fileSize < kHeaderSize) return;
  uint8_t word[8];
  stream_->SetPosition(6);
  stream_->ReadBuffer(word, 8);
  const int64_t position = GetLE<int64_t>(word);
  // The position must leave room for the 4-byte count inside the file.
  if (position < kHeaderSize || position > fileSize - 4) Corrupted();
  stream_->SetPosition(position);
  stream_->ReadBuffer(word, 4);
  const int32_t count = GetLE<int32_t>(word);
  // Every size read below is checked against the bytes the file still holds, so a damaged
  // directory cannot make us allocate more than the file's length.
  int64_t cursor = position + 4;
  // E.g. a 2000-byte file with its directory at 1000 gives cursor 1004, so at most 996 / 20 = 49
  // entries.
  if (count < 0 || count > (fileSize - cursor) / kEntryFixedLength) Corrupted();
  std::vector<TRange> ranges;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t entry[kEntryFixedLength];
    if (kEntryFixedLength > fileSize - cursor) Corrupted();
    stream_->ReadBuffer(entry, kEntryFixedLength);
    cursor += kEntryFixedLength;
    auto stream = std::make_unique<TStoreStream>(this);
    stream->offset_ = GetLE<int64_t>(entry);
    stream->size_ = GetLE<int64_t>(entry + 8);
    const int32_t nameLength = GetLE<int32_t>(entry + 16);
    if (nameLength < 0 || nameLength > fileSize - cursor) Corrupted();
    if (stream->size_ < 0) Corrupted();
    // Only entries with bytes occupy a range; an empty entry's offset is not checked.
    if (stream->size_ > 0) {
      if (stream->offset_ < kHeaderSize || stream->offset_ > fileSize || stream->size_ > fileSize - stream->offset_)
        Corrupted();
      ranges.push_back({stream->offset_, stream->size_, stream.get()});
    }
    stream->name_.resize(static_cast<size_t>(nameLength));
    stream_->ReadBuffer(stream->name_.data(), nameLength);
    cursor += nameLength;
    streams_.push_back(std::move(stream));
  }
  dirPosition_ = position;
  // The reservation is derived from the directory's actual length, in the same way WriteDirectory
  // chooses it.
  dirReservation_ = ReservationLength(cursor - position);
  ranges.push_back({dirPosition_, dirReservation_, nullptr});
  std::sort(ranges.begin(), ranges.end(), [](const TRange& a, const TRange& b) { return a.Offset < b.Offset; });
  for (size_t i = 1; i < ranges.size(); ++i) {
    // Touching ranges are accepted (an offset equal to the previous end); any overlap, including
    // with the directory's reservation, rejects the file.
    if (ranges[i].Offset < ranges[i - 1].End()) Corrupted();
  }
}

TStoreStream* TSingleStorage::Streams(int index) const {
  if (index < 0 || index >= StreamCount()) return nullptr;
  return streams_[static_cast<size_t>(index)].get();
}

// Exact, case-sensitive match; the first entry with the name wins.
TStoreStream* TSingleStorage::FindStream(const std::string& name) const {
  for (const auto& s : streams_) {
    if (s->name_ == name) return s.get();
  }
  return nullptr;
}

int TSingleStorage::IndexOf(const TStoreStream* stream) const {
  for (size_t i = 0; i < streams_.size(); ++i) {
    if (streams_[i].get() == stream) return static_cast<int>(i);
  }
  return -1;
}

// omAsk and omAskEvent return false on refusal, and omAskEvent refuses when no handler is set;
// omRefuse, and any other value, throws.
bool TSingleStorage::MayOverwrite(const std::string& name) {
  switch (overwriteMode_) {
    case omReplace: return true;
    case omAsk:
      return Dialogs().MessageDlg("Warning: stream \"" + name + "\" is about to be overwritten.\rProceed?",
                                  mtWarning, MsgButtons({mbYes, mbNo})) == mrYes;
    case omAskEvent: {
      bool allow = false;
      if (OnOverwrite) OnOverwrite(this, name, allow);
      return allow;
    }
    case omRefuse: break;
  }
  throw Exception("Cannot overwrite stream \"" + name + "\"");
}

template <class Source>
int TSingleStorage::AddFrom(Source& source, const std::string& name) {
  // The entry is not in streams_ yet, so SetName's directory rewrite does not include it.
  auto stream = std::make_unique<TStoreStream>(this);
  stream->SetName(name);
  if (name.empty()) throw Exception("Stream Add Error: stream must have a name");
  const TStoreStream* existing = FindStream(name);
  // A refused overwrite returns -1 and leaves the existing entry untouched.
  if (existing && !MayOverwrite(name)) return -1;
  if (!existing) {
    // A new name is registered first, without bytes, so that the directory takes its room in the
    // file before the bytes do (a directory outgrowing its reservation moves ahead of them).
    TStoreStream* added = stream.get();
    streams_.push_back(std::move(stream));
    DirectoryChanged();
    TrimCaches();
    try {
      // The archive's copy progress is routed to OnProgress under opAdd for the duration of the
      // copy.
      OperationScope scope(*this, stream_.get(), opAdd, name);
      added->LoadFromStream(source);
    } catch (...) {
      // A new stream whose bytes could not be stored is no stream at all.
      const int index = IndexOf(added);
      if (index >= 0) {
        streams_.erase(streams_.begin() + index);
        try {
          DirectoryChanged();
        } catch (const Exception&) {
          // The first failure is the one to report.
        }
      }
      throw;
    }
    // A new entry was appended, and TrimCaches does not reorder the list, so this finds it at the
    // end.
    return IndexOf(added);
  }
  {
    OperationScope scope(*this, stream_.get(), opAdd, name);
    // The replacement's bytes go to a new range while the existing entry still occupies its old
    // one.
    stream->Store(source);
  }
  // The new bytes are complete: only now does the directory switch from the old stream to the new.
  streams_.erase(streams_.begin() + IndexOf(existing));
  streams_.push_back(std::move(stream));
  DirectoryChanged();
  TrimCaches();
  return StreamCount() - 1;
}

int TSingleStorage::AddStream(TStream& source, const std::string& name) { return AddFrom(source, name); }

int TSingleStorage::AddStream(TStream64& source, const std::string& name) { return AddFrom(source, name); }

void TSingleStorage::ReadStream(const std::string& name, TStream& target) {
  TStoreStream* stream = FindStream(name);
  if (!stream) return;
  int64_t position = target.Position();
  stream->SaveToStream(target);
  // The target is put back where the copy began, so a caller reads the delivered bytes next.
  target.SetPosition(position);
}

void TSingleStorage::DeleteStream(const std::string& name) {
  int index = IndexOf(FindStream(name));
  if (index < 0) return;
  // The bytes stay in the file as free space until Allocate reuses them or Pack removes them.
  streams_.erase(streams_.begin() + index);
  DirectoryChanged();
}

void TSingleStorage::RenameStream(const std::string& oldName, const std::string& newName) {
  // An unknown old name does nothing; a rename rewrites the directory through SetName.
  if (TStoreStream* stream = FindStream(oldName)) stream->SetName(newName);
}

void TSingleStorage::FreeStreams(bool writeBack) {
  if (writeBack) {
    for (auto& s : streams_) {
      if (s->cache_ && s->modified_) s->Flush();
    }
  }
  streams_.clear();
}

void TSingleStorage::Clear() { FreeStreams(true); }

void TSingleStorage::Flush() {
  bool any = false;
  // While updating_ is set, each entry's Flush skips its own directory rewrite; the directory is
  // written once at the end, and only if something was flushed.
  updating_ = true;
  try {
    for (auto& s : streams_) {
      if (s->cache_ && s->modified_) {
        s->Flush();
        any = true;
      }
    }
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
  if (any) DirectoryChanged();
}

int64_t TSingleStorage::FileSize() const { return stream_ ? stream_->Size() : 0; }

int64_t TSingleStorage::DataSize() const {
  int64_t total = 0;
  // Uses Size(), so a modified cache counts with its current length.
  for (const auto& s : streams_) total += s->Size();
  return total;
}

int64_t TSingleStorage::WastedSpace() const {
  int64_t fileSize = FileSize();
  // E.g. a 10000-byte file with a 14-byte header, a 1024-byte reservation and entries of 3000 and
  // 2000 bytes wastes 3962. Entries count by size_, so unflushed changes do not count.
  int64_t wasted = fileSize - dirReservation_ - (fileSize >= kHeaderSize ? kHeaderSize : 0);
  for (const auto& s : streams_) wasted -= s->size_;
  return wasted;
}

std::vector<TSingleStorage::TRange> TSingleStorage::OccupiedRanges() const {
  std::vector<TRange> ranges;
  for (const auto& s : streams_) {
    if (s->size_ > 0) ranges.push_back({s->offset_, s->size_, s.get()});
  }
  // The directory counts only once it has a reservation.
  if (dirReservation_ > 0) ranges.push_back({dirPosition_, dirReservation_, nullptr});
  std::sort(ranges.begin(), ranges.end(), [](const TRange& a, const TRange& b) { return a.Offset < b.Offset; });
  return ranges;
}

// First-fit: the first gap between consecutive ranges that holds n bytes, else the end of the last
// range, else right after the header. With kHeaderSize 14, ranges [14,1038) and [1038,1538) and
// [3000,3500): n = 1000 gives 1538, n = 2000 gives 3500. Space before the first range is not
// searched.
int64_t TSingleStorage::Allocate(int64_t n) {
  if (n <= 0 || !stream_) return 0;
  std::vector<TRange> ranges = OccupiedRanges();
  int64_t result = -1;
  for (size_t i = 0; i + 1 < ranges.size(); ++i) {
    int64_t gap = ranges[i + 1].Offset - ranges[i].End();
    if (gap < 0) Corrupted();
    if (gap >= n) {
      result = ranges[i].End();
      break;
    }
  }
  if (result < 0) result = ranges.empty() ? kHeaderSize : ranges.back().End();
  // Makes sure the magic and version exist before the first bytes land behind them.
  if (FileSize() < kHeaderSize) WriteHeaderStart();
  stream_->SetPosition(result);
  return result;
}

void TSingleStorage::WriteHeaderStart() {
  const uint8_t header[6] = {kMagic[0], kMagic[1], kMagic[2], kMagic[3], major_, minor_};
  WriteAt(0, header, 6);
}

void TSingleStorage::WriteAt(int64_t position, const void* bytes, int64_t count) {
  stream_->SetPosition(position);
  const auto* p = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    // WriteBuffer takes an int32_t count, so large writes go in blocks of at most kCopyBlock
    // bytes.
    int32_t n = static_cast<int32_t>(std::min<int64_t>(count, TStream64::kCopyBlock));
    stream_->WriteBuffer(p, n);
    p += n;
    count -= n;
  }
}

// Same layout ParseDirectory reads: the count, then offset, size, name length and name for each
// entry in list order.
std::vector<uint8_t> TSingleStorage::SerializeDirectory() const {
  std::vector<uint8_t> out;
  PutLE<int32_t>(out, static_cast<int32_t>(streams_.size()));
  for (const auto& s : streams_) {
    PutLE<int64_t>(out, s->offset_);
    PutLE<int64_t>(out, s->size_);
    PutLE<int32_t>(out, static_cast<int32_t>(s->name_.size()));
    out.insert(out.end(), s->name_.begin(), s->name_.end());
  }
  return out;
}

void TSingleStorage::WriteDirectory() {
  if (!stream_) return;
  const std::vector<uint8_t> directory = SerializeDirectory();
  const auto length = static_cast<int64_t>(directory.size());
  const int64_t reservation = ReservationLength(length);
  // A directory that still fits stays in place, and its reservation may shrink, e.g. 4096 back to
  // 1024 once it needs no more than 1024 bytes.
  if (reservation <= dirReservation_) {
    WriteAt(dirPosition_, directory.data(), length);
    dirReservation_ = reservation;
    return;
  }
  // Move to a new reservation; the old one counts as free for the placement. The header is
  // rewritten last, so until then it still names the old, complete directory.
  const int64_t oldPosition = dirPosition_;
  const int64_t oldReservation = dirReservation_;
  dirPosition_ = 0;
  // Clearing these lets Allocate treat the old reservation as free space.
  dirReservation_ = 0;
  try {
    const int64_t position = Allocate(reservation);
    WriteAt(position, directory.data(), length);
    const int64_t end = position + reservation;
    const int64_t fileSize = FileSize();
    // The file is extended with zeros to the reservation's end, so the whole reserved block exists
    // in the file.
    if (fileSize < end) {
      const std::vector<uint8_t> zeros(static_cast<size_t>(end - fileSize), 0);
      WriteAt(fileSize, zeros.data(), end - fileSize);
    }
    std::vector<uint8_t> header;
    PutLE<int64_t>(header, position);
    WriteAt(6, header.data(), 8);
    dirPosition_ = position;
    dirReservation_ = reservation;
  } catch (...) {
    dirPosition_ = oldPosition;
    dirReservation_ = oldReservation;
    throw;
  }
}

void TSingleStorage::DirectoryChanged() {
  // Suppressed while Flush or AssignFrom batch changes; they rewrite the directory themselves.
  if (updating_) return;
  WriteDirectory();
  Change();
}

void TSingleStorage::Change() {
  if (OnChange) OnChange(this);
}

void TSingleStorage::ReportProgress(int64_t total, int64_t done) {
  if (!OnProgress) return;
  float percent = 0;
  if (operation_ == opPack) {
    // Pack reports progress across the whole file: e.g. packTotal_ 10000, packBase_ 4000 and done
    // 500 give 45%.
    if (packTotal_ > 0) percent = static_cast<float>(done + packBase_) / static_cast<float>(packTotal_) * 100.0f;
  } else if (total > 0) {
    percent = static_cast<float>(done) / static_cast<float>(total) * 100.0f;
  }
  OnProgress(this, operation_, percent, operationName_);
}

// Flushes the least recently touched non-empty caches while their total exceeds cacheLimit_. E.g.
// limit 1 MB, caches of 800 KB (stamp 5) and 600 KB (stamp 9): the first is flushed and the loop
// stops at 600 KB.
void TSingleStorage::TrimCaches() {
  int64_t total = 0;
  for (const auto& s : streams_) {
    if (s->cache_) total += s->cache_->Size();
  }
  while (total > cacheLimit_) {
    TStoreStream* oldest = nullptr;
    int loaded = 0;
    for (const auto& s : streams_) {
      if (!s->cache_ || s->cache_->Size() == 0) continue;
      ++loaded;
      if (!oldest || s->accessStamp_ < oldest->accessStamp_) oldest = s.get();
    }
    // The most recently used cache always stays, however large.
    if (loaded < 2) break;
    total -= oldest->cache_->Size();
    oldest->Flush();
  }
}

void TSingleStorage::Pack() {
  if (!stream_) return;
  // Entries exist but no directory was ever written; writing one now places it among the ranges
  // below.
  if (dirPosition_ == 0 && !streams_.empty()) WriteDirectory();
  const std::vector<TRange> ranges = OccupiedRanges();
  OperationScope scope(*this, stream_.get(), opPack, "");
  // Header, data and the directory's reservation: the packed file's expected length, the base of
  // the percentages.
  packTotal_ = DataSize() + ReservationLength(static_cast<int64_t>(SerializeDirectory().size())) + kHeaderSize;
  packBase_ = 0;
  abort_ = false;
  int64_t destination = kHeaderSize;
  for (const TRange& range : ranges) {
    if (abort_) {
      // Every finished move already rewrote the directory: the file is consistent as it stands.
      Change();
      return;
    }
    packBase_ = destination;
    // Ranges are taken in offset order, and each one that is not yet at its destination is moved
    // down to it.
    if (range.Offset > destination) {
      if (range.Stream) {
        operationName_ = range.Stream->name_;
        stream_->MoveBlock(range.Length, destination, range.Offset);
        range.Stream->offset_ = destination;
        const std::vector<uint8_t> directory = SerializeDirectory();
        // After each move the directory is rewritten in place, so the file on disk stays
        // consistent between moves.
        WriteAt(dirPosition_, directory.data(), static_cast<int64_t>(directory.size()));
      } else {
        operationName_ = "Index";
        const std::vector<uint8_t> directory = SerializeDirectory();
        // The directory is written at its new place before the header is pointed at it.
        WriteAt(destination, directory.data(), static_cast<int64_t>(directory.size()));
        std::vector<uint8_t> header;
        PutLE<int64_t>(header, destination);
        WriteAt(6, header.data(), 8);
        dirPosition_ = destination;
      }
    }
    destination += range.Length;
  }
  // An archive that never had a directory keeps its bare header rather than growing to 14 bytes
  // with a directory position of 0.
  stream_->SetSize(dirPosition_ == 0 ? std::min(destination, FileSize()) : destination);
  Change();
}

void TSingleStorage::AssignFrom(TSingleStorage* other) {
  if (other == this) return;
  // The old content is replaced as a whole: modified caches are not written back first.
  FreeStreams(false);
  if (stream_) {
    stream_->SetPosition(0);
    stream_->SetSize(0);
  }
  dirPosition_ = 0;
  dirReservation_ = 0;
  if (other) {
    updating_ = true;
    try {
      for (const auto& source : other->streams_) {
        auto copy = std::make_unique<TStoreStream>(this);
        copy->name_ = source->name_;
        const int64_t n = source->Size();
        // The copy enters streams_ only after its size is set, so the next Allocate places the
        // following entry behind it.
        copy->offset_ = Allocate(n);
        // SaveToStream writes at the archive position Allocate just set, and delivers a modified
        // source cache rather than its stored bytes.
        if (n > 0 && stream_) source->SaveToStream(*stream_);
        copy->size_ = n;
        streams_.push_back(std::move(copy));
      }
    } catch (...) {
      updating_ = false;
      throw;
    }
    updating_ = false;
  }
  // One directory write for all copies, placed by WriteDirectory after the data.
  DirectoryChanged();
}

}  // namespace kivrano
