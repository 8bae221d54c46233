#pragma once

namespace engine {

// The source tree the program was built from (the browser build: the page's packed root), for
// the fallbacks, tools and tests that read its files. It lives in one compiled file rather than
// on every compile line, so the other files compile the same in any checkout and the compiler
// cache serves them across clones.
const char* SourceDir();

}  // namespace engine
