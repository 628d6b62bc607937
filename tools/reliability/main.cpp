// Runs the long versions of the reliability checks and prints each figure. The unit tests
// run the same checks with small counts. Build steps for the sanitizer and fuzzing runs are
// in tools/reliability.sh, which also calls this program.
//
//   build/tools/reliability [--scale N] [--only NAME] [--seed S]
//
// --scale divides every run count (for a quicker pass); --only runs the checks whose name
// contains NAME. The disk-full check uses a small tmpfs when it can mount one (as root) and
// a file size limit otherwise. Exit status 1 when any check found a fault.

#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"
#include "data/storage/app_paths.h"
#include "demo-data/demo_data.h"
#include "reliability/checks/auto_backup_checks.h"
#include "reliability/checks/backup_checks.h"
#include "reliability/checks/check_support.h"
#include "reliability/checks/crash_checks.h"
#include "reliability/checks/disk_full.h"
#include "reliability/checks/file_checks.h"
#include "reliability/checks/hostile_lists.h"
#include "reliability/checks/link_checks.h"

using namespace vidaroradi::reliability;

namespace {

// A small tmpfs for the disk-full check, unmounted on destruction; empty path when none.
class SmallFileSystem {
 public:
  SmallFileSystem() {
    if (::geteuid() != 0) return;
    dir_ = std::make_unique<ScratchDir>();
    if (::mount("tmpfs", dir_->path().c_str(), "tmpfs", 0, "size=8m") == 0) {
      mounted_ = true;
    }
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount(dir_->path().c_str());
  }
  std::filesystem::path path() const { return mounted_ ? dir_->path() : std::filesystem::path(); }

 private:
  std::unique_ptr<ScratchDir> dir_;
  bool mounted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  int scale = 1;
  std::string only;
  unsigned seed = static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count());
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--scale" && i + 1 < argc) scale = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--only" && i + 1 < argc) only = argv[++i];
    else if (arg == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::atol(argv[++i]));
    else {
      std::cerr << "usage: reliability [--scale N] [--only NAME] [--seed S]\n";
      return 2;
    }
  }
  auto runs = [scale](int count) { return std::max(1, count / scale); };
  std::cout << "seed " << seed << "\n";

  const std::vector<std::pair<std::string, std::function<std::vector<Report>()>>> checks = {
      {"kill-writer", [&] { return std::vector{killWriterCheck(runs(1000), seed)}; }},
      {"kill-password",
       [&] {
         std::vector<Report> reports;
         for (auto change : {PasswordChange::set, PasswordChange::change, PasswordChange::remove}) {
           reports.push_back(killPasswordCheck(change, runs(200), seed));
         }
         return reports;
       }},
      {"kill-import", [&] { return std::vector{killImportCheck(runs(200), 200, seed)}; }},
      {"disk-full",
       [&] {
         SmallFileSystem small;
         auto cases = standardDiskFullCases();
         for (auto& c : autoBackupDiskFullCases()) cases.push_back(std::move(c));
         std::vector<Report> reports{diskFullCheck(cases)};
         if (!small.path().empty()) reports.push_back(diskFullCheck(cases, small.path()));
         return reports;
       }},
      {"canary",
       [] {
         return std::vector{encryptionCanaryCheck([](const auto& database, const auto& paths) {
           const auto file = paths.root / "canary.vidaroradi";
           vidaroradi::waitFor(vidaroradi::data::BackupService().exportBackup(database, paths, file));
           return std::vector<std::filesystem::path>{file};
         })};
       }},
      {"kill-auto-backup", [&] { return std::vector{killAutoBackupCheck(runs(100), seed)}; }},
      {"wrong-password", [&] { return std::vector{wrongPasswordCheck(runs(1000))}; }},
      {"damaged", [&] { return std::vector{damagedDatabaseCheck(runs(500), seed)}; }},
      {"hostile", [] { return std::vector{hostileDatabaseCheck()}; }},
      {"backup-names", [] { return std::vector{craftedNamesCheck()}; }},
      {"zip-bombs", [] { return std::vector{zipBombCheck(std::uint64_t{256} << 20, 65535)}; }},
      {"backup-hostile", [] { return std::vector{hostileBackupCheck()}; }},
      {"lists", [] { return std::vector{hostileListCheck(150.0 * 1048576, 2.0)}; }},
      {"backup-encrypted", [] { return std::vector{encryptedBackupCheck()}; }},
      {"backup-round-trip",
       [] {
         // The demo data set with its large class, every student with a picture.
         return std::vector{backupRoundTripCheck([](const vidaroradi::data::AppPaths& paths) {
           vidaroradi::tools::fillDemoData(paths.root, {.large = true});
           giveStudentsPictures(paths, -1);
         })};
       }},
      {"preferences", [] { return std::vector{corruptPreferencesCheck(std::size_t{100} << 20)}; }},
      {"linked-pictures", [&] { return std::vector{linkedPicturesCheck(runs(200))}; }},
  };

  int faults = 0;
  for (const auto& [name, check] : checks) {
    if (!only.empty() && name.find(only) == std::string::npos) continue;
    const auto start = std::chrono::steady_clock::now();
    for (const Report& report : check()) {
      std::cout << report.name << "\n" << report.text() << std::flush;
      faults += static_cast<int>(report.failures.size());
    }
    std::cout << "  (" << name << ": "
              << formatDouble(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count())
              << " s)\n";
  }
  std::cout << (faults == 0 ? "no faults\n" : std::to_string(faults) + " faults\n");
  return faults == 0 ? 0 : 1;
}
