#!/usr/bin/env bash
# Builds the Debian package the way Debian builds its own: in a folder of its own, for
# /usr, with the compiler and linker flags of dpkg-buildflags (hardening included), so
# that the everyday build keeps its flags. The .deb is written to the output folder.
# Usage: build-package.sh PACKAGE_BUILD_DIR OUTPUT_DIR JOBS
set -euo pipefail
package_dir=$1 output_dir=$2 jobs=$3

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxx_flags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
# Only the program and its documents are built; the tests belong to the everyday build.
cmake -S . -B "$package_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DQUILLMARK_UNIT_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  >/dev/null
cmake --build "$package_dir" -j "$jobs" --target quillmark quillmark_docs
mkdir -p "$output_dir"
cpack --config "$package_dir/CPackConfig.cmake" -B "$(cd "$output_dir" && pwd)"
