/*
 * Recognizes the null device by its device number rather than by path.
 */
#include "platform/null_device.h"

namespace quillmark {

bool IsNullDevice(const struct stat& info) {
  struct stat null_info;
  return S_ISCHR(info.st_mode) && stat("/dev/null", &null_info) == 0 &&
         info.st_rdev == null_info.st_rdev;
}

}  // namespace quillmark
