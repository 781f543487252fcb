// Standard output as the program writes it with stdio: the banner, the
// usage text, the summary. A failed write there fails the run.
#pragma once

// Writes out what stdio holds for standard output; false once a write to
// it has failed, and StandardOutputError then says why.
bool FlushStandardOutput();
int StandardOutputError();
