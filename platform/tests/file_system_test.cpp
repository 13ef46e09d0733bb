#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "tests/support/file_test_support.h"
#include "tests/support/on_windows.h"
#include "tests/support/scratch_folder.h"

namespace ostrelle::platform {
namespace {

namespace fs = std::filesystem;
using testing_support::Disk;
using testing_support::OnWindows;
using testing_support::PathOf;
using testing_support::ReadFileBytes;
using testing_support::ScratchFolder;
using testing_support::TextOf;
using testing_support::WriteFileBytes;

// "Übersicht" and "Отчёт": names that are not ASCII.
constexpr std::string_view kUebersicht =
    "\xc3\x9c"
    "bersicht.rpt";
// The dot after the last escape is no hexadecimal digit, so this literal can stay in one piece;
// the "b" in the name above would be read as part of its escape.
constexpr std::string_view kOtchyot = "\xd0\x9e\xd1\x82\xd1\x87\xd1\x91\xd1\x82.xml";

std::string AsText(const ByteBuffer& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A view, not a copy: the text has to live until the write that uses it has completed.
std::span<const std::byte> BytesOf(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

// Gives the text of the SystemError that the operation raises. Another type of exception passes
// through and fails the test, and an operation that succeeds gives "(no error)", which matches
// none of the expected texts.
template <typename Operation>
std::string ErrorOf(Operation&& operation) {
  try {
    operation();
  } catch (const SystemError& e) {
    return e.what();
  }
  return "(no error)";
}

std::string ReadError(const std::string& path) {
  // The error is stored in the task's promise and raised again by SyncWait on this thread, so
  // ErrorOf can catch it.
  return ErrorOf([&] { SyncWait(ReadWholeFile(path)); });
}
std::string WriteError(const std::string& path, std::string_view bytes) {
  return ErrorOf([&] { SyncWait(WriteWholeFile(path, BytesOf(bytes))); });
}

// The expected texts are spelled out here in full, with the path exactly as the caller passed it,
// so a change of wording or a normalised path fails the tests.
std::string NotFoundFile(const std::string& path) { return "Could not find file '" + path + "'."; }
std::string NotFoundPath(const std::string& path) {
  return "Could not find a part of the path '" + path + "'.";
}
std::string Denied(const std::string& path) {
  return "Access to the path '" + path + "' is denied.";
}
std::string InUse(const std::string& path) {
  return "The process cannot access the file '" + path +
         "' because it is being used by another process.";
}

void MakeReadOnly(const fs::path& file) {
  // Takes away the write permission of owner, group and others alike; IsReadOnly then looks at the
  // owner's bit alone.
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}
bool IsReadOnly(const fs::path& file) {
  return (fs::status(file).permissions() & fs::perms::owner_write) == fs::perms::none;
}

class FileSystemTest : public testing::Test {
 protected:
  // Empty parts are skipped by JoinPath, so the defaults add nothing. Pass relative names only: a
  // part that starts with a separator or a drive letter would replace the scratch folder instead
  // of going below it.
  std::string At(std::string_view a, std::string_view b = {}, std::string_view c = {}) const {
    return JoinPath(scratch_.Text(), a, b, c);
  }
  // Tests rely on missing parent folders being made here, as for "sub\inner.rpt" in the listing
  // test.
  void Put(const std::string& path, std::string_view bytes) const {
    WriteFileBytes(Disk(path), bytes);
  }
  std::string Content(const std::string& path) const { return ReadFileBytes(Disk(path)); }
  // Every name in a folder, to see that nothing was left behind.
  std::vector<std::string> NamesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Disk(folder))) {
      names.push_back(TextOf(entry.path().filename()));
    }
    // The iterator's order is unspecified; sorted names can be compared with a literal list or
    // with another folder's names.
    std::sort(names.begin(), names.end());
    return names;
  }

  // GoogleTest builds a new fixture for each test, so each has its own ScratchFolder object. The
  // tests that compare all names in it need it to start out empty.
  ScratchFolder scratch_;
};

TEST_F(FileSystemTest, ExistenceTellsFilesFromFoldersAndNeverFails) {
  fs::create_directories(Disk(At("folder", "inner")));
  Put(At("folder", "file.txt"), "x");
  const std::string folder = At("folder");
  const std::string file = At("folder", "file.txt");
  struct Case {
    std::string Path;
    bool Directory;
    bool File;
  };
  const std::vector<Case> cases = {
      {folder, true, false},
      {folder + "\\", true, false},
      {folder + "/", true, false},
      {scratch_.Text() + "/folder\\inner", true, false},
      {file, false, true},
      {file + "\\", false, false},
      {file + "/", false, false},
      {JoinPath(file, "below"), false, false},
      {At("missing"), false, false},
      {At("missing", "deeper", "file.txt"), false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryExists(c.Path), c.Directory) << c.Path;
    EXPECT_EQ(FileExists(c.Path), c.File) << c.Path;
  }
}

TEST_F(FileSystemTest, ListFilesGivesEveryFileDirectlyInsideInTheSystemsOrder) {
  const std::string folder = At("reports");
  Put(JoinPath(folder, "a.rpt"), "a");
  Put(JoinPath(folder, kUebersicht), "b");
  Put(JoinPath(folder, "empty.rpt"), "");
  Put(JoinPath(folder, ".hidden.rpt"), "h");
  testing_support::MarkHiddenAndSystem(Disk(JoinPath(folder, ".hidden.rpt")));
  Put(JoinPath(folder, "readonly.rpt"), "r");
  MakeReadOnly(Disk(JoinPath(folder, "readonly.rpt")));
  Put(JoinPath(folder, "sub", "inner.rpt"), "i");
  fs::create_directories(Disk(JoinPath(folder, "empty sub")));

  // The names are left unsorted on purpose: ListFiles has to give the same order as the system's
  // own enumeration, which the standard iterator shows.
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(Disk(folder))) {
    if (!entry.is_directory()) names.push_back(TextOf(entry.path().filename()));
  }
  // The hidden, the read-only, the empty and the two other files count; "sub", the file inside it
  // and "empty sub" do not.
  ASSERT_EQ(names.size(), 5u);
  // The element is the folder as passed in, one backslash and the name.
  for (const std::string& passed : {folder, folder + "\\", folder + "/"}) {
    // A backslash is added only where the passed folder does not end in a separator, and one that
    // is there stays as it is: "reports/" gives "reports/a.rpt".
    const std::string prefix = passed == folder ? folder + "\\" : passed;
    std::vector<std::string> expected;
    for (const std::string& name : names) expected.push_back(prefix + name);
    EXPECT_EQ(ListFiles(passed), expected) << passed;
  }
}

TEST_F(FileSystemTest, ListFilesOfAFolderWithoutFilesIsEmpty) {
  fs::create_directories(Disk(At("only folders", "sub")));
  Put(At("only folders", "sub", "inside.rpt"), "x");
  EXPECT_TRUE(ListFiles(At("only folders")).empty());
  // The empty last part adds nothing to the path, so this lists "sub" itself, with its one file.
  EXPECT_TRUE(ListFiles(At("only folders", "sub", "")).size() == 1);
}

TEST_F(FileSystemTest, ListFilesFailsOnAMissingFolderOrAFile) {
  Put(At("file.txt"), "x");
  // A file given as the folder gets the same text as a folder that is missing.
  for (const std::string& folder :
       {At("missing"), At("missing", "deeper"), At("file.txt"), std::string()}) {
    EXPECT_EQ(ErrorOf([&] { ListFiles(folder); }), NotFoundPath(folder));
  }
}

TEST_F(FileSystemTest, EnsureDirectoryCreatesTheMissingChain) {
  // The parts mix both separators, end in one, or hold names that are not ASCII. The second path
  // also has to give the folders "four" and "five", not one folder called "four/five", which is
  // checked after the loop.
  for (const std::string& path :
       {At("one", "two", "three"), At("one", "four/five", "six\\"), At(kUebersicht, kOtchyot)}) {
    EnsureDirectory(path);
    EXPECT_TRUE(DirectoryExists(path)) << path;
    // An existing folder is no failure.
    EnsureDirectory(path);
  }
  EXPECT_TRUE(DirectoryExists(At("one", "four", "five")));
  EnsureDirectory(scratch_.Text());
}

TEST_F(FileSystemTest, EnsureDirectoryFailsWhereAFileHoldsAName) {
  Put(At("blocker"), "keep");
  // The file stands in the way as the last folder of the path, as the parent of the last, and
  // further up.
  for (const std::string& path : {At("blocker"), At("blocker", "sub"), At("blocker", "a", "b")}) {
    EXPECT_THROW(EnsureDirectory(path), SystemError) << path;
  }
  EXPECT_EQ(Content(At("blocker")), "keep");
}

TEST_F(FileSystemTest, EnsureDirectoryFailsOnAMissingDrive) {
  if (!OnWindows()) GTEST_SKIP() << "there are no drive letters here";
  std::string drive;
  // Takes the first letter from Q to Y that has no drive. The root "Q:\" is asked for, because
  // "Q:" alone means the current folder of that drive. If all nine are in use, the assertion below
  // stops the test.
  for (char letter = 'Q'; letter <= 'Y' && drive.empty(); ++letter) {
    if (!DirectoryExists(std::string(1, letter) + ":\\")) drive = std::string(1, letter) + ":";
  }
  ASSERT_FALSE(drive.empty());
  const std::string path = drive + "\\KEVO\\Vellanto5";
  EXPECT_EQ(ErrorOf([&] { EnsureDirectory(path); }), NotFoundPath(path));
}

TEST_F(FileSystemTest, ReadWholeFileGivesEveryByte) {
  const std::string binary("\0\x01\xff\r\n\x1a text \xc3\xa9", 15);
  const struct {
    std::string Path;
    std::string Content;
  } cases[] = {
      {At("binary.bin"), binary},
      {At("empty.xml"), ""},
      {At(kOtchyot), "<?xml?>\r\n"},
      {At(kUebersicht, kOtchyot), "deeper"},
  };
  for (const auto& c : cases) {
    Put(c.Path, c.Content);
    EXPECT_EQ(AsText(SyncWait(ReadWholeFile(c.Path))), c.Content) << c.Path;
  }
  // Both separators, and a relative path, name the same file.
  testing_support::ScopedCurrentFolder here(scratch_.Path());
  EXPECT_EQ(AsText(SyncWait(ReadWholeFile(std::string(kUebersicht) + "/" + std::string(kOtchyot)))),
            "deeper");
}

// More than one read of the largest size the system is asked for at once.
TEST_F(FileSystemTest, ReadWholeFileReadsALargeFileInFull) {
  // 64 MiB and 5 bytes, 67108869 in all: the short tail shows that the last part is neither lost
  // nor padded.
  const std::size_t size = (std::size_t{64} << 20) + 5;
  std::string content(size, '\0');
  for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 7919) >> 9);
  const std::string path = At("large.bin");
  Put(path, content);
  const ByteBuffer bytes = SyncWait(ReadWholeFile(path));
  // The size has to be asserted first: the comparison below runs over the whole length of content
  // and would read past the end of a shorter buffer.
  ASSERT_EQ(bytes.size(), size);
  EXPECT_TRUE(
      std::equal(content.begin(), content.end(), reinterpret_cast<const char*>(bytes.data())));
}

// The bytes of a read are the file as it was read, whatever becomes of its name afterwards,
// also for a file large enough to be read as a view of the system's cache.
TEST_F(FileSystemTest, ReadWholeFileKeepsTheBytesWhenTheFileIsReplacedOrRemoved) {
  const std::size_t size = (std::size_t{3} << 20) + 1;
  const std::string content(size, 'v');
  const std::string path = At("Templates.xml");
  Put(path, content);
  const ByteBuffer bytes = SyncWait(ReadWholeFile(path));
  Put(At("newer.xml"), std::string(size, 'n'));
  // This form of rename throws when the system refuses, so a buffer that kept others from
  // replacing the file would fail the test here, before the bytes are compared.
  fs::rename(Disk(At("newer.xml")), Disk(path));
  EXPECT_EQ(AsText(bytes), content);
  fs::remove(Disk(path));
  EXPECT_EQ(AsText(bytes), content);
}

TEST_F(FileSystemTest, ReadWholeFileFailsWithTheUsersTexts) {
  Put(At("file.txt"), "x");
  fs::create_directories(Disk(At("folder")));
  // Only the last name missing is a missing file; a missing folder, or a file used as a folder, is
  // a missing part of the path. A folder opened as a file is reported as denied access.
  EXPECT_EQ(ReadError(At("missing.xml")), NotFoundFile(At("missing.xml")));
  EXPECT_EQ(ReadError(At("missing", "Templates.xml")),
            NotFoundPath(At("missing", "Templates.xml")));
  EXPECT_EQ(ReadError(At("file.txt", "x.xml")), NotFoundPath(At("file.txt", "x.xml")));
  EXPECT_EQ(ReadError(At("folder")), Denied(At("folder")));
}

TEST_F(FileSystemTest, ReadWholeFileFailsOnAFileHeldByAnother) {
  if (!testing_support::ExclusiveHold::Supported()) GTEST_SKIP() << "no exclusive opens here";
  const std::string path = At("held.xml");
  Put(path, "x");
  testing_support::ExclusiveHold hold(Disk(path));
  EXPECT_EQ(ReadError(path), InUse(path));
}

TEST_F(FileSystemTest, ReadWholeFileRefusesAFileTooLargeToHold) {
  const std::string path = At("huge.bin");
  Put(path, "");
  // Sparse: it takes no room on the disk.
  fs::resize_file(Disk(path), kMaxWholeFileSize + 1);
  // The file is one byte over the limit. The numbers are written out, so changing
  // kMaxWholeFileSize fails this test until the text is changed with it.
  EXPECT_EQ(ReadError(path), "The file '" + path +
                                 "' is too large to be read whole: it holds 2147483592 bytes, and "
                                 "at most 2147483591 can be read.");
}

// Copies one file after another, each read whole and then written whole, the way a
// migration does: every step goes on wherever the one before it completed.
Task<void> CopyOneByOne(std::vector<std::string> sources, std::string target_folder) {
  // The parameters are taken by value, so the list lives in the coroutine's frame and the
  // reference stays valid while the loop is suspended.
  for (const std::string& source : sources) {
    // The buffer lives in the frame as well and so outlasts the write below, which only views it.
    const ByteBuffer bytes = co_await ReadWholeFile(source);
    co_await WriteWholeFile(JoinPath(target_folder, FileNameOf(source)), bytes);
  }
}

TEST_F(FileSystemTest, AChainOfReadsAndWritesRunsToItsEnd) {
  std::vector<std::string> sources;
  // Sizes run from 0 to 7363 bytes (199 * 37), so the first file is empty, and neighbouring files
  // differ in both length and letter.
  for (int i = 0; i < 200; ++i) {
    sources.push_back(At("from", "report" + std::to_string(i) + ".rpt"));
    Put(sources.back(),
        std::string(static_cast<std::size_t>(i) * 37, static_cast<char>('a' + i % 26)));
  }
  // The target folder has to exist first, since WriteWholeFile fails on a missing one and does not
  // create it.
  fs::create_directories(Disk(At("to")));
  SyncWait(CopyOneByOne(sources, At("to")));
  EXPECT_EQ(NamesIn(At("to")), NamesIn(At("from")));
  for (const std::string& source : sources) {
    ASSERT_EQ(Content(JoinPath(At("to"), FileNameOf(source))), Content(source)) << source;
  }
}

TEST_F(FileSystemTest, WriteWholeFileCreatesOrReplacesTheWholeFile) {
  const std::string path = At(kOtchyot);
  SyncWait(WriteWholeFile(path, BytesOf("first, longer content\r\n")));
  EXPECT_EQ(Content(path), "first, longer content\r\n");
  // Shorter than what it replaces: a write that did not cut the old file off would leave the end
  // of the first text behind.
  SyncWait(WriteWholeFile(path, BytesOf("short")));
  EXPECT_EQ(Content(path), "short");
  SyncWait(WriteWholeFile(path, {}));
  EXPECT_EQ(Content(path), "");
  const std::string binary("\0\xfe\n", 3);
  SyncWait(WriteWholeFile(path, BytesOf(binary)));
  EXPECT_EQ(Content(path), binary);
  // After four writes the target is the only name in the folder, so no helper file has stayed.
  EXPECT_EQ(NamesIn(scratch_.Text()), std::vector<std::string>{std::string(kOtchyot)});
}

TEST_F(FileSystemTest, WriteWholeFileWorksWithARelativePath) {
  testing_support::ScopedCurrentFolder here(scratch_.Path());
  // A bare name has no folder part at all; ParentDirectoryOf gives an empty string for it. The
  // second write, below, has a relative folder in front.
  SyncWait(WriteWholeFile("plain.xml", BytesOf("here")));
  fs::create_directories("sub");
  SyncWait(WriteWholeFile("sub/inner.xml", BytesOf("below")));
  EXPECT_EQ(Content(At("plain.xml")), "here");
  EXPECT_EQ(Content(At("sub", "inner.xml")), "below");
  EXPECT_EQ(NamesIn(scratch_.Text()), (std::vector<std::string>{"plain.xml", "sub"}));
}

TEST_F(FileSystemTest, WriteWholeFileKeepsTheReplacedFilesAttributes) {
  const std::string path = At("attributes.xml");
  Put(path, "old");
  // The attributes are set on the old file only, so finding them after the write shows that they
  // were carried over to the new content.
  testing_support::GiveDistinctAttributes(Disk(path));
  SyncWait(WriteWholeFile(path, BytesOf("new")));
  EXPECT_EQ(Content(path), "new");
  EXPECT_TRUE(testing_support::HasDistinctAttributes(Disk(path)));
}

TEST_F(FileSystemTest, WriteWholeFileFailsWithTheUsersTextsAndLeavesNothing) {
  fs::create_directories(Disk(At("folder")));
  Put(At("file.txt"), "x");
  // A write makes a missing file but not a missing folder, so the text names the path and not the
  // file, unlike a read of a missing file in an existing folder.
  EXPECT_EQ(WriteError(At("missing", "new.xml"), "bytes"), NotFoundPath(At("missing", "new.xml")));
  EXPECT_EQ(WriteError(At("file.txt", "new.xml"), "bytes"),
            NotFoundPath(At("file.txt", "new.xml")));
  EXPECT_EQ(WriteError(At("folder"), "bytes"), Denied(At("folder")));
  EXPECT_EQ(NamesIn(scratch_.Text()), (std::vector<std::string>{"file.txt", "folder"}));
  EXPECT_TRUE(NamesIn(At("folder")).empty());
  EXPECT_EQ(Content(At("file.txt")), "x");
}

TEST_F(FileSystemTest, WriteWholeFileLeavesAReadOnlyTargetAsItWas) {
  const std::string path = At("readonly.xml");
  Put(path, "version 5 content");
  MakeReadOnly(Disk(path));
  // On POSIX, renaming over a file needs permission on the folder, not on the file, so a writer
  // that replaces by rename has to look at the target itself to give this refusal.
  EXPECT_EQ(WriteError(path, "replacement"), Denied(path));
  EXPECT_EQ(Content(path), "version 5 content");
  EXPECT_TRUE(IsReadOnly(Disk(path)));
  EXPECT_EQ(NamesIn(scratch_.Text()), std::vector<std::string>{"readonly.xml"});
}

TEST_F(FileSystemTest, WriteWholeFileLeavesATargetHeldByAnotherAsItWas) {
  if (!testing_support::ExclusiveHold::Supported()) GTEST_SKIP() << "no exclusive opens here";
  const std::string path = At("held.xml");
  Put(path, "version 5 content");
  {
    // The hold ends with this block, before the content is read back, since it would keep the test
    // from reading the file too.
    testing_support::ExclusiveHold hold(Disk(path));
    EXPECT_EQ(WriteError(path, "replacement"), InUse(path));
  }
  EXPECT_EQ(Content(path), "version 5 content");
  EXPECT_EQ(NamesIn(scratch_.Text()), std::vector<std::string>{"held.xml"});
}

// A write that runs out of room half-way leaves the old file whole, and no part of the new.
TEST_F(FileSystemTest, AFailedWriteLeavesTheOldBytesAndNoOtherFile) {
  if (!testing_support::FileSizeLimit::Supported()) GTEST_SKIP() << "no file size limit here";
  const std::string path = At("Templates.xml");
  const std::string old_content(300, 'o');
  Put(path, old_content);
  const std::string new_content(5000, 'n');
  std::string error;
  {
    // The limit leaves room for 1000 of the 5000 new bytes, so the write fails part of the way
    // through. It applies only within this block, and the error is kept outside it for the checks
    // that follow.
    testing_support::FileSizeLimit limit(1000);
    error = WriteError(path, new_content);
  }
  EXPECT_EQ(error, SystemMessage(EFBIG));
  EXPECT_EQ(Content(path), old_content);
  EXPECT_EQ(NamesIn(scratch_.Text()), std::vector<std::string>{"Templates.xml"});
  // And a new file that fails is not left behind either.
  {
    testing_support::FileSizeLimit limit(1000);
    // Here there is no old file to keep, so the right outcome is that the name "new.xml" does not
    // appear at all.
    error = WriteError(At("new.xml"), new_content);
  }
  EXPECT_EQ(error, SystemMessage(EFBIG));
  EXPECT_EQ(NamesIn(scratch_.Text()), std::vector<std::string>{"Templates.xml"});
}

// Every name as it is written: Windows would otherwise drop a trailing full stop or blank
// and take "data." for "data".
TEST_F(FileSystemTest, NamesAreTakenExactlyAsWritten) {
  const std::string folder = At("exact");
  EnsureDirectory(folder);
  const std::vector<std::string> names = {"data", "data.", "data ", "...", "trail."};
  for (const std::string& name : names) {
    SyncWait(WriteWholeFile(JoinPath(folder, name), BytesOf("bytes of [" + name + "]")));
  }
  for (const std::string& name : names) {
    const std::string path = JoinPath(folder, name);
    EXPECT_TRUE(FileExists(path)) << name;
    EXPECT_EQ(AsText(SyncWait(ReadWholeFile(path))), "bytes of [" + name + "]") << name;
  }
  std::vector<std::string> listed;
  for (const std::string& path : ListFiles(folder)) listed.push_back(FileNameOf(path));
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  // The standard library would take these names as Windows rewrites them.
  for (const std::string& name : names) {
    const std::string path = JoinPath(folder, name);
    fs::remove(OnWindows() ? PathOf("\\\\?\\" + path) : Disk(path));
  }
}

// Paths longer than Windows' old limit of 260 characters.
TEST_F(FileSystemTest, LongPathsWorkLikeAnyOther) {
  std::string folder = scratch_.Text();
  while (folder.size() < 300) folder = JoinPath(folder, "a folder name of some length");
  EnsureDirectory(folder);
  EXPECT_TRUE(DirectoryExists(folder));
  const std::string file = JoinPath(folder, "Templates.xml");
  SyncWait(WriteWholeFile(file, BytesOf("long")));
  SyncWait(WriteWholeFile(file, BytesOf("longer")));
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(AsText(SyncWait(ReadWholeFile(file))), "longer");
  EXPECT_EQ(ListFiles(folder), std::vector<std::string>{file});
}

// A relative path is shown in full in a failure text: the current folder in front of it.
TEST_F(FileSystemTest, FailureTextsShowTheFullPath) {
  Put(At("file.txt"), "x");
  testing_support::ScopedCurrentFolder here(scratch_.Path());
  const auto full = [](std::string_view path) { return testing_support::ShownPath(path); };
  EXPECT_EQ(ReadError("missing.xml"), NotFoundFile(full("missing.xml")));
  EXPECT_EQ(ReadError("missing\\Templates.xml"), NotFoundPath(full("missing\\Templates.xml")));
  EXPECT_EQ(WriteError("missing\\new.xml", "x"), NotFoundPath(full("missing\\new.xml")));
  EXPECT_EQ(ErrorOf([] { ListFiles("missing"); }), NotFoundPath(full("missing")));
}

// A target that is a link is written through: the file it names gets the bytes, the link
// stays a link, and no other file appears on either side.
TEST_F(FileSystemTest, WriteWholeFileWritesThroughALink) {
  if (OnWindows()) GTEST_SKIP() << "links are laid out from the Unix side in the end-to-end tests";
  Put(At("elsewhere", "shared.xml"), "old");
  fs::create_directories(Disk(At("v5")));
  fs::create_symlink(Disk(At("elsewhere", "shared.xml")), Disk(At("v5", "Templates.xml")));
  fs::create_symlink(Disk(At("elsewhere", "none.xml")), Disk(At("v5", "Dangling.xml")));
  SyncWait(WriteWholeFile(At("v5", "Templates.xml"), BytesOf("new")));
  EXPECT_TRUE(fs::is_symlink(Disk(At("v5", "Templates.xml"))));
  EXPECT_EQ(Content(At("elsewhere", "shared.xml")), "new");
  // A link to nothing fails as a missing file, and nothing is made.
  EXPECT_EQ(WriteError(At("v5", "Dangling.xml"), "new"), NotFoundFile(At("v5", "Dangling.xml")));
  EXPECT_EQ(NamesIn(At("elsewhere")), std::vector<std::string>{"shared.xml"});
  EXPECT_EQ(NamesIn(At("v5")), (std::vector<std::string>{"Dangling.xml", "Templates.xml"}));
}

}  // namespace
}  // namespace ostrelle::platform
