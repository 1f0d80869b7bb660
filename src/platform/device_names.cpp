/*
 * Sorts a listing name into device or file by comparing its upper-case form with a fixed set of
 * names.
 */
#include "platform/device_names.h"

#include <string>

namespace quillmark {

ListingTarget DeviceTarget(std::string_view name, const UpperTable& upper) {
  if (name == "-") return ListingTarget::kStandardOutput;
  // Removes one colon, so "prn:" is the printer but "PRN::" a file.
  if (name.ends_with(':')) name.remove_suffix(1);
  std::string device = upper.UpperStr(name);
  if (device == "NUL") return ListingTarget::kNull;
  if (device == "CON") return ListingTarget::kStandardOutput;
  if (device == "PRN" || device == "LPT1" || device == "LPT2" || device == "LPT3") {
    return ListingTarget::kPrinter;
  }
  return ListingTarget::kFile;
}

}  // namespace quillmark
