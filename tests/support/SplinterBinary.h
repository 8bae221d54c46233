#pragma once

// The game binary the tests run, as built beside them. It lives in one compiled file rather than
// on every test's compile line, so the tests compile the same in any checkout.
const char* SplinterBinary();
