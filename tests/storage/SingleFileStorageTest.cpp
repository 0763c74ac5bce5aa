/*
 * Tests for the single-file archive storage, comparing its on-disk layout byte for byte against a
 * hand-built image and exercising stream replacement, packing, caching, overwrite policies and
 * rejection of damaged input. A 6-byte header (magic plus major and minor version) is followed by
 * an 8-byte directory position, so the directory starts at 14 in a 1024-byte reservation and the
 * first stream's bytes land at 1038. Each test builds a TSingleStorage on a temporary file or a
 * memory stream, adds streams through the fixture's Add, and checks positions, sizes and a
 * reopened copy. The fixture swaps in headless dialogs for the duration of each test so that
 * overwrite prompts are recorded rather than shown.
 */
#include "storage/StorageTestSupport.h"
#include "storage/SingleFileStorage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Dialogs.h"

namespace kivrano {
namespace {

using namespace kivrano::testing;

// Appends the low n bytes of v, least significant first, so PutLE(out, 14, 8) adds 14 followed by
// seven zero bytes.
void PutLE(Bytes& out, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites n bytes in place starting at offset at, with the same little-endian order as PutLE;
// used to patch single directory fields in an expected or damaged image.
void SetLE(Bytes& out, size_t at, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The archive a fresh file becomes after receiving one stream: header, the directory at 14 in a
// 1024-byte reservation, the stream's bytes at 1038.
Bytes SingleStreamArchive(const std::string& name, const Bytes& content) {
  Bytes out = {'S', 'T', 'O', 'R', 1, 0};
  // Directory position field: 6 header bytes plus these 8 bytes put the directory right after them
  // at 14.
  PutLE(out, 14, 8);
  // Directory entry count, followed by one entry: offset (8 bytes), size (8), name length (4),
  // name.
  PutLE(out, 1, 4);
  PutLE(out, 1038, 8);
  PutLE(out, content.size(), 8);
  PutLE(out, name.size(), 4);
  out.insert(out.end(), name.begin(), name.end());
  // Zero-fills the rest of the reservation up to 14 + 1024 = 1038, where the stream's bytes begin.
  out.resize(1038, 0);
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

// Reads the stream's whole content through SaveToStream, which the tests expect to leave the
// stream's own position where it was.
Bytes ReadAll(TStoreStream& s) {
  TMemoryStream m;
  s.SaveToStream(m);
  return m.Bytes();
}

Bytes ReadNamed(TSingleStorage& storage, const std::string& name) {
  TMemoryStream m;
  storage.ReadStream(name, m);
  return m.Bytes();
}

// Only called on storages that were given a TMemoryStream64, so the cast yields that stream and
// its raw buffer.
Bytes StreamBytes(TStream64* s) {
  auto* memory = dynamic_cast<TMemoryStream64*>(s);
  return Bytes(memory->Memory(), memory->Memory() + memory->Size());
}

std::unique_ptr<TMemoryStream64> MemoryOf(const Bytes& bytes) {
  auto m = std::make_unique<TMemoryStream64>();
  // Skips the write for empty input, which yields a zero-length stream.
  if (!bytes.empty()) m->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  return m;
}

// An ordinary stream that delivers its first `good` bytes and then fails, as a disk or network
// source might in the middle of a copy.
class FailingSource : public TMemoryStream {
 public:
  // Exactly `good` bytes can be read; any read starting at or past that point returns 0, which the
  // storage reports as "Stream read error".
  FailingSource(std::vector<uint8_t> bytes, int64_t good) : TMemoryStream(std::move(bytes)), good_(good) {}
  int32_t Read(void* buffer, int32_t count) override {
    int64_t position = Position();
    if (position >= good_) return 0;
    // Clips the request so a read that straddles the limit returns only the bytes before it, e.g.
    // position 69990 and count 100 yields 10.
    return TMemoryStream::Read(buffer, static_cast<int32_t>(std::min<int64_t>(count, good_ - position)));
  }

 private:
  int64_t good_;
};

class StorageTest : public TempDirTest {
 protected:
  // Installs the headless dialogs after the base setup and keeps the previous ones so TearDown can
  // put them back in reverse order.
  void SetUp() override {
    TempDirTest::SetUp();
    previousDialogs_ = SetDialogs(&dialogs_);
  }
  void TearDown() override {
    SetDialogs(previousDialogs_);
    TempDirTest::TearDown();
  }
  Bytes FileBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Returns what AddStream returns: the stream's index in the directory, or -1 when an overwrite
  // is declined.
  int Add(TSingleStorage& storage, const std::string& name, const Bytes& content) {
    TMemoryStream source(content);
    return storage.AddStream(source, name);
  }

  THeadlessDialogs dialogs_;
  IDialogs* previousDialogs_ = nullptr;
};

TEST_F(StorageTest, FirstStreamInNewFileIsLaidOutExactly) {
  const std::string path = Path("a.hsf");
  const Bytes index = Pattern(300, 1);
  {
    TSingleStorage storage;
    storage.SetFileName(path);
    // A first stream gets index 0; the file is 1038 + 300 = 1338 bytes and no range is unused.
    EXPECT_EQ(Add(storage, "Index.xml", index), 0);
    EXPECT_EQ(storage.FileSize(), 1338);
    EXPECT_EQ(storage.DirectoryPosition(), 14);
    EXPECT_EQ(storage.DirectoryReservation(), 1024);
    EXPECT_EQ(storage.WastedSpace(), 0);
  }
  EXPECT_EQ(FileBytes(path), SingleStreamArchive("Index.xml", index));

  TSingleStorage reopened;
  reopened.SetFileName(path);
  ASSERT_EQ(reopened.StreamCount(), 1);
  EXPECT_EQ(reopened.Streams(0)->Offset(), 1038);
  EXPECT_EQ(ReadNamed(reopened, "Index.xml"), index);
  // Names are matched case-sensitively, and out-of-range indices on either side yield null rather
  // than failing.
  EXPECT_EQ(reopened.FindStream("index.xml"), nullptr);
  EXPECT_EQ(reopened.Streams(1), nullptr);
  EXPECT_EQ(reopened.Streams(-1), nullptr);
}

// A replacement writes its bytes beside the old ones, switches the directory over and leaves the
// old range as a gap that the next placement reuses and Pack removes.
TEST_F(StorageTest, ReplacementKeepsOldBytesUntilSwitchThenPackCloses) {
  const std::string path = Path("a.hsf");
  const Bytes first = Pattern(300, 1), second = Pattern(200, 2), third = Pattern(250, 3);
  TSingleStorage storage;
  storage.SetFileName(path);
  storage.SetOverwriteMode(omReplace);
  Add(storage, "Index.xml", first);
  EXPECT_EQ(Add(storage, "Index.xml", second), 0);
  EXPECT_EQ(storage.StreamCount(), 1);
  // The old 300 bytes at 1038..1338 are still in use while the new ones are written, so the 200
  // new bytes go at 1338 and the file grows to 1538.
  EXPECT_EQ(storage.Streams(0)->Offset(), 1338);
  EXPECT_EQ(storage.FileSize(), 1538);
  EXPECT_EQ(storage.WastedSpace(), 300);
  Bytes expected = SingleStreamArchive("Index.xml", first);
  // Patches the expected image's directory entry: offset field at 18, size field at 26; the old
  // bytes remain on disk at 1038.
  SetLE(expected, 18, 1338, 8);
  SetLE(expected, 26, 200, 8);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(FileBytes(path), expected);

  Add(storage, "Index.xml", third);  // first fit: the freed range at 1038 holds 250 bytes
  EXPECT_EQ(storage.Streams(0)->Offset(), 1038);
  EXPECT_EQ(storage.FileSize(), 1538);
  EXPECT_EQ(ReadNamed(storage, "Index.xml"), third);

  Add(storage, "Index.xml", second);  // the old range stays occupied: placed after it
  // The 250 bytes of the current stream occupy 1038..1288, and the freed 1338..1538 joins
  // 1288..1338 into a 250-byte gap, so 200 bytes fit at 1288.
  EXPECT_EQ(storage.Streams(0)->Offset(), 1288);
  storage.Pack();
  // Packing moves the stream down to 1038 and truncates to 1038 + 200 = 1238, reproducing the
  // fresh single-stream layout.
  EXPECT_EQ(storage.FileSize(), 1238);
  EXPECT_EQ(storage.WastedSpace(), 0);
  EXPECT_EQ(FileBytes(path), SingleStreamArchive("Index.xml", second));
}

TEST_F(StorageTest, PackWithNothingToMoveTruncatesOnly) {
  TSingleStorage storage;
  storage.SetStream(std::make_unique<TMemoryStream64>());
  Add(storage, "a", Pattern(300, 1));
  // The archive ends at 1038 + 300 = 1338; the 62 extra bytes are not part of any stream.
  storage.Stream()->SetSize(1400);  // trailing garbage
  storage.Pack();
  EXPECT_EQ(StreamBytes(storage.Stream()), SingleStreamArchive("a", Pattern(300, 1)));
}

TEST_F(StorageTest, FailedCopyLeavesReplacedStreamReadable) {
  const std::string path = Path("a.hsf");
  const Bytes old = Pattern(5000, 1);
  TSingleStorage storage;
  storage.SetFileName(path);
  storage.SetOverwriteMode(omReplace);
  Add(storage, "Page0001.xml", old);
  Add(storage, "Other", Pattern(10, 4));
  const Bytes before = FileBytes(path);

  FailingSource failing(Pattern(100000, 2), 70000);
  // The 70000 bytes that did arrive are written past the old end of file before the read fails, so
  // the existing data stays untouched.
  EXPECT_EQ(FailureMessage([&] { storage.AddStream(failing, "Page0001.xml"); }), "Stream read error");
  // On disk only bytes past the old end were written: the old file is a prefix of the new one.
  const Bytes after = FileBytes(path);
  ASSERT_GE(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  // A new stream whose copy fails is no stream at all.
  FailingSource failingNew(Pattern(100, 3), 10);
  // Fails after 10 of 100 bytes; the name must not be left in the directory.
  EXPECT_EQ(FailureMessage([&] { storage.AddStream(failingNew, "New"); }), "Stream read error");

  ASSERT_EQ(storage.StreamCount(), 2);
  EXPECT_EQ(ReadNamed(storage, "Page0001.xml"), old);
  EXPECT_FALSE(storage.StreamExists("New"));

  TSingleStorage reopened;
  // Closing the first storage's file lets the second opener get write access rather than opening
  // it read-only.
  storage.SetFileName("");  // release the lock
  reopened.SetFileName(path);
  EXPECT_EQ(ReadNamed(reopened, "Page0001.xml"), old);
  EXPECT_EQ(reopened.StreamCount(), 2);
}

TEST_F(StorageTest, ReadStreamWritesAtTargetPositionAndRewindsThere) {
  TSingleStorage storage;
  storage.SetStream(std::make_unique<TMemoryStream64>());
  Add(storage, "x", {'a', 'b', 'c'});
  Add(storage, "empty", {});
  TMemoryStream target(Bytes{'1', '2'});
  // Positioned at the end, so the stream's bytes are appended after the existing two.
  target.SetPosition(2);
  storage.ReadStream("x", target);
  // Position is moved back to where the write began, not left after the copied bytes.
  EXPECT_EQ(target.Position(), 2);
  EXPECT_EQ(target.Bytes(), (Bytes{'1', '2', 'a', 'b', 'c'}));
  // Neither an absent name nor an empty stream changes the target's contents or position.
  storage.ReadStream("absent", target);
  storage.ReadStream("empty", target);
  EXPECT_EQ(target.Bytes().size(), 5u);
  EXPECT_EQ(target.Position(), 2);
  // An empty stream occupies no bytes and is recorded with offset 0.
  EXPECT_EQ(storage.FindStream("empty")->Offset(), 0);
}

TEST_F(StorageTest, OverwriteModes) {
  struct Case {
    TOverwriteMode mode;
    // For omAsk this is the dialog result (mrYes/mrNo); for omAskEvent 1 means allow; omReplace
    // and omRefuse ignore it.
    int answer;       // dialog answer or event allow (1/0)
    bool replaced;
    const char* error;
  };
  const Case cases[] = {
      {omReplace, 0, true, nullptr},  {omAsk, mrYes, true, nullptr},       {omAsk, mrNo, false, nullptr},
      {omAskEvent, 1, true, nullptr}, {omAskEvent, 0, false, nullptr},
      {omRefuse, 0, false, "Cannot overwrite stream \"s\""},
  };
  for (const Case& c : cases) {
    // Encodes mode and answer into one number so a failure names its case.
    SCOPED_TRACE(static_cast<int>(c.mode) * 100 + c.answer);
    dialogs_.Reset();
    TSingleStorage storage;
    storage.SetStream(std::make_unique<TMemoryStream64>());
    Add(storage, "keep", {1});
    Add(storage, "s", {1, 2, 3});
    storage.SetOverwriteMode(c.mode);
    std::string asked;
    // The handler sees allow preset to false and only matters in omAskEvent mode; it records the
    // name it was asked about.
    storage.OnOverwrite = [&](TSingleStorage*, const std::string& name, bool& allow) {
      EXPECT_FALSE(allow);
      asked = name;
      allow = c.answer == 1;
    };
    dialogs_.Answer(c.answer);
    if (c.error) {
      EXPECT_EQ(FailureMessage([&] { Add(storage, "s", {9}); }), c.error);
    } else {
      // A successful replacement of "s" returns its existing index 1; a refusal returns -1 without
      // changing anything.
      EXPECT_EQ(Add(storage, "s", {9}), c.replaced ? 1 : -1);
    }
    EXPECT_EQ(ReadNamed(storage, "s"), (c.replaced ? Bytes{9} : Bytes{1, 2, 3}));
    EXPECT_EQ(storage.StreamCount(), 2);
    // Replacing keeps the stream at its original index instead of appending it.
    EXPECT_EQ(storage.Streams(1)->Name(), "s");
    if (c.mode == omAsk) {
      ASSERT_EQ(dialogs_.Shown().size(), 1u);
      // The prompt text joins its two lines with a carriage return and offers exactly Yes and No.
      EXPECT_EQ(dialogs_.Shown()[0].Text, "Warning: stream \"s\" is about to be overwritten.\rProceed?");
      EXPECT_EQ(dialogs_.Shown()[0].Type, mtWarning);
      EXPECT_EQ(dialogs_.Shown()[0].Buttons, MsgButtons({mbYes, mbNo}));
    } else {
      EXPECT_TRUE(dialogs_.Shown().empty());
    }
    EXPECT_EQ(asked, c.mode == omAskEvent ? "s" : "");
  }
}

TEST_F(StorageTest, AddWithoutNameFails) {
  TSingleStorage storage;
  storage.SetStream(std::make_unique<TMemoryStream64>());
  // An empty name is rejected before any entry is created.
  EXPECT_EQ(FailureMessage([&] { Add(storage, "", {1}); }), "Stream Add Error: stream must have a name");
  EXPECT_EQ(storage.StreamCount(), 0);
}

TEST_F(StorageTest, DirectoryOutgrowingItsReservationMoves) {
  const std::string path = Path("a.hsf");
  {
    TSingleStorage storage;
    storage.SetFileName(path);
    for (int i = 0; i < 40; ++i) Add(storage, "Stream with a rather long name " + std::to_string(1000 + i), {uint8_t(i)});
    // Forty entries with 35-character names need far more than 1024 bytes, so the directory is
    // relocated past the first stream's data into a 4096-byte reservation.
    EXPECT_EQ(storage.DirectoryReservation(), 4096);
    EXPECT_GT(storage.DirectoryPosition(), 1038);
    // The relocated reservation is counted in the file size even where the directory does not fill
    // it.
    EXPECT_GE(storage.FileSize(), storage.DirectoryPosition() + 4096);
  }
  TSingleStorage reopened;
  reopened.SetFileName(path);
  ASSERT_EQ(reopened.StreamCount(), 40);
  EXPECT_EQ(reopened.DirectoryReservation(), 4096);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(ReadNamed(reopened, "Stream with a rather long name " + std::to_string(1000 + i)), Bytes{uint8_t(i)});
  }
}

// A new stream is registered before its bytes are placed: the 32nd ten-byte stream makes the
// directory 1028 bytes, so the directory moves to the end of the streams (1348) in a 4096-byte
// reservation, and the new bytes follow it at 5444.
TEST_F(StorageTest, ANewStreamTakesItsDirectoryEntryBeforeItsBytes) {
  TSingleStorage storage;
  storage.SetStream(std::make_unique<TMemoryStream64>());
  storage.SetOverwriteMode(omReplace);
  auto name = [](int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Page%.4d.xml", n);
    return std::string(buffer);
  };
  // Each entry is 8 + 8 + 4 + 12 = 32 bytes, so 31 entries make 4 + 992 = 996 directory bytes,
  // within the 1024 reservation; data ends at 1038 + 31 × 10 = 1348.
  for (int n = 1; n <= 31; ++n) Add(storage, name(n), Pattern(10, n));
  EXPECT_EQ(storage.FileSize(), 1348);
  EXPECT_EQ(storage.DirectoryPosition(), 14);
  // The 32nd entry makes 4 + 32 × 32 = 1028 bytes, over 1024, so the directory moves to 1348 with
  // reservation 4096, ending at 5444.
  Add(storage, name(32), Pattern(10, 32));
  EXPECT_EQ(storage.DirectoryPosition(), 1348);
  EXPECT_EQ(storage.DirectoryReservation(), 4096);
  EXPECT_EQ(storage.FindStream(name(32))->Offset(), 5444);
  EXPECT_EQ(storage.FileSize(), 5454);
  EXPECT_EQ(ReadNamed(storage, name(32)), Pattern(10, 32));
  // A replacement still keeps the old bytes until the new ones are in: they go after the others.
  Add(storage, name(1), Pattern(10, 99));
  // The old ten bytes of name(1) remain in use during the write, so the replacement lands at the
  // end of file, 5454.
  EXPECT_EQ(storage.FindStream(name(1))->Offset(), 5454);
  EXPECT_EQ(ReadNamed(storage, name(1)), Pattern(10, 99));
}

TEST_F(StorageTest, DeleteRenameAndPackCloseEveryGap) {
  const std::string path = Path("a.hsf");
  TSingleStorage storage;
  storage.SetFileName(path);
  const Bytes a = Pattern(100000, 1), b = Pattern(100000, 2), c = Pattern(700000, 3), d = Pattern(100, 4);
  Add(storage, "a", a);
  Add(storage, "b", b);
  Add(storage, "c", c);
  Add(storage, "d", d);
  int changes = 0;
  // Installed after the adds so only the delete and rename calls below are counted.
  storage.OnChange = [&](TSingleStorage*) { ++changes; };
  storage.DeleteStream("a");
  storage.DeleteStream("absent");
  // Deleting an absent name fires no change notification.
  EXPECT_EQ(changes, 1);
  storage.RenameStream("d", "dd");
  storage.RenameStream("absent", "x");
  // Only the 100000 bytes freed by deleting "a" count as waste; renaming moves no data.
  EXPECT_EQ(storage.WastedSpace(), 100000);

  std::vector<float> percents;
  std::vector<std::string> names;
  storage.OnProgress = [&](TSingleStorage*, TStorageOperation op, float percent, const std::string& name) {
    EXPECT_EQ(op, opPack);
    percents.push_back(percent);
    names.push_back(name);
  };
  storage.Pack();
  EXPECT_EQ(storage.WastedSpace(), 0);
  // After packing, b, c and dd sit back to back from 1038 and the directory stays at 14.
  EXPECT_EQ(storage.FileSize(), 1038 + 100000 + 700000 + 100);
  EXPECT_EQ(storage.CurrentOperation(), opIdle);
  ASSERT_FALSE(percents.empty());
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  // Progress never goes backwards and ends at exactly 100.
  EXPECT_FLOAT_EQ(percents.back(), 100.0f);
  EXPECT_THAT(names, ::testing::Contains("c"));
  storage.SetFileName("");

  TSingleStorage reopened;
  reopened.SetFileName(path);
  ASSERT_EQ(reopened.StreamCount(), 3);
  EXPECT_EQ(reopened.Streams(0)->Offset(), 1038);
  EXPECT_EQ(ReadNamed(reopened, "b"), b);
  EXPECT_EQ(ReadNamed(reopened, "c"), c);
  EXPECT_EQ(ReadNamed(reopened, "dd"), d);
  // The rename survives reopening: only the new name exists.
  EXPECT_FALSE(reopened.StreamExists("d"));
}

TEST_F(StorageTest, AbortedPackLeavesAConsistentArchive) {
  TSingleStorage storage;
  storage.SetStream(std::make_unique<TMemoryStream64>());
  std::vector<Bytes> contents;
  for (int i = 0; i < 4; ++i) {
    contents.push_back(Pattern(60000, 10 + static_cast<uint32_t>(i)));
    Add(storage, "s" + std::to_string(i), contents.back());
  }
  storage.DeleteStream("s0");
  const int64_t size = storage.FileSize();
  storage.OnProgress = [](TSingleStorage* sender, TStorageOperation, float, const std::string&) {
    // Requests an abort on the very first progress report, so at most the move already in progress
    // completes.
    sender->AbortPack();
  };
  storage.Pack();
  EXPECT_EQ(storage.FileSize(), size);  // not truncated
  // s1 was moved down into the gap left by s0 before the abort took effect.
  EXPECT_EQ(storage.Streams(0)->Offset(), 1038);  // the move in progress was finished
  // s2 and s3 were not moved, so they still sit beyond s1's old range.
  EXPECT_GT(storage.Streams(1)->Offset(), 1038 + 60000);

  TSingleStorage copy;
  // Reparses a byte copy of the archive to confirm the on-disk directory matches the partly packed
  // layout.
  copy.SetStream(MemoryOf(StreamBytes(storage.Stream())));
  ASSERT_EQ(copy.StreamCount(), 3);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(ReadNamed(copy, "s" + std::to_string(i)), contents[static_cast<size_t>(i)]);
}

TEST_F(StorageTest, PackOfArchiveWithoutDirectoryKeepsItReadable) {
  TSingleStorage storage;
  storage.SetStream(std::make_unique<TMemoryStream64>());
  storage.Pack();
  // With no streams, packing leaves only the 6-byte header and no directory.
  EXPECT_EQ(StreamBytes(storage.Stream()), (Bytes{'S', 'T', 'O', 'R', 1, 0}));
  TSingleStorage again;
  again.SetStream(MemoryOf(StreamBytes(storage.Stream())));
  EXPECT_EQ(again.StreamCount(), 0);
}

TEST_F(StorageTest, StreamInterfaceCachesAndWritesBack) {
  const std::string path = Path("a.hsf");
  {
    TSingleStorage storage;
    storage.SetFileName(path);
    Add(storage, "s", {'a', 'b', 'c'});
    TStoreStream* s = storage.FindStream("s");
    // The end position comes from the recorded size, so the cache is not loaded yet.
    EXPECT_EQ(s->Seek(0, soEnd), 3);  // answered without loading
    EXPECT_FALSE(s->CacheLoaded());
    EXPECT_EQ(s->Seek(1, soBeginning), 1);
    EXPECT_TRUE(s->CacheLoaded());
    // Writing at position 1 overwrites "bc" and extends the stream by one byte.
    s->WriteBuffer("XYZ", 3);
    EXPECT_TRUE(s->Modified());
    EXPECT_EQ(s->Size(), 4);
    // The directory still holds the old size until the cache is written back, while DataSize
    // already counts the cached size.
    EXPECT_EQ(s->RecordedSize(), 3);
    EXPECT_EQ(storage.DataSize(), 4);
    EXPECT_EQ(ReadAll(*s), (Bytes{'a', 'X', 'Y', 'Z'}));  // from the modified cache
    EXPECT_EQ(s->Position(), 4);                          // cache position restored
    Add(storage, "t", {'t'});
    // Growing "t" to 2 bytes zero-fills the new byte, as the reopened read shows.
    storage.FindStream("t")->SetSize(2);
    // Freeing the storage writes both caches back.
  }
  TSingleStorage reopened;
  reopened.SetFileName(path);
  EXPECT_EQ(ReadNamed(reopened, "s"), (Bytes{'a', 'X', 'Y', 'Z'}));
  EXPECT_EQ(ReadNamed(reopened, "t"), (Bytes{'t', 0}));
}

TEST_F(StorageTest, FlushWritesBackModifiedCaches) {
  TSingleStorage storage;
  storage.SetStream(std::make_unique<TMemoryStream64>());
  Add(storage, "a", {1});
  Add(storage, "b", {2});
  Add(storage, "c", {3});
  // Writing marks these two caches modified; "c" is only loaded.
  storage.FindStream("a")->WriteBuffer("\x07", 1);
  storage.FindStream("b")->WriteBuffer("\x08", 1);
  storage.FindStream("c")->LoadCache();
  storage.Flush();
  // Flushing writes back modified caches and releases them.
  EXPECT_FALSE(storage.FindStream("a")->CacheLoaded());
  EXPECT_TRUE(storage.FindStream("c")->CacheLoaded());  // unmodified caches stay
  TSingleStorage copy;
  copy.SetStream(MemoryOf(StreamBytes(storage.Stream())));
  EXPECT_EQ(ReadNamed(copy, "a"), Bytes{7});
  EXPECT_EQ(ReadNamed(copy, "b"), Bytes{8});
}

TEST_F(StorageTest, CacheTrimmingWritesBackLeastRecentlyUsed) {
  TSingleStorage storage;
  storage.SetStream(std::make_unique<TMemoryStream64>());
  // Three 60-byte caches need 180 bytes, so loading a third one must evict something under a
  // 150-byte limit.
  storage.SetCacheLimit(150);
  for (const char* name : {"a", "b", "c"}) Add(storage, name, Pattern(60, 1));
  TStoreStream* a = storage.FindStream("a");
  TStoreStream* b = storage.FindStream("b");
  TStoreStream* c = storage.FindStream("c");
  a->LoadCache();
  b->LoadCache();
  b->WriteBuffer("BB", 2);
  uint8_t byte;
  a->ReadBuffer(&byte, 1);  // a is now more recent than b
  // Loading c makes the total 180 > 150; b was used least recently, so its modified cache is
  // written back and released.
  c->LoadCache();
  EXPECT_TRUE(a->CacheLoaded());
  EXPECT_FALSE(b->CacheLoaded());
  EXPECT_TRUE(c->CacheLoaded());
  Bytes expectedB = Pattern(60, 1);
  expectedB[0] = 'B';
  expectedB[1] = 'B';
  EXPECT_EQ(ReadAll(*b), expectedB);  // written back on trimming

  storage.SetCacheLimit(10);
  storage.FindStream("a")->Flush();
  storage.FindStream("c")->Flush();
  // Even over the limit, a cache that is the only one loaded is kept.
  b->LoadCache();  // alone and over the limit: the only cache stays
  EXPECT_TRUE(b->CacheLoaded());
}

TEST_F(StorageTest, DamagedArchivesFailCleanly) {
  TSingleStorage builder;
  builder.SetStream(std::make_unique<TMemoryStream64>());
  Add(builder, "a", Pattern(10, 1));
  Add(builder, "bb", Pattern(20, 2));
  const Bytes good = StreamBytes(builder.Stream());
  // Two streams at 1038: 10 bytes of "a" and 20 of "bb", 1038 + 30 = 1068.
  ASSERT_EQ(good.size(), 1068u);
  // Directory at 14: count at 14; entry "a" at 18 (offset 18, size 26, name length 34, name 38);
  // entry "bb" at 39 (offset 39, size 47, name length 55).
  struct Case {
    const char* what;
    size_t at;
    uint64_t value;
    int width;
    const char* message;
  };
  const Case cases[] = {
      {"magic", 3, 'X', 1, "Not a valid storage"},
      {"major 0", 4, 0, 1, "Not a valid storage"},
      {"directory at the end", 6, 1068, 8, "Corrupted archive"},
      {"directory in the header", 6, 3, 8, "Corrupted archive"},
      {"directory far away", 6, 0x7FFFFFFFFFFFFFF0ull, 8, "Corrupted archive"},
      {"negative directory", 6, ~0ull, 8, "Corrupted archive"},
      {"huge count", 14, 0x7FFFFFFF, 4, "Corrupted archive"},
      {"negative count", 14, 0xFFFFFFFF, 4, "Corrupted archive"},
      {"count too high", 14, 60, 4, "Corrupted archive"},
      {"huge name", 34, 0x7FFFFFFF, 4, "Corrupted archive"},
      {"negative name", 34, 0xFFFFFFFB, 4, "Corrupted archive"},
      {"size past end", 26, 31, 8, "Corrupted archive"},
      {"negative size", 26, ~0ull, 8, "Corrupted archive"},
      {"huge size", 26, 0x7FFFFFFFFFFFFFFFull, 8, "Corrupted archive"},
      {"offset in header", 18, 2, 8, "Corrupted archive"},
      {"overlapping streams", 39, 1040, 8, "Corrupted archive"},
      {"stream in directory", 18, 100, 8, "Corrupted archive"},
  };
  // Every failure must leave the storage with no streams, still attached to the stream it was
  // given, and having announced at least one change.
  for (const Case& c : cases) {
    Bytes bad = good;
    SetLE(bad, c.at, c.value, c.width);
    TSingleStorage storage;
    int changes = 0;
    storage.OnChange = [&](TSingleStorage*) { ++changes; };
    EXPECT_EQ(FailureMessage([&] { storage.SetStream(MemoryOf(bad)); }), c.message) << c.what;
    EXPECT_EQ(storage.StreamCount(), 0) << c.what;
    EXPECT_NE(storage.Stream(), nullptr) << c.what;
    EXPECT_GE(changes, 1) << c.what;
  }
  // Each cut ends the data inside the directory: 15 splits the count, 20 the first offset, 40 the
  // second offset, 60 the name "bb".
  for (size_t cut : {size_t{15}, size_t{20}, size_t{40}, size_t{60}}) {
    TSingleStorage storage;
    EXPECT_EQ(FailureMessage([&] { storage.SetStream(MemoryOf(Bytes(good.begin(), good.begin() + cut))); }),
              "Corrupted archive")
        << cut;
  }
}

TEST_F(StorageTest, ShortFilesStartingWithMagicHoldNoStreams) {
  // Shorter than the 14 bytes that would hold a directory position, so there is no directory; the
  // major version is still read from byte 4.
  for (const Bytes& bytes : {Bytes{'S', 'T', 'O', 'R', 1, 0}, Bytes{'S', 'T', 'O', 'R', 2, 9, 0, 0, 0}}) {
    TSingleStorage storage;
    storage.SetStream(MemoryOf(bytes));
    EXPECT_EQ(storage.StreamCount(), 0);
    EXPECT_EQ(storage.Major(), bytes[4]);
    // With no streams, every byte of the file counts as wasted space.
    EXPECT_EQ(storage.WastedSpace(), static_cast<int64_t>(bytes.size()));
  }
  TSingleStorage empty;
  empty.SetStream(MemoryOf({}));
  // An empty stream receives a fresh 6-byte header.
  EXPECT_EQ(StreamBytes(empty.Stream()), (Bytes{'S', 'T', 'O', 'R', 1, 0}));
}

TEST_F(StorageTest, FileWrittenByAnotherOpenerIsOpenedReadOnly) {
  const std::string path = Path("a.hsf");
  TSingleStorage owner;
  owner.SetFileName(path);
  Add(owner, "s", {1, 2, 3});
  TSingleStorage second;
  second.SetFileName(path);
  EXPECT_EQ(ReadNamed(second, "s"), (Bytes{1, 2, 3}));
  // The second storage can read but not write while the first still holds the file open.
  EXPECT_EQ(FailureMessage([&] { Add(second, "t", {4}); }), "Stream write error");
  EXPECT_EQ(ReadNamed(owner, "s"), (Bytes{1, 2, 3}));
}

TEST_F(StorageTest, CreateNewTruncatesAnExistingArchive) {
  const std::string path = Path("a.hsf");
  {
    TSingleStorage storage;
    storage.SetFileName(path);
    Add(storage, "s", {1});
  }
  TSingleStorage storage;
  storage.SetCreateNew(true);
  storage.SetFileName(path);
  EXPECT_EQ(storage.StreamCount(), 0);
  // Only the 6-byte header remains after truncation.
  EXPECT_EQ(storage.FileSize(), 6);
}

TEST_F(StorageTest, AssignFromCopiesEveryStreamIntoAFreshLayout) {
  TSingleStorage source;
  source.SetStream(std::make_unique<TMemoryStream64>());
  source.SetOverwriteMode(omReplace);
  Add(source, "one", Pattern(3000, 1));
  Add(source, "two", Pattern(10, 2));
  // The 50 new bytes go past "two" at 4048 while the old 3000 at 1038 stay in use, so the source
  // has a gap and "two" at 4038 lies before "one".
  Add(source, "one", Pattern(50, 3));  // leaves a gap in the source
  source.FindStream("two")->WriteBuffer("!", 1);  // a modified cache is copied as it stands

  TSingleStorage target;
  target.SetStream(std::make_unique<TMemoryStream64>());
  Add(target, "old", Pattern(99999, 4));
  // The target's own stream "old" is discarded; only the source's streams appear, packed with no
  // wasted space.
  target.AssignFrom(&source);
  ASSERT_EQ(target.StreamCount(), 2);
  EXPECT_EQ(target.Streams(0)->Name(), "two");
  EXPECT_EQ(target.WastedSpace(), 0);
  Bytes two = Pattern(10, 2);
  two[0] = '!';
  TSingleStorage reread;
  reread.SetStream(MemoryOf(StreamBytes(target.Stream())));
  EXPECT_EQ(ReadNamed(reread, "two"), two);
  EXPECT_EQ(ReadNamed(reread, "one"), Pattern(50, 3));

  // Assigning from null empties the target to a readable archive with its directory back at 14.
  target.AssignFrom(nullptr);
  EXPECT_EQ(target.StreamCount(), 0);
  TSingleStorage empty;
  empty.SetStream(MemoryOf(StreamBytes(target.Stream())));
  EXPECT_EQ(empty.StreamCount(), 0);
  EXPECT_EQ(empty.DirectoryPosition(), 14);
}

// Copies between two streams of one archive: loading either side mid-copy must not move the
// archive's position under the copy.
TEST_F(StorageTest, CopiesBetweenStreamsOfOneArchive) {
  TSingleStorage storage;
  storage.SetStream(std::make_unique<TMemoryStream64>());
  const Bytes a = Pattern(700000, 1), b = Pattern(3000, 2);
  Add(storage, "a", a);
  Add(storage, "b", b);
  // Copies a into b from b's position 0; since a is longer than b, b ends up equal to a.
  storage.FindStream("a")->SaveToStream(*storage.FindStream("b"));
  Bytes ab = a;
  // Appends whatever of b lies beyond a's length; here that is nothing, so ab equals a.
  ab.insert(ab.end(), b.begin() + std::min(b.size(), a.size()), b.end());
  EXPECT_EQ(ReadAll(*storage.FindStream("b")), ab);

  Add(storage, "c", Pattern(10, 3));
  TStoreStream* c = storage.FindStream("c");
  c->Assign(*storage.FindStream("a"));
  // Assign takes the name as well as the contents.
  EXPECT_EQ(c->Name(), "a");
  EXPECT_EQ(ReadAll(*c), a);
  // Assigning a stream to itself leaves its contents unchanged.
  c->Assign(*c);
  EXPECT_EQ(ReadAll(*c), a);
  // Writes the modified caches of b and c into the archive before its bytes are copied and reread.
  storage.Flush();
  TSingleStorage copy;
  copy.SetStream(MemoryOf(StreamBytes(storage.Stream())));
  EXPECT_EQ(ReadAll(*copy.Streams(0)), a);
  EXPECT_EQ(ReadAll(*copy.Streams(1)), ab);
  EXPECT_EQ(ReadAll(*copy.Streams(2)), a);
}

TEST_F(StorageTest, SaveToFileReportsProgressUnderItsPath) {
  TSingleStorage storage;
  storage.SetStream(std::make_unique<TMemoryStream64>());
  const Bytes content = Pattern(1500000, 5);
  std::vector<TStorageOperation> ops;
  storage.OnProgress = [&](TSingleStorage*, TStorageOperation op, float, const std::string&) { ops.push_back(op); };
  Add(storage, "big", content);
  EXPECT_THAT(ops, ::testing::Each(opAdd));
  // Adding 1.5 MB reports progress four times, all tagged as an add.
  EXPECT_EQ(ops.size(), 4u);  // before the first block and after each of three
  ops.clear();
  const std::string out = Path("out.bin");
  std::string reportedName;
  storage.OnProgress = [&](TSingleStorage*, TStorageOperation op, float, const std::string& name) {
    ops.push_back(op);
    reportedName = name;
  };
  storage.FindStream("big")->SaveToFile(out);
  EXPECT_EQ(FileBytes(out), content);
  EXPECT_THAT(ops, ::testing::Each(opSave));
  // Saving to a file reports its progress under the destination path rather than the stream's
  // name.
  EXPECT_EQ(reportedName, out);
}

}  // namespace
}  // namespace kivrano
