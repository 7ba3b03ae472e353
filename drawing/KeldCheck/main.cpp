#include "KeldRun.h"

int main(int argc, char **argv)
{
    return keldMain(KeldProgram::Check, argc, argv);
}
