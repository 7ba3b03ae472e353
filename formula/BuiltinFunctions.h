#pragma once
// The twenty built-in functions, looked up without case. Each takes the arguments in the
// order written and checks its own argument count and domain.

#include <string_view>

using TBuiltinRoutine = double (*)(const double *args, int count);

struct TBuiltinFunction
{
    const char *name;
    TBuiltinRoutine routine;
};

// nullptr when name is no built-in.
const TBuiltinFunction *findBuiltin(std::string_view name);
