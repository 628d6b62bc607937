#pragma once

// Checks on links in the data directory: nothing the program does at start-up, on a picture
// import or on a backup follows a link to files outside it.

#include "reliability/checks/check_support.h"

namespace vidaroradi::reliability {

// A folder of `documents` files of the teacher's outside the data directory, reached twice:
// once with `pictures` itself a link to the folder, once with one link per document inside a
// real `pictures`. Each time the data are opened with the picture clean-up of every start,
// a picture is imported and a backup exported. Documents deleted or changed, files written
// into the folder, and documents copied into the backup: each must be 0.
Report linkedPicturesCheck(int documents);

}  // namespace vidaroradi::reliability
