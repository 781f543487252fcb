// The run over large inputs on several threads (pipeline.h), with the
// outputs of the one-thread run, byte for byte. Declared in run.h:
// CheckInputOnThreads.
#pragma once

#include "run/run.h"
