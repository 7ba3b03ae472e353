#pragma once
// The exception of the part-file layer: a write that cannot be done, a text value that does not
// convert. It is the program's own failure with the system's message text.

#include "QuarnError.h"

class EPartFileError : public EQuarnError
{
public:
    using EQuarnError::EQuarnError;
};
