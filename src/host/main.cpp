#include "host/Cli.hpp"

#include <csignal>

int main(int argc, char** argv) {
    // Over the file-size limit a write fails with EFBIG, which the store reports as a failed save
    // (exit 3); the signal's default action would end the run with no word.
    std::signal(SIGXFSZ, SIG_IGN);
    return steppe::host::main(argc, argv);
}
