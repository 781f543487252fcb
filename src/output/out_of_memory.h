// A run out of memory ends with a message, not an abort.
#pragma once

// From here on, an allocation that fails on any thread (a std::bad_alloc
// that nothing catches) ends the process with one line on standard error
// and exit status 1: the outputs are cut short as a killed run's are (the
// report without its closing line), the temporary files removed. Any other
// exception that escapes ends it as it did.
void EndRunOutOfMemoryWithAMessage();
