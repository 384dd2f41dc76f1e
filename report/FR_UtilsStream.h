// The stream forms of report files live with the engine's other shared routines.
#pragma once

#include "report/FR_Utils.h"
