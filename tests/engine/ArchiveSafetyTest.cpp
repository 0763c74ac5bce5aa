// Interrupted saves (a write, a sync or the rename failing) and failed openings: the file on disk and
// the open document stay usable, nothing saved before is lost.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ArchiveTestSupport.h"
#include "TestFileSystem.h"
#include "base/Exception.h"
#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"
#include "shapes/dtpFigures.h"
#include "storage/HugeStreams.h"
#include "storage/SingleFileStorage.h"
#include "storage/XmlDocuments.h"

namespace kivrano {
namespace {

using namespace kivrano::test;

using Names = std::vector<std::string>;

// Every change of a drawing file, made on the document opened from "drill.hsf" (pages "S1", "S2",
// "S3"); Target is where it writes, Pages what that file holds once it succeeded.
struct FileChange {
  const char* Name;
  std::function<void(TdtpDocument&, const std::string& file, const std::string& other)> Run;
  bool ToOther;
  Names Pages;
  float GridSize;  // the stored document setting afterwards
};

const Names kOld = {"S1", "S2", "S3"};

void EditSecondPage(TdtpDocument& doc) {
  doc.SetCurrentPageIndex(1);
  doc.Shapes(0)->SetName("edited");
}

const std::vector<FileChange> kChanges = {
    {"save after a change",
     [](TdtpDocument& doc, const std::string& file, const std::string&) {
       EditSecondPage(doc);
       doc.SaveToFile(file);
     },
     false, {"S1", "edited", "S3"}, 5},
    {"save into the open archive",
     [](TdtpDocument& doc, const std::string&, const std::string&) {
       EditSecondPage(doc);
       doc.SaveToArchive();
     },
     false, {"S1", "edited", "S3"}, 5},
    {"save under a new name",
     [](TdtpDocument& doc, const std::string&, const std::string& other) {
       EditSecondPage(doc);
       doc.SaveToFile(other);
     },
     true, {"S1", "edited", "S3"}, 5},
    {"save that drops a large page and packs",
     [](TdtpDocument& doc, const std::string& file, const std::string&) {
       doc.DeletePage(2);
       doc.SaveToFile(file);
       EXPECT_EQ(doc.Archive()->WastedSpace(), 0);
     },
     false, {"S1", "S2"}, 5},
    {"index",
     [](TdtpDocument& doc, const std::string&, const std::string&) {
       doc.SetDefaultGridSize(7);
       doc.SaveIndex();
     },
     false, kOld, 7},
    {"direct deletion",
     [](TdtpDocument& doc, const std::string&, const std::string&) {
       doc.SetArchiveDirect(true);
       doc.DeletePage(0);
     },
     false, {"S2", "S3"}, 5},
    {"direct insertion",
     [](TdtpDocument& doc, const std::string&, const std::string&) {
       doc.SetArchiveDirect(true);
       doc.InsertPage(1, nullptr);
     },
     false, {"S1", "<empty>", "S2", "S3"}, 5},
};

class ArchiveSafetyTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    file_ = Path("drill.hsf");
    other_ = Path("other.hsf");
    TdtpDocument doc;
    Build(doc, 3);
    // A third page large enough that dropping it leaves over a quarter of the file wasted.
    doc.SetCurrentPageIndex(2);
    for (int i = 0; i < 150; ++i) {
      auto shape = std::make_unique<TdtpRectangleShape>();
      shape->SetBounds(1, 1, 2, 2);
      doc.AddShape(std::move(shape));
    }
    doc.SaveToFile(file_);
    before_ = FileBytes(file_);
  }

  void Restore() {
    fs::remove(other_);
    WriteFile(file_, before_);
  }

  // The stored pages (first shape names) and grid size of a file, read by a document of its own.
  static std::pair<Names, float> Stored(const std::string& path) {
    TdtpDocument doc;
    doc.LoadFromFile(path);
    return {ShapeNames(doc), doc.DefaultGridSize()};
  }

  std::string file_, other_;
  std::vector<uint8_t> before_;
};

// A write fails at every position in turn until the change completes. Each failure (and each kill
// at that moment) leaves the file as it was and nothing else in the folder; the document goes on
// working with the old file and completes the change when asked again.
TEST_F(ArchiveSafetyTest, AFailedWriteAtAnyPointLeavesTheFileAsItWas) {
  for (const FileChange& change : kChanges) {
    const std::string& target = change.ToOther ? other_ : file_;
    int failAt = 1;
    for (;; ++failAt) {
      SCOPED_TRACE(std::string(change.Name) + ", write " + std::to_string(failAt));
      Restore();
      TdtpDocument doc;
      doc.LoadFromFile(file_);
      bool failed = false;
      {
        TTestFileSystem faults;
        faults.FailWriteAt = failAt;
        faults.OnFault = [&] { EXPECT_EQ(FileBytes(file_), before_) << "a kill here would lose the old file"; };
        try {
          change.Run(doc, file_, other_);
        } catch (const Exception& e) {
          failed = true;
          EXPECT_EQ(std::string(e.what()), "Cannot save file \"" + target + "\": No space left on device");
        }
        if (!failed) break;
      }
      EXPECT_EQ(FileBytes(file_), before_);
      EXPECT_FALSE(fs::exists(other_));
      EXPECT_EQ(FolderEntries(), Names{"drill.hsf"}) << "no temporary file is left";
      EXPECT_EQ(doc.Archive()->FileName(), file_);
      // The same document completes the change on the next try, reading its unread pages from the
      // old file.
      change.Run(doc, file_, other_);
      EXPECT_EQ(Stored(target), std::make_pair(change.Pages, change.GridSize));
    }
    EXPECT_GT(failAt, 5) << change.Name << ": the change must write something";
    SCOPED_TRACE(change.Name);
    EXPECT_EQ(Stored(target), std::make_pair(change.Pages, change.GridSize));
    if (change.ToOther) {
      EXPECT_EQ(FileBytes(file_), before_);
    }
  }
}

// Every failure of the system while saving names the drawing and the system's reason. Those up to
// the rename (writing, closing and syncing the new file, the rename itself) leave the old file; a
// failed folder sync comes after it: the new file is in place, but the save reports the failure and
// the document keeps its modified state, so that it is saved again.
TEST_F(ArchiveSafetyTest, EachFailureOfTheSystemIsNamedAndLosesNothing) {
  struct Case {
    const char* Name;
    std::function<void(TTestFileSystem&)> Arrange;
    std::string Message;
    bool Switched;
  };
  const std::string named = "Cannot save file \"" + file_ + "\": ";
  const std::vector<Case> cases = {
      {"a full disk", [](TTestFileSystem& f) { f.FailWriteAt = 3; }, named + "No space left on device", false},
      {"a failing disk",
       [](TTestFileSystem& f) {
         f.FailWriteAt = 3;
         f.WriteError = EIO;
       },
       named + "Input/output error", false},
      {"close", [](TTestFileSystem& f) { f.FailClose = true; }, named + "Input/output error", false},
      {"file sync", [](TTestFileSystem& f) { f.FailSyncFile = true; }, named + "Input/output error", false},
      {"rename",
       [](TTestFileSystem& f) {
         f.FailRename = true;
         f.Error = EXDEV;
       },
       named + "Invalid cross-device link", false},
      {"folder sync", [](TTestFileSystem& f) { f.FailSyncFolder = true; },
       "Cannot write folder " + folder_.string() + ": Input/output error", true},
  };
  const Names edited = {"S1", "edited", "S3"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Restore();
    TdtpDocument doc;
    doc.LoadFromFile(file_);
    EditSecondPage(doc);
    {
      TTestFileSystem faults;
      c.Arrange(faults);
      try {
        doc.SaveToFile(file_);
        ADD_FAILURE() << "saved";
      } catch (const Exception& e) {
        EXPECT_EQ(e.what(), c.Message);
      }
    }
    EXPECT_EQ(FolderEntries(), Names{"drill.hsf"});
    EXPECT_EQ(Stored(file_).first, c.Switched ? edited : kOld);
    if (!c.Switched) {
      EXPECT_EQ(FileBytes(file_), before_);
    }
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(ShapeNames(doc), edited) << "unread pages are still at hand";
    doc.SaveToFile(file_);
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(Stored(file_).first, edited);
  }
}

// The new file is made with the drawing's permissions, not readable by others in the meantime.
TEST_F(ArchiveSafetyTest, TheNewFileHasTheDrawingsPermissionsFromTheStart) {
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
  TdtpDocument doc;
  doc.LoadFromFile(file_);
  EditSecondPage(doc);
  {
    TTestFileSystem probe;
    doc.SaveToFile(file_);
    EXPECT_EQ(probe.CreatedPermissions, std::vector<unsigned>{0600});
  }
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A save removes what killed saves of the same drawing left behind: the temporary files no process
// writes and whose process is gone, or which nobody touched for over a day. Files of a running
// process, files held open, and files of other drawings stay.
TEST_F(ArchiveSafetyTest, StaleTemporaryFilesOfTheDrawingGoOnTheNextSave) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string running = std::to_string(getppid());
  const auto temporary = [&](const std::string& drawing, const std::string& owner, int n) {
    return drawing + "." + owner + "-" + std::to_string(n) + ".saving";
  };
  const std::vector<std::pair<std::string, bool>> files = {
      {temporary("drill.hsf", std::to_string(gone), 1), false},
      {temporary("drill.hsf", std::to_string(getpid()), 999), false},
      {temporary("drill.hsf", running, 1), true},
      {temporary("drill.hsf", running, 2), false},  // untouched for two days
      {temporary("drill.hsf", std::to_string(gone), 2), true},  // held open for writing
      {temporary("other.hsf", std::to_string(gone), 1), true},
      {"drill.hsf.x-1.saving", true},
  };
  for (const auto& [name, kept] : files) WriteFile(Path(name), {1, 2, 3});
  fs::last_write_time(Path(files[3].first), fs::file_time_type::clock::now() - std::chrono::hours(48));
  TFileStream64 held(Path(files[4].first), fmOpenReadWrite, fmShareDenyWrite);

  TdtpDocument doc;
  doc.LoadFromFile(file_);
  EditSecondPage(doc);
  doc.SaveToFile(file_);
  std::set<std::string> expected = {"drill.hsf"};
  for (const auto& [name, kept] : files) {
    if (kept) expected.insert(name);
  }
  const Names entries = FolderEntries();
  EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), expected);
}

// Saving under another name need not read the pages never shown: they are carried over as stored
// and read later from the new file, wherever the old one went.
TEST_F(ArchiveSafetyTest, UnreadPagesAreReadFromTheFileTheyWereSavedTo) {
  TdtpDocument doc;
  doc.LoadFromFile(file_);
  doc.SaveToFile(other_);
  EXPECT_FALSE(doc.Pages(1)->Loaded());
  EXPECT_FALSE(doc.Pages(2)->Loaded());
  fs::remove(file_);
  EXPECT_EQ(ShapeNames(doc), kOld);
  EXPECT_EQ(Stored(other_).first, kOld);
  EXPECT_EQ(StreamNames(other_), (std::set<std::string>{"Index.xml", "Page0001.xml", "Page0002.xml", "Page0003.xml",
                                                        "Thumb0001.bmp", "Thumb0002.bmp", "Thumb0003.bmp"}));
}

// A target whose folder does not exist is named in the failure, not the temporary file.
TEST_F(ArchiveSafetyTest, ATargetThatCannotBeCreatedIsNamedInTheFailure) {
  TdtpDocument doc;
  doc.LoadFromFile(file_);
  const std::string target = Path("missing/drill.hsf");
  try {
    doc.SaveToFile(target);
    ADD_FAILURE() << "saved";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + target);
  }
  EXPECT_EQ(doc.Archive()->FileName(), file_);
  EXPECT_EQ(FolderEntries(), Names{"drill.hsf"});
}

// Opening reads the index, the thumbnails and page 1's stream, and no other page stream; a page
// shown later is read then, once.
TEST_F(ArchiveSafetyTest, OpeningReadsOnlyTheFirstPageStream) {
  struct Range {
    std::string Name;
    int64_t Begin, End;
  };
  std::vector<Range> ranges;
  {
    TSingleStorage archive;
    archive.SetFileName(file_);
    for (int i = 0; i < archive.StreamCount(); ++i) {
      const TStoreStream* s = archive.Streams(i);
      ranges.push_back({s->Name(), s->Offset(), s->Offset() + s->RecordedSize()});
    }
  }
  TTestFileSystem probe;
  const auto streamsRead = [&] {
    std::set<std::string> names;
    for (const auto& read : probe.Reads) {
      for (const Range& r : ranges) {
        if (read.Path == file_ && read.Position < r.End && read.Position + read.Count > r.Begin) names.insert(r.Name);
      }
    }
    probe.Reads.clear();
    return names;
  };
  TdtpDocument doc;
  doc.LoadFromFile(file_);
  EXPECT_EQ(streamsRead(), (std::set<std::string>{"Index.xml", "Page0001.xml", "Thumb0001.bmp", "Thumb0002.bmp",
                                                  "Thumb0003.bmp"}));
  doc.SetCurrentPageIndex(2);
  doc.SetCurrentPageIndex(0);
  doc.SetCurrentPageIndex(2);
  EXPECT_EQ(streamsRead(), std::set<std::string>{"Page0003.xml"});
  EXPECT_EQ(probe.Writes, 0);
}

}  // namespace
}  // namespace kivrano
