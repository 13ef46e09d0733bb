#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/path.h"

namespace ostrelle::platform {
namespace {

struct JoinCase {
  std::vector<std::string> Parts;
  std::string Expected;
};

TEST(JoinPath, FollowsTheJoiningRules) {
  const std::vector<JoinCase> cases = {
      {{"C:\\Program Files", "KEVO", "Vellanto5"}, "C:\\Program Files\\KEVO\\Vellanto5"},
      {{"base", "VOXA", "Data", "Templates.xml"}, "base\\VOXA\\Data\\Templates.xml"},
      // A failed known-folder lookup leaves a relative location.
      {{"", "Merrigal Software", "Vellanto Suite"}, "Merrigal Software\\Vellanto Suite"},
      {{"a", "", "b", ""}, "a\\b"},
      {{"", ""}, ""},
      {{"", "", "", "only"}, "only"},
      // No second separator after a part that already ends in one, of either kind.
      {{"C:\\", "Program Files"}, "C:\\Program Files"},
      {{"a/", "b\\", "c"}, "a/b\\c"},
      {{"a\\\\", "b"}, "a\\\\b"},
      // A separator at the start of a later part is not merged away.
      {{"a", "b/c"}, "a\\b/c"},
      // Rooted parts drop what came before them.
      {{"a", "\\b", "c"}, "\\b\\c"},
      {{"a", "b", "/c"}, "/c"},
      {{"a", "D:\\x", "y"}, "D:\\x\\y"},
      {{"C:\\base", "d:rel"}, "d:rel"},
      {{"C:", "x"}, "C:\\x"},
      {{"a", "\\\\server\\share", "f"}, "\\\\server\\share\\f"},
      // Only a letter before the colon makes a drive.
      {{"a", "1:b"}, "a\\1:b"},
      {{"a", ":b"}, "a\\:b"},
  };
  for (const JoinCase& c : cases) {
    const std::vector<std::string>& p = c.Parts;
    std::string joined;
    switch (p.size()) {
      case 2:
        joined = JoinPath(p[0], p[1]);
        break;
      case 3:
        joined = JoinPath(p[0], p[1], p[2]);
        break;
      default:
        joined = JoinPath(p[0], p[1], p[2], p[3]);
        break;
    }
    EXPECT_EQ(joined, c.Expected) << testing::PrintToString(p);
  }
}

struct NameCase {
  std::string Path;
  std::string Name;
  std::string Stem;
};

TEST(FileNameOf, TakesTheLastComponentAndTheStemDropsTheLastExtension) {
  const std::vector<NameCase> cases = {
      {"C:\\a\\Weights.2023.rpt", "Weights.2023.rpt", "Weights.2023"},
      {"folder/.rpt", ".rpt", ""},
      {"C:\\a\\README", "README", "README"},
      {"plain.txt", "plain.txt", "plain"},
      {"noextension", "noextension", "noextension"},
      {"mixed\\sep/last.x", "last.x", "last"},
      {"a.b\\c", "c", "c"},
      {"trailing.", "trailing.", "trailing"},
      {"C:\\a\\", "", ""},
      {"", "", ""},
      {"C:name.txt", "C:name.txt", "C:name"},
      {"\xc3\x9c"
       "bersicht.r\xc3\xa9p",
       "\xc3\x9c"
       "bersicht.r\xc3\xa9p",
       "\xc3\x9c"
       "bersicht"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(FileNameOf(c.Path), c.Name) << c.Path;
    EXPECT_EQ(FileStemOf(c.Path), c.Stem) << c.Path;
  }
}

struct ParentCase {
  std::string Path;
  std::optional<std::string> Parent;
};

TEST(ParentDirectoryOf, DropsTheLastComponentAndHasNoneForRoots) {
  const std::vector<ParentCase> cases = {
      {"C:\\Program Files\\KEVO\\Vellanto5\\VOXA\\Data\\Templates.xml",
       "C:\\Program Files\\KEVO\\Vellanto5\\VOXA\\Data"},
      {"KEVO\\Vellanto5", "KEVO"},
      {"a/b/c", "a/b"},
      {"a\\\\b", "a"},
      {"a\\b\\", "a\\b"},
      {"C:\\a", "C:\\"},
      {"C:a", "C:"},
      {"\\a", "\\"},
      {"/a", "/"},
      {"\\\\server\\share\\a", "\\\\server\\share\\"},
      // A single relative name has the current folder, written as nothing, as parent.
      {"file.txt", ""},
      {"", std::nullopt},
      {"C:", std::nullopt},
      {"C:\\", std::nullopt},
      {"c:/", std::nullopt},
      {"\\", std::nullopt},
      {"/", std::nullopt},
      {"\\\\server\\share", std::nullopt},
      {"\\\\server\\share\\", std::nullopt},
  };
  for (const ParentCase& c : cases) {
    EXPECT_EQ(ParentDirectoryOf(c.Path), c.Parent) << c.Path;
  }
}

TEST(IsPlainFileName, TakesOnlyWhatCanNameAFileInsideAFolder) {
  const struct {
    std::string Name;
    bool Plain;
  } cases[] = {
      {"Stock List.rpt", true},
      {"\xc3\x9c"
       "bersicht.rpt",
       true},
      // Kept exactly, so these are names of their own.
      {"data.", true},
      {"data ", true},
      {"...", true},
      {".rpt", true},
      {"", false},
      {".", false},
      {"..", false},
      // A drive and a colon, or a part of a file after a colon, would lead elsewhere.
      {"C:victim.txt", false},
      {"report.rpt:stream", false},
      {"a\\b", false},
      {"a/b", false},
      {"what?", false},
      {"star*", false},
      {"\"quoted\"", false},
      {"<angle>", false},
      {"pipe|", false},
      {std::string("tab\there"), false},
      {std::string("nul\0here", 8), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.Name), c.Plain) << c.Name;
}

}  // namespace
}  // namespace ostrelle::platform
