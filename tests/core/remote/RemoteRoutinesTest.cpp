#include "RemoteDbTest.h"
