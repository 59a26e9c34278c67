/*
 * Hands the command line to RunProgram and returns its exit code.
 */
#include "app/program_entry.h"

int main(int argc, char** argv) { return pv::RunProgram(argc, argv); }
