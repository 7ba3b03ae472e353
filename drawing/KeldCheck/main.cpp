/*
 * Hands the arguments to keldCheckMain and returns its exit status.
 */
#include "KeldCheckRun.h"

int main(int argc, char **argv) { return keldCheckMain(argc, argv); }
