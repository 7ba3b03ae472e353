/*
 * Enters the shared keldMain with the Print program kind.
 */
#include "KeldRun.h"

int main(int argc, char **argv) { return keldMain(KeldProgram::Print, argc, argv); }
