#pragma once

#include <compare>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Trees of files as the end-to-end rows lay them out and find them again, by their exact
// names (a trailing full stop or blank, two names that differ only in case) and with links
// for what they are. Paths are absolute Windows paths in UTF-8.
namespace ostrelle::end_to_end {

enum class EntryKind { File, ReadOnlyFile, Folder, Link };

// One file, empty folder or link of a tree. For a link, bytes is the path it points to.
struct Entry {
  std::string Path;
  std::string Bytes;
  EntryKind Kind = EntryKind::File;
  auto operator<=>(const Entry&) const = default;
};
using Tree = std::vector<Entry>;

void PrintTo(const Entry& entry, std::ostream* out);

Entry File(std::string path, std::string bytes);
Entry ReadOnlyFile(std::string path, std::string bytes);
Entry Folder(std::string path);
Entry Link(std::string path, std::string target);

// Whether links and names that differ only in case can be laid out here: under Wine, through
// the Unix side of the drive.
bool UnixSideReachable();

void LayOut(const Tree& tree);
// Every file, link and empty folder below the folder, sorted; links are not followed. For a
// file, the file alone.
Tree Snapshot(std::string_view folder);
// Empties the folder and removes it; a mount point stays, empty.
void Clear(std::string_view folder);
// The entries of one sorted tree that the other lacks, one per line; empty when they agree.
std::string Difference(const Tree& actual, const Tree& expected);

}  // namespace ostrelle::end_to_end
