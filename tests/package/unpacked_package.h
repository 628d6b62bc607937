#pragma once

// The Debian package made from this build tree by CPack, unpacked into a scratch root with
// dpkg-deb -x, as once per test program: building it takes a while.

#include <filesystem>
#include <string>

namespace vidaroradi::testing::package {

struct UnpackedPackage {
  std::filesystem::path deb;   // <scratch>/out/vidaroradi_<version>_amd64.deb
  std::filesystem::path root;  // <scratch>/root, the package's files below it
  std::string depends;         // the control file's Depends field

  // Builds and unpacks the package on first use; throws with the tools' output when that
  // fails. The scratch directory goes when the test program ends.
  static const UnpackedPackage& get();
};

}  // namespace vidaroradi::testing::package
