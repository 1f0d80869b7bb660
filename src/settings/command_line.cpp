/*
 * Sorts the arguments in one pass: dash options go into the returned DashArguments, positional
 * values are stored at once in the next parameter row, and "/" groups are joined into one text.
 * That text is parsed only after the loop, so an option applies wherever it stands and a
 * positional error is reported before an option error. An argument that was split at a "/" though
 * it looks like a path is also noted in the context, to explain a later failure.
 */
#include "settings/command_line.h"

#include <optional>
#include <string_view>

#include "base/text.h"
#include "settings/option_parser.h"
#include "settings/option_value.h"

namespace quillmark {

namespace {

constexpr std::string_view kIncludeDirOption = "--include-dir";
constexpr std::string_view kDefineOption = "--define";
constexpr std::string_view kDefinesFromOption = "--defines-from=fpc";

/// The argument taken for options when it looks like a path into a folder that does not
/// exist: its part before the last "/" begins with folders of which one is not there at all
/// (neither folder nor file), so that "nodir/x.lst" and "/tmp/nodir/x.lst" are told apart
/// from "prog.pas/L:OFF".
std::optional<PathLikeOptions> PathLike(const std::string& argument, std::string_view options,
                                        SettingsContext& context) {
  size_t last = argument.rfind('/');
  if (last == std::string::npos || last == 0) return std::nullopt;
  std::string_view folders = std::string_view(argument).substr(0, last);
  // A colon before the last "/" points to an option's value, as in "foo/P:5/L:OFF", so this is no
  // path.
  if (folders.find(':') != std::string_view::npos) return std::nullopt;
  // Tests ever longer prefixes, starting at index 1 so that a leading "/" is no empty folder. For
  // "/home/me/gone/sub/x.lst" it asks for "/home", "/home/me" and "/home/me/gone", and stops at
  // the first that is not a folder.
  for (size_t end = folders.find('/', 1);; end = folders.find('/', end + 1)) {
    std::string folder(folders.substr(0, end));
    NameKind kind = context.files.KindOf(folder);
    if (kind != NameKind::kFolder) {
      if (kind != NameKind::kNothing) return std::nullopt;
      PathLikeOptions path_like;
      path_like.reason =
          "The folder " + folder + " does not exist, so " + argument + " was read as options";
      // Splits the options at each "/" and drops the values: "/nodir/x.lst" gives "nodir" and
      // "x.lst", "/X:OFF" gives "X".
      for (size_t start = 0; start < options.size();) {
        size_t next = options.find('/', start + 1);
        std::string_view group = options.substr(start + 1, next - start - 1);
        path_like.groups.emplace_back(group.substr(0, group.find(':')));
        if (next == std::string_view::npos) break;
        start = next;
      }
      return path_like;
    }
    if (end == std::string_view::npos) return std::nullopt;
  }
}

}  // namespace

DashArguments ParseParameters(const std::vector<std::string>& arguments,
                              std::span<OptionEntry> parameters, std::span<OptionEntry> options,
                              SettingsContext& context) {
  context.source_prefix = "Parameters: ";
  DashArguments dash;
  std::vector<std::string>& include_folders = dash.include_folders;
  std::string option_text;
  size_t positional_count = 0;
  bool options_ended = false;
  // Each group brings its own "/", so the groups need no separator. Text beyond the capacity is
  // dropped here without an error.
  auto collect = [&option_text](std::string_view part) {
    option_text += part;
    option_text = CutTo(std::move(option_text), kSettingTextCapacity);
  };
  for (size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    std::string positional = argument;
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    // Options in the way of this system's own tools; "-" alone is standard output.
    if (!options_ended && argument.size() > 1 && argument.front() == '-') {
      std::string_view option = argument;
      if (option == "--help" || option == "-h" || option == "--version") continue;
      if (option == kDefinesFromOption) {
        dash.defines_from_fpc = true;
        continue;
      }
      // A name for conditional compilation, as the compiler takes it: -dNAME, -dNAME:=VALUE.
      std::optional<std::string> name;
      bool defined = true;
      // The bare "--define" is matched here first, so the last branch can index the character
      // after the prefix.
      if (option == "-d" || option == "-u" || option == kDefineOption) {
        // SettingsFatal must not return, or the index below would run past the last argument.
        if (index + 1 == arguments.size()) {
          SettingsFatal(context, "Option " + argument + " needs a name: " + argument + " NAME");
        }
        defined = option != "-u";
        name = arguments[++index];
      } else if (option.starts_with("-d") || option.starts_with("-u")) {
        defined = option[1] == 'd';
        name = argument.substr(2);
      } else if (option.starts_with(kDefineOption) && option[kDefineOption.size()] == '=') {
        name = argument.substr(kDefineOption.size() + 1);
      }
      if (name) {
        DefineArgument define{*name, defined, {}, false};
        // Only a defined name can carry a value: "-dLEVEL:=3" gives the name LEVEL and the value
        // 3. The value is copied out before the name is cut.
        if (size_t assign = define.name.find(":="); defined && assign != std::string::npos) {
          define.value = define.name.substr(assign + 2);
          define.has_value = true;
          define.name.resize(assign);
        }
        if (define.name.empty()) {
          SettingsFatal(context, "Option " + argument.substr(0, 2) +
                                     " needs a name: " + argument.substr(0, 2) + " NAME");
        }
        dash.defines.push_back(std::move(define));
        continue;
      }
      std::optional<std::string> folder;
      auto needs_folder = [&context, &option]() {
        std::string form = option.starts_with("--") ? "--include-dir=DIR" : "-I DIR";
        SettingsFatal(context, "Option " + form.substr(0, form.find_first_of("= ")) +
                                   " needs a folder: " + form);
      };
      if (option == "-I" || option == kIncludeDirOption) {
        if (index + 1 == arguments.size()) needs_folder();
        folder = arguments[++index];
      } else if (option.starts_with("-I")) {
        folder = argument.substr(2);
      } else if (option.starts_with(kIncludeDirOption) && option[kIncludeDirOption.size()] == '=') {
        folder = argument.substr(kIncludeDirOption.size() + 1);
      }
      if (!folder) {
        SettingsFatal(context, "Unknown option: " + argument +
                                   " (a file whose name begins with \"-\" can follow \"--\")");
      }
      if (folder->empty()) needs_folder();
      include_folders.push_back(std::move(*folder));
      continue;
    }
    // "/" is both the option switch and the path separator: a path is taken whole.
    if (!options_ended && !context.files.IsPathArgument(argument)) {
      size_t slash = argument.find('/');
      if (slash != std::string::npos) {
        std::string_view groups = std::string_view(argument).substr(slash);
        // This only keeps a hint: the groups are still collected as options below.
        if (auto path_like = PathLike(argument, groups, context)) {
          context.path_like.push_back(std::move(*path_like));
        }
        collect(groups);
        positional.resize(slash);
      }
      // An argument such as "/L:OFF" has nothing before the "/" and must not use up a parameter
      // row.
      if (slash == 0) continue;
    }
    ++positional_count;
    // Checked before the row is indexed, so that the index stays inside the span.
    if (positional_count > parameters.size()) SettingsFatal(context, "Too many parameters");
    StoreValue(parameters[positional_count - 1], positional, ValueSource::kParameter, context);
  }
  ParseOptions(option_text, options, context);
  return dash;
}

}  // namespace quillmark
