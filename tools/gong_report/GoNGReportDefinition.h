// The program's GO/NG report definition, built in code: a title, a column header, one line per
// record of the result table (its Pass cell is the memo the result browser colours) and a page
// footer with the page number.  tools/gong_report writes it to app/data/GoNGReport.frf.
//
// Thread contract: UI thread only (the report engine's).
#pragma once

#include "platform/runtime/Streams.h"

class TfrReport;

// Replaces the report's definition by the GO/NG report.
void BuildGoNGReport(TfrReport* Report);
// The definition's bytes as the report writer stores them, dated at a fixed moment and naming
// the virtual printer, so that the file is the same at every run on every machine.
void WriteGoNGReport(TStream* Stream);
