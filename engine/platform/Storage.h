// Where the platform keeps files that must outlive the program. The desktop's files are
// durable once written; the browser keeps the profile folder in IndexedDB, copied there after
// each committed write.
#pragma once

namespace engine::Storage {

// Called after each committed write to the profile folder.
void Written();

}  // namespace engine::Storage
