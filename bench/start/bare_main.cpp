// The baseline of the start benchmark (bench/start_bench.cpp): a C++ program that does nothing,
// linked against the same shared libraries as `steppe` (CMakeLists.txt links them all, needed or
// not), so that its start is the loader's and the C++ runtime's share of any start of ours.
int main() { return 0; }
