#include <cstdio>

#include "driver/command_line.h"
#include "driver/run.h"

int main(int argc, char** argv) {
    WriteBanner();
    if (argc < 3) {
        WriteUsage();
        return 0;
    }
    Command.Count = argc - 1;
    Command.Arguments = argv + 1;
    const int status = CheckFile();
    std::fflush(stdout);
    return status;
}
