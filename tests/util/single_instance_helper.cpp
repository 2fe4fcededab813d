// A second copy of the program for the single-instance tests: "try" takes the lock and reports,
// "hold" takes it and keeps it until killed.
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "util/single_instance.h"

int main(int argc, char** argv) {
    const bool hold = argc > 1 && std::strcmp(argv[1], "hold") == 0;
    zentara::util::SingleInstance lock("vantormorvellite");
    const bool locked = lock.tryLock();
    std::printf("%s\n", locked ? "locked" : "refused");
    std::fflush(stdout);
    if (hold && locked) {
        for (;;) pause();
    }
    return locked ? 0 : 1;
}
