#include "output/standard_output.h"

#include <cerrno>
#include <cstdio>

namespace {

// The reason of the first failed write: stdio keeps only that one failed.
int FirstError = 0;

}  // namespace

bool FlushStandardOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 && FirstError == 0) FirstError = errno != 0 ? errno : EIO;
    if (std::ferror(stdout) && FirstError == 0) FirstError = EIO;
    return FirstError == 0;
}

int StandardOutputError() { return FirstError; }
