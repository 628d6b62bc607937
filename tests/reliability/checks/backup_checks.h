#pragma once

// Checks on backup files: crafted entry names, zip bombs, hostile databases inside a backup,
// and the round trip of a data directory through a backup.

#include <cstdint>
#include <functional>

#include "reliability/checks/check_support.h"

namespace vidaroradi::data {
struct AppPaths;
}  // namespace vidaroradi::data

namespace vidaroradi::reliability {

// Archives whose picture entries are named "../x", absolute, with backslashes, "..", empty,
// with a NUL, 4 KB long, or twice: read and, when accepted, installed through the session
// into a data directory deep inside a scratch tree. Files created outside the data
// directory: must be 0.
Report craftedNamesCheck();

// Zip bombs, each read by a service whose unpack limit is `limit` bytes, in a child whose peak
// memory is measured: false sizes, one large entry, overlapping entries, and `entries`
// entries that together exceed the limit. Each must be refused as "invalid" with peak
// memory below the limit.
Report zipBombCheck(std::uint64_t limit, int entries);

// Crafted backups (hostile databases of hostile_database.h, empty, random or mislabelled
// database entries), each imported through the session over existing data: accepted must
// be 0, and the data (rows, pictures) unchanged for each.
Report hostileBackupCheck();

// Fills an empty data directory with a plain database and student pictures.
using RoundTripData = std::function<void(const data::AppPaths& paths)>;

// Gives the first `count` students (in id order; every student when count is negative) of the
// plain database in `paths` a picture each: a generated image imported through the picture
// store, as the student dialog does, and its name set on the student. Returns how many.
int giveStudentsPictures(const data::AppPaths& paths, int count);

// The small sample database (createSampleDatabase) with five students given pictures.
void smallRoundTripData(const data::AppPaths& paths);

// A data directory filled by `fill` exported through the session, read and installed into a
// fresh one: row differences 0, user_version kept, picture digests equal, and every picture a
// student refers to present afterwards.
Report backupRoundTripCheck(const RoundTripData& fill = smallRoundTripData);

// Backups marked encrypted (random bytes, zeros, a key nobody knows, hostile or empty databases
// under the teacher's password, and one good backup), each read, opened with a wrong and the
// right password and, when accepted, installed through the session over existing data.
// Accepted must be only the good one, after its password; the data unchanged for every other
// case, also when its install is attempted without a password.
Report encryptedBackupCheck();

}  // namespace vidaroradi::reliability
