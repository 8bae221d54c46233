/*
 * Turns the build's SPLINTER_BINARY macro into a function for the tests.
 */
#include "tests/support/SplinterBinary.h"

const char* SplinterBinary() { return SPLINTER_BINARY; }
