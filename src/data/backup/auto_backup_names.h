#pragma once

// The names of automatic backups and which of them rotation removes. Automatic archives are
// recognised by their name alone ("Vidaroradi-Auto-2026-12-15T14-03-00.vidaroradi"), so the
// rotation never touches a file the teacher put into the folder.

#include <string>
#include <string_view>
#include <vector>

#include "domain/date_time.h"

namespace vidaroradi::data {

// "Vidaroradi-Auto-<local date>T<hh>-<mm>-<ss>.vidaroradi".
std::string autoBackupFileName(domain::DateTime now);

// Whether the name is exactly that pattern (digits in every field, nothing before or after).
bool isAutoBackupFileName(std::string_view name);

// Of the names given, the automatic ones that go so that `keep` of them remain: the oldest
// first. The time in the name sorts as text, so the order does not depend on file dates a
// copy or a synchronising service may have changed.
std::vector<std::string> autoBackupsBeyond(std::vector<std::string> names, int keep);

// Whether an automatic backup is due: none yet, or the last one on another local day.
bool autoBackupDue(const domain::DateTime* last, domain::DateTime now);

}  // namespace vidaroradi::data
