/*
 * Checks ParseCommandLine against a table: each row holds an argument list and the outcome it must
 * give, and one parameterized test compares the fields. Fields a row leaves out keep their
 * defaults, so a row also asserts that nothing else was recorded, ignored or failed. The rows fix
 * where a parse stops: at the help, at a failing switch, or at the separator, after which the rest
 * is kept unread. A last test checks the recorded spellings, which the table only counts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/command_line_parser.h"

namespace ostrelle::cli {
namespace {

using Strings = std::vector<std::string>;

// One row of the table. Designated initializers must follow the order of these fields, so a new
// field needs a place that suits the existing rows.
struct ParserCase {
  const char* Name;
  Strings Arguments;
  bool Help = false;
  // How many times each skip switch was recorded: voxa, custom reporter, user reports.
  int Voxa = 0;
  int CustomReporter = 0;
  int UserReports = 0;
  // Arguments passed over, in their order on the command line. The first separator is not among
  // them, but a second one is.
  Strings Remaining = {};
  std::optional<std::string> Failure = std::nullopt;  // the message
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a test fails,
// instead of the raw bytes of the struct.
void PrintTo(const ParserCase& c, std::ostream* out) { *out << c.Name; }

class ParserTest : public testing::TestWithParam<ParserCase> {};

TEST_P(ParserTest, ReadsTheArguments) {
  const ParserCase& c = GetParam();
  const ParsedCommandLine parsed = ParseCommandLine(c.Arguments);
  EXPECT_EQ(parsed.HelpRequested, c.Help);
  // Occurrences are counted, not merged: the same switch given twice must give 2.
  EXPECT_EQ(parsed.SkipVoxa.Occurrences.size(), static_cast<std::size_t>(c.Voxa));
  EXPECT_EQ(parsed.SkipCustomReporter.Occurrences.size(),
            static_cast<std::size_t>(c.CustomReporter));
  EXPECT_EQ(parsed.SkipUserReports.Occurrences.size(), static_cast<std::size_t>(c.UserReports));
  EXPECT_EQ(parsed.RemainingArguments, c.Remaining);
  // Must be fatal: past it, a set c.Failure guarantees that parsed.Failure can be dereferenced.
  ASSERT_EQ(parsed.Failure.has_value(), c.Failure.has_value());
  if (c.Failure) {
    EXPECT_EQ(parsed.Failure->Message(), *c.Failure);
  }
}

// A value begins after the first blank, colon or equals sign, so "--skip-custom-reporter:a=b c"
// splits at the colon and leaves "a=b c" as the value. An empty short name before a value, as in
// "-=x", asks for help, yet an empty long one, "--=x", is ignored. In the row with letters outside
// ASCII, b and e are written as escapes because they are hex digits and would otherwise be read
// into the escape before them.
const ParserCase kCases[] = {
    {.Name = "nothing", .Arguments = {}},
    {.Name = "each switch once",
     .Arguments = {"--skip-voxa", "--skip-custom-reporter", "--skip-user-reports"},
     .Voxa = 1,
     .CustomReporter = 1,
     .UserReports = 1},
    {.Name = "repeats", .Arguments = {"--skip-voxa", "--skip-voxa"}, .Voxa = 2},

    // The help, in all its spellings; anything after it is not looked at.
    {.Name = "--help", .Arguments = {"--help"}, .Help = true},
    {.Name = "-h", .Arguments = {"-h"}, .Help = true},
    {.Name = "-?", .Arguments = {"-?"}, .Help = true},
    {.Name = "-hh", .Arguments = {"-hh"}, .Help = true},
    {.Name = "-?h", .Arguments = {"-?h"}, .Help = true},
    {.Name = "-h?", .Arguments = {"-h?"}, .Help = true},
    {.Name = "--help=x", .Arguments = {"--help=x"}, .Help = true},
    {.Name = "--help:", .Arguments = {"--help:"}, .Help = true},
    {.Name = "-h:x", .Arguments = {"-h:x"}, .Help = true},
    {.Name = "-?=x", .Arguments = {"-?=x"}, .Help = true},
    {.Name = "help stops the parse",
     .Arguments = {"--skip-voxa", "-h", "--skip-user-reports"},
     .Help = true,
     .Voxa = 1},
    {.Name = "help before a failing switch",
     .Arguments = {"--help", "--skip-voxa=x"},
     .Help = true},

    // Ignored without a word, and the parse goes on.
    {.Name = "--HELP", .Arguments = {"--HELP"}, .Remaining = {"--HELP"}},
    {.Name = "-H", .Arguments = {"-H"}, .Remaining = {"-H"}},
    {.Name = "--Skip-Voxa", .Arguments = {"--Skip-Voxa"}, .Remaining = {"--Skip-Voxa"}},
    {.Name = "-skip-voxa", .Arguments = {"-skip-voxa"}, .Remaining = {"-skip-voxa"}},
    {.Name = "---skip-voxa", .Arguments = {"---skip-voxa"}, .Remaining = {"---skip-voxa"}},
    {.Name = "/?", .Arguments = {"/?"}, .Remaining = {"/?"}},
    {.Name = "help", .Arguments = {"help"}, .Remaining = {"help"}},
    {.Name = "@file", .Arguments = {"@file"}, .Remaining = {"@file"}},
    {.Name = "-", .Arguments = {"-"}, .Remaining = {"-"}},
    {.Name = "empty", .Arguments = {""}, .Remaining = {""}},
    {.Name = "-hx", .Arguments = {"-hx"}, .Remaining = {"-hx"}},
    {.Name = "-x", .Arguments = {"-x"}, .Remaining = {"-x"}},
    {.Name = "no long name before the value", .Arguments = {"--=x"}, .Remaining = {"--=x"}},
    {.Name = "no short name before the value asks for help",
     .Arguments = {"-=x", "--skip-voxa=stop"},
     .Help = true},
    {.Name = "unknown long option with a value",
     .Arguments = {"--skip-everything=yes"},
     .Remaining = {"--skip-everything=yes"}},
    {.Name = "the next argument is no value",
     .Arguments = {"--skip-voxa", "yes"},
     .Voxa = 1,
     .Remaining = {"yes"}},
    {.Name = "unknown ones between switches",
     .Arguments = {"a", "--skip-voxa", "-H", "--skip-user-reports", "b"},
     .Voxa = 1,
     .UserReports = 1,
     .Remaining = {"a", "-H", "b"}},

    // The separator: everything after it is remaining, unexamined.
    {.Name = "switch after --",
     .Arguments = {"--", "--skip-voxa", "--help", "--skip-voxa=x"},
     .Remaining = {"--skip-voxa", "--help", "--skip-voxa=x"}},
    {.Name = "-- at the end", .Arguments = {"--skip-voxa", "--"}, .Voxa = 1},
    {.Name = "second --", .Arguments = {"--", "--"}, .Remaining = {"--"}},

    // A skip switch given a value fails, and nothing after it is looked at.
    {.Name = "--skip-voxa=x",
     .Arguments = {"--skip-voxa=x"},
     .Failure = "Unexpected value 'x' for option 'skip-voxa'"},
    {.Name = "--skip-voxa:x",
     .Arguments = {"--skip-voxa:x"},
     .Failure = "Unexpected value 'x' for option 'skip-voxa'"},
    {.Name = "--skip-voxa=",
     .Arguments = {"--skip-voxa="},
     .Failure = "Unexpected value '' for option 'skip-voxa'"},
    {.Name = "one argument with a blank",
     .Arguments = {"--skip-voxa yes"},
     .Failure = "Unexpected value 'yes' for option 'skip-voxa'"},
    {.Name = "cut at the first of blank, colon, equals",
     .Arguments = {"--skip-custom-reporter:a=b c"},
     .Failure = "Unexpected value 'a=b c' for option 'skip-custom-reporter'"},
    {.Name = "letters outside ASCII kept",
     .Arguments = {"--skip-user-reports=\xC3\x9C\x62\x65r"},
     .Failure = "Unexpected value '\xC3\x9C\x62\x65r' for option 'skip-user-reports'"},
    {.Name = "failure before help",
     .Arguments = {"--skip-voxa", "--skip-voxa=x", "--help"},
     .Voxa = 1,
     .Failure = "Unexpected value 'x' for option 'skip-voxa'"},
};

// The tests are numbered by a row's position, as in Arguments/ParserTest.ReadsTheArguments/0, so
// inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Arguments, ParserTest, testing::ValuesIn(kCases));

// The middle argument shows that an unrelated one between two switches neither ends nor resets the
// record.
TEST(Parser, RecordsEachOccurrenceAsTyped) {
  const Strings arguments = {"--skip-voxa", "x", "--skip-voxa"};
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  // The text is stored with its dashes, once for each occurrence.
  EXPECT_EQ(parsed.SkipVoxa.Occurrences, (Strings{"--skip-voxa", "--skip-voxa"}));
  EXPECT_TRUE(parsed.SkipVoxa.WasGiven());
  EXPECT_FALSE(parsed.SkipUserReports.WasGiven());
}

}  // namespace
}  // namespace ostrelle::cli
