#include "host/Cli.hpp"

int main(int argc, char** argv) { return steppe::host::main(argc, argv); }
