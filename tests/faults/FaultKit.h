#pragma once
// What every fault case needs, in one include: origins and the pictures of a
// database (FaultOrigins), the log read back (FaultLog), the program run and
// the checks that nothing was lost (FaultChecks).
#include "FaultChecks.h"
#include "FaultLog.h"
#include "FaultOrigins.h"
