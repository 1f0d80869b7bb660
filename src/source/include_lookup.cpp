/*
 * Turns the name in an include directive into an ordered list of paths and asks the file services
 * about each in turn. Find and WhyNotFound walk the same list, so a failure is explained by the
 * very paths that were tried. Nothing is cached: each call builds the list anew.
 */
#include "source/include_lookup.h"

#include "base/path_names.h"

namespace quillmark {
namespace {

bool HasExtension(std::string_view name) { return WithoutExtension(name).size() != name.size(); }

// An empty folder leaves the name bare, so it is relative to the current folder; "inc" and "inc/"
// both give "inc/defs.pas".
std::string InFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && !IsPathSeparator(path.back())) path += '/';
  return path += name;
}

}  // namespace

std::string IncludeLookup::ShownName(std::string_view written) const {
  std::string name = upper_.UpperStr(written);
  if (!search_.free_pascal_names && name.find('.') == std::string::npos) name += ".PAS";
  return name;
}

std::vector<IncludeLookup::Found> IncludeLookup::Candidates(std::string_view written,
                                                            std::string_view holder) const {
  // Tried as written first: the file services resolve letter case only when that fails.
  std::vector<std::string> names{std::string(written)};
  if (!search_.free_pascal_names) {
    // Any "." counts, even one in a folder part: "../lib/defs" gets no ".PAS".
    if (written.find('.') == std::string_view::npos) names.front() += ".PAS";
  } else if (!HasExtension(written)) {
    for (const char* extension : {".inc", ".pp", ".pas"}) {
      names.push_back(std::string(written) + extension);
    }
  }
  // A name from the root is looked for there alone.
  std::vector<std::string_view> folders;
  if (written.empty() || !IsPathSeparator(written.front())) {
    folders.push_back(holder.substr(0, FileNameStart(holder)));
    // An empty holder folder already stands for the current folder, which would otherwise be tried
    // twice.
    if (!folders.front().empty()) folders.push_back("");
    for (const std::string& folder : search_.folders) folders.push_back(folder);
  } else {
    folders.push_back("");
  }
  std::vector<Found> candidates;
  // With Free Pascal names, "defs" named in "src/main.pas" and one search folder "inc" gives 4
  // names x 3 folders: "src/defs", "defs", "inc/defs", then "src/defs.inc" and so on.
  for (const std::string& name : names) {
    for (std::string_view folder : folders) {
      candidates.push_back(Found{upper_.UpperStr(name), InFolder(folder, name)});
    }
  }
  return candidates;
}

std::optional<IncludeLookup::Found> IncludeLookup::Find(std::string_view written,
                                                        std::string_view holder) const {
  for (Found& candidate : Candidates(written, holder)) {
    if (files_.FileExists(candidate.path)) return std::move(candidate);
  }
  return std::nullopt;
}

NameKind IncludeLookup::WhyNotFound(std::string_view written, std::string_view holder) const {
  for (const Found& candidate : Candidates(written, holder)) {
    NameKind kind = files_.KindOf(candidate.path);
    // A plain file is passed over too, since its kind explains no failure.
    if (kind != NameKind::kNothing && kind != NameKind::kFile) return kind;
  }
  return NameKind::kNothing;
}

}  // namespace quillmark
